// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "frame_pacing.h"
#include "frame_pixels.h"
#include "x11_frame_window.h"

#include <unique_fd.h>

#include <QList>
#include <QObject>
#include <QRect>
#include <QRegion>

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class OverlayRenderer;
class OverlayScene;

// What the animation shows: the GUI thread makes and replaces both through
// AnimationThread::restage(); the animation thread steps and draws them.
struct AnimationStage
{
    std::unique_ptr<OverlayRenderer> renderer;
    std::unique_ptr<OverlayScene> scene;
};

// Steps and draws the overlay's frames on a thread of its own, at a steady
// rate while anything moves, and puts them into an X window of its own over
// the overlay's, on an X connection of its own: a frame wakes neither Qt's
// event loop nor its X event reader. The frame's stages, in order: take the
// pointer, step the scene, draw what changed, cut the window's shape where it
// changed (without a compositor), put the changed pixels. When to draw, send,
// ask and rest is FramePacing's to say: where the pixels go through shared
// memory and the pointer is far, a wake draws two frames, the second held by
// the X server until its time, so that the thread wakes once every two
// frames; a pointer near is taken each frame. The X output is FrameWindow's;
// the thread only sleeps, wakes and hands over. Once the scene is idle it
// sleeps until woken or until the X server exposes the window: a still bin
// costs no wake-ups.
//
// Without an X window of its own (no X display, a window that takes no 32-bit
// pixels, or once the server closed the thread's connection), frames are
// announced by framePainted for the overlay to repaint itself, and the
// pointer is not followed.
//
// Every call runs on the GUI thread; the signals come from the animation
// thread and reach receivers of the GUI thread through their event loop.
class AnimationThread : public QObject
{
    Q_OBJECT

public:
    // Frames per second until setRate(), and where the display tells none.
    static constexpr double kDefaultRate = FramePacing::kDefaultRate;

    AnimationThread();
    // Stops the thread and waits for it; its X window goes with it.
    ~AnimationThread() override;

    // Starts the thread, with its window over window (an X window id, or 0
    // for none). Later calls do nothing.
    void start(quint32 window);
    // Held while the GUI thread changes the stage or reads its frame.
    [[nodiscard]] std::unique_lock<std::mutex> lock();
    // The stage, for the GUI thread to read what only it changes (sizes,
    // geometry) without the lock; null parts before the first restage().
    const AnimationStage &stage() const { return m_stage; }
    // The stage, to change or read what the thread changes, with lock() held.
    AnimationStage &stage(const std::unique_lock<std::mutex> &held);
    // Shows renderer and scene from now on (takes the lock): the next pass
    // sends the whole frame and shape again. Both must be set before start().
    void restage(std::unique_ptr<OverlayRenderer> renderer, std::unique_ptr<OverlayScene> scene);
    // The stage changed in place (with lock() held): the next pass sends the
    // whole frame and shape again.
    void restage(const std::unique_lock<std::mutex> &held);
    // Starts animating, unless it already does; true when it was resting.
    bool wake();
    // Frames per second from the next frame on; not a number or less than 1
    // counts as 1.
    void setRate(double fps);
    bool isAnimating() const;

signals:
    // The scene fell idle and the thread rests.
    void rested();
    // The first frame was put, ms after the process started.
    void shown(qint64 ms);
    // Without a window of its own: the overlay has to repaint region (frame
    // pixels) from the renderer's image.
    void framePainted(const QRegion &region);

private:
    void run();
    void waitForWork(std::unique_lock<std::mutex> &held);
    void sendWhole();
    void frame(qint64 now);
    void draw(float dt);
    void drawAhead();
    void takePointer();
    void checkCompositor();
    void cutShape();
    void present(const std::vector<QRect> &changed);
    void poke();

    // Guards the stage and every member below it.
    mutable std::mutex m_mutex;
    AnimationStage m_stage;
    x11::FrameWindow m_window;
    quint32 m_parent = 0;
    bool m_direct = false;
    bool m_stopping = false;
    bool m_restaged = true;
    bool m_shown = false;
    FramePacing m_pacing;
    // Reused each frame.
    std::vector<QRect> m_exposed;
    std::vector<QRect> m_putRects;
    ShapeMask m_shape;
    QList<QRect> m_shapeAdded;
    QList<QRect> m_shapeRemoved;
    // Written by the GUI thread to wake the animation thread.
    dregwell::UniqueFd m_wakeDescriptor;
    std::thread m_thread;
};
