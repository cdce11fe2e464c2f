// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "motion_stride.h"

#include <QtGlobal>

// When the animation draws and shows its frames: plain state and decisions,
// with no X, no thread and no clock of its own. The animation thread tells it
// the time (nanoseconds of one monotonic clock), what the scene reports and
// what the X output can do, and does what it says.
//
// - Pace: a frame is due every interval() (the display's frame, or the rate
//   low power allows); a frame late by a frame or more starts the pace again
//   from its own time rather than catching up.
// - Pointer: asked a frame before it is taken, so that no frame waits for
//   the X server: taken at each frame drawn while it was last within a
//   window's size of the bin, every kFarPointerDraws frames drawn while it
//   was further; after a wake it counts as near until taken.
// - Compositor: asked and taken every kCompositorCheckDraws frames drawn, the
//   answer read a check later.
// - Drawing ahead: where frames go through shared memory and the pointer is
//   far, a frame drawn draws the one after it too, while the caches are warm.
//   The X server holds that one until its time where it can (SYNC), and the
//   frame after is then due a frame later; where it cannot, the next frame
//   due only sends it.
// - Motion: each frame lasts MotionStride's number of intervals for how far
//   the frame before it moved (moved()), and one interval while the pointer
//   is near and after a wake, when the scene answers the pointer. A frame
//   that shortens the stride, or a pointer found near, brings the frame due
//   in to the shorter stride, unless that one is drawn already.
// - Rest: once the scene is idle and nothing drawn waits to be sent, nothing
//   is due until wake().
//
// Not thread-safe: its owner guards it. Bad input: a rate that is not a
// number or below 1 counts as 1.
class FramePacing
{
public:
    // What the X output can do.
    struct Output
    {
        // Frames reach a window of the animation's own, not Qt's repaint.
        bool ownWindow = false;
        bool sharedMemory = false;
    };
    // What to do with a frame that is due.
    struct Frame
    {
        // Only send the frame drawn ahead; draw nothing.
        bool sendOnly = false;
        // Seconds to step the scene by.
        float dt = 0;
        // Take the compositor's answer, then ask again.
        bool checkCompositor = false;
        bool takePointer = false;
    };

    static constexpr double kDefaultRate = 60.0;
    static constexpr int kFarPointerDraws = 3;
    static constexpr int kCompositorCheckDraws = 30;

    FramePacing();

    // Frames per second from the next frame on (bad input: see above).
    void setRate(double fps);
    qint64 interval() const { return m_interval; }
    // How long the frames from the next one on last: a whole number of
    // interval()s.
    qint64 frameInterval() const { return m_interval * m_stride.stride(); }

    // Starts animating unless it already does; true when it was resting. The
    // first frame is timed by the next resume().
    bool wake();
    // After a wake(), once: the first frame is due a frame after now and the
    // pointer is to be asked (asksPointer()); true then, false otherwise.
    bool resume(qint64 now);
    bool isAnimating() const { return m_animating; }
    // When the next frame is due; meaningless while resting.
    qint64 deadline() const { return m_deadline; }
    bool isDue(qint64 now) const { return m_animating && !m_waking && now >= m_deadline; }

    // Begins the frame due at now (isDue()) and says what to do with it.
    Frame begin(qint64 now);
    // The pointer, when taken, lay within a window's size of the bin.
    void pointerTaken(bool near);
    // The frame just drawn, stepped by dt seconds, moved its fastest part by
    // pixels (MotionStride::moved, whose bad input it shares): after the
    // frame begun and after the frame drawn ahead.
    void moved(double pixels, float dt);
    // Whether to ask for the pointer now, after taking it (or not) this frame.
    bool asksPointer() const;
    // The frame is drawn: whether to draw the one after it now, a frame ahead
    // (stepped by aheadDt(), due at deadline(), which begin() set).
    bool drawsAhead(bool sceneIdle, const Output &output) const;
    float aheadDt() const;
    // The frame drawn ahead went out: held by the server until its time
    // (held), or waiting for the frame due next to send it.
    void sentAhead(bool held);
    // A frame drawn ahead waits for the frame due next to send it.
    bool holdsDrawnAhead() const { return m_drawnAhead; }
    // After the frame: rests when the scene is idle and nothing waits to be
    // sent; true when it rested.
    bool restIfIdle(bool sceneIdle);

private:
    // The frame due comes a frameInterval() after the one begun, if sooner.
    void bringDueIn();

    qint64 m_interval;
    // How long the frame due at m_deadline lasts since the one before.
    qint64 m_dueInterval;
    MotionStride m_stride;
    qint64 m_lastFrame = 0;
    qint64 m_deadline = 0;
    bool m_animating = false;
    bool m_waking = false;
    bool m_pointerNear = true;
    bool m_drawnAhead = false;
    bool m_movedSinceBegin = false;
    int m_drawsSinceCheck = 0;
    int m_drawsSincePointer = 0;
};
