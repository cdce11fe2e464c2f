// SPDX-License-Identifier: GPL-3.0-or-later
#include "frame_pacing.h"

#include "monotonic_clock.h"

#include <algorithm>
#include <cmath>

namespace {

// The floor of 1 keeps the divisor in intervalFor() above zero and an interval no longer than a
// second.
double usableRate(double fps)
{
    return std::isnan(fps) ? 1.0 : std::max(1.0, fps);
}

qint64 intervalFor(double fps)
{
    // Rounded to whole nanoseconds: 60 frames per second give 16,666,667.
    return std::llround(double(kNanosecondsPerSecond) / usableRate(fps));
}

float seconds(qint64 nanoseconds)
{
    return float(nanoseconds) / float(kNanosecondsPerSecond);
}

} // namespace

FramePacing::FramePacing() : m_interval(intervalFor(kDefaultRate)), m_dueInterval(m_interval)
{
    m_stride.setRate(kDefaultRate);
}

void FramePacing::setRate(double fps)
{
    m_interval = intervalFor(fps);
    m_stride.setRate(usableRate(fps));
}

bool FramePacing::wake()
{
    if (m_animating)
        return false;
    m_animating = true;
    m_waking = true;
    return true;
}

bool FramePacing::resume(qint64 now)
{
    if (!m_waking)
        return false;
    m_waking = false;
    // Counting from now keeps the time spent resting out of the first frame's dt.
    m_lastFrame = now;
    m_stride.reset();
    m_dueInterval = m_interval;
    m_deadline = now + m_interval;
    m_pointerNear = true;
    return true;
}

FramePacing::Frame FramePacing::begin(qint64 now)
{
    Frame frame;
    frame.dt = seconds(now - m_lastFrame);
    m_lastFrame = now;
    m_dueInterval = frameInterval();
    m_movedSinceBegin = false;
    // Stepping from the old deadline, not from now, keeps small delays from adding up. With 16 ms
    // intervals, a frame due at 100 and begun at 105 leaves the next due at 116; begun at 120, it
    // would be past due, so the pace restarts at 136.
    m_deadline += m_dueInterval;
    if (m_deadline <= now)
        m_deadline = now + m_dueInterval;
    // Returns before the counters below, which count frames drawn and not frames merely sent.
    if (m_drawnAhead) {
        m_drawnAhead = false;
        frame.sendOnly = true;
        return frame;
    }
    if (++m_drawsSinceCheck >= kCompositorCheckDraws) {
        m_drawsSinceCheck = 0;
        frame.checkCompositor = true;
    }
    // While the pointer is near, the short circuit leaves the counter at 0. Once far, it reaches 2
    // after two draws, when asksPointer() turns true, and the third draw takes the answer.
    if (m_pointerNear || ++m_drawsSincePointer >= kFarPointerDraws) {
        m_drawsSincePointer = 0;
        frame.takePointer = true;
    }
    return frame;
}

void FramePacing::pointerTaken(bool near)
{
    m_pointerNear = near;
    if (near) {
        m_stride.reset();
        bringDueIn();
    }
}

void FramePacing::moved(double pixels, float dt)
{
    if (m_pointerNear)
        m_stride.reset();
    else
        m_stride.moved(pixels, double(dt));
    // Only the frame begun brings the next one in: one drawn ahead is
    // already stepped to its time.
    if (!m_movedSinceBegin)
        bringDueIn();
    m_movedSinceBegin = true;
}

void FramePacing::bringDueIn()
{
    // Only a shorter interval acts at once; a longer one waits for the next begin(). Going from
    // three 16 ms intervals to one pulls the deadline in by 32 ms.
    const qint64 interval = frameInterval();
    if (interval >= m_dueInterval)
        return;
    m_deadline -= m_dueInterval - interval;
    m_dueInterval = interval;
}

bool FramePacing::asksPointer() const
{
    return m_pointerNear || m_drawsSincePointer == kFarPointerDraws - 1;
}

bool FramePacing::drawsAhead(bool sceneIdle, const Output &output) const
{
    return !sceneIdle && !m_pointerNear && output.ownWindow && output.sharedMemory;
}

float FramePacing::aheadDt() const
{
    return seconds(m_dueInterval);
}

void FramePacing::sentAhead(bool held)
{
    if (held) {
        // The held frame appears at its deadline, so the next dt counts from there and not from
        // when it was drawn.
        m_lastFrame = m_deadline;
        m_dueInterval = frameInterval();
        m_deadline += m_dueInterval;
    } else {
        m_drawnAhead = true;
    }
}

bool FramePacing::restIfIdle(bool sceneIdle)
{
    if (m_drawnAhead || !sceneIdle)
        return false;
    m_animating = false;
    return true;
}
