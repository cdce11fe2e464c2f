// SPDX-License-Identifier: GPL-3.0-or-later
#include "animation_thread.h"

#include "desktop_logging.h"

#include "monotonic_clock.h"
#include "process_clock.h"

#include <drawn_motion.h>
#include <overlay_renderer.h>
#include <overlay_scene.h>

#include <algorithm>
#include <cerrno>

#include <poll.h>
#include <sys/eventfd.h>
#include <time.h>
#include <unistd.h>

namespace {

// Without a compositor, pixels at least this opaque stay in the window's shape.
constexpr int kShapeMinAlpha = 128;

} // namespace

AnimationThread::AnimationThread() : m_wakeDescriptor(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

AnimationThread::~AnimationThread()
{
    if (m_thread.joinable()) {
        {
            const std::lock_guard<std::mutex> held(m_mutex);
            m_stopping = true;
            poke();
        }
        m_thread.join();
    }
}

void AnimationThread::start(quint32 window)
{
    if (m_thread.joinable())
        return;
    if (!m_wakeDescriptor.isValid()) {
        qCWarning(lcFrame, "no descriptor to wake the animation with; the bin stays still");
        return;
    }
    m_parent = window;
    m_thread = std::thread([this] { run(); });
}

std::unique_lock<std::mutex> AnimationThread::lock()
{
    return std::unique_lock<std::mutex>(m_mutex);
}

AnimationStage &AnimationThread::stage(const std::unique_lock<std::mutex> &)
{
    return m_stage;
}

void AnimationThread::restage(std::unique_ptr<OverlayRenderer> renderer,
                              std::unique_ptr<OverlayScene> scene)
{
    const std::lock_guard<std::mutex> held(m_mutex);
    m_stage.renderer = std::move(renderer);
    m_stage.scene = std::move(scene);
    m_restaged = true;
    poke();
}

void AnimationThread::restage(const std::unique_lock<std::mutex> &)
{
    m_restaged = true;
    poke();
}

bool AnimationThread::wake()
{
    const std::lock_guard<std::mutex> held(m_mutex);
    if (!m_pacing.wake())
        return false;
    poke();
    return true;
}

void AnimationThread::setRate(double fps)
{
    const std::lock_guard<std::mutex> held(m_mutex);
    m_pacing.setRate(fps);
}

bool AnimationThread::isAnimating() const
{
    const std::lock_guard<std::mutex> held(m_mutex);
    return m_pacing.isAnimating();
}

void AnimationThread::poke()
{
    const uint64_t one = 1;
    // A full counter wakes the thread as well as one more would.
    [[maybe_unused]] const ssize_t written = write(m_wakeDescriptor.get(), &one, sizeof(one));
}

// The thread's loop: whatever is due, then sleep until a frame is due, the
// GUI thread pokes or the X server sends something.
void AnimationThread::run()
{
    const bool direct = m_parent && m_window.open(m_parent);
    if (!direct)
        qCInfo(lcFrame,
               m_parent ? "no X window of the animation's own (no connection, or a window"
                          " that takes no 32-bit pixels): the overlay repaints itself"
                          " through Qt, the pointer not followed"
                        : "not on X: the overlay repaints itself through Qt, the pointer"
                          " not followed");
    std::unique_lock<std::mutex> held(m_mutex);
    m_direct = direct;
    while (!m_stopping) {
        if (m_restaged)
            sendWhole();
        const qint64 now = monotonicNanoseconds();
        if (m_pacing.resume(now)) {
            m_window.askPointer();
            m_window.flush();
        }
        if (m_pacing.isDue(now)) {
            frame(now);
            continue;
        }
        // Between frames only what is read already; at rest the server woke
        // it. A frame drawn ahead goes out on time, with what it lost.
        if (m_pacing.isAnimating())
            m_window.takeQueuedExposures(m_exposed);
        else
            m_window.takeExposures(m_exposed);
        if (m_exposed.empty() || m_pacing.holdsDrawnAhead())
            waitForWork(held);
        else
            present({});
    }
}

// While animating it sleeps until the next frame is due, and only then sees
// what the GUI thread asked and the server sent meanwhile (answers,
// exposures): a frame costs one wake-up. At rest a poke or the server wakes it.
void AnimationThread::waitForWork(std::unique_lock<std::mutex> &held)
{
    // A closed connection would wake it at once, again and again, and show
    // nothing: from then on the overlay repaints itself.
    if (m_direct && !m_window.isConnected()) {
        qCInfo(lcFrame,
               "the X server closed the animation's connection: from now on the overlay"
               " repaints itself through Qt");
        m_direct = false;
        m_restaged = true;
        return;
    }
    if (m_pacing.isAnimating()) {
        const qint64 due = m_pacing.deadline();
        const timespec deadline{time_t(due / kNanosecondsPerSecond),
                                long(due % kNanosecondsPerSecond)};
        held.unlock();
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
        }
        held.lock();
        return;
    }
    pollfd watched[] = {{m_wakeDescriptor.get(), POLLIN, 0}, {m_window.descriptor(), POLLIN, 0}};
    held.unlock();
    ppoll(watched, m_direct ? 2 : 1, nullptr, nullptr);
    held.lock();
    if (watched[0].revents & POLLIN) {
        uint64_t count = 0;
        [[maybe_unused]] const ssize_t taken = read(m_wakeDescriptor.get(), &count, sizeof(count));
    }
}

// A new stage: its whole frame, and the shape that goes with it.
void AnimationThread::sendWhole()
{
    m_restaged = false;
    const QImage &image = m_stage.renderer->image();
    if (m_direct)
        m_window.setShape(m_window.isComposited() ? QList<QRect>()
                                                  : m_shape.reset(image, kShapeMinAlpha));
    m_exposed.push_back(image.rect());
}

// One frame, stage by stage. Where frames go through shared memory, a wake
// that draws a frame draws the next one too, while the caches are still
// warm: most of what a frame costs is starting cold after a frame's sleep.
// Not while the pointer is near: then each frame takes it afresh.
void AnimationThread::frame(qint64 now)
{
    const FramePacing::Frame due = m_pacing.begin(now);
    if (due.sendOnly) {
        // What the server sent meanwhile waits for the next wake that draws,
        // unless it was read already.
        m_window.takeQueuedExposures(m_exposed);
        present({});
    } else {
        m_window.takeExposures(m_exposed);
        if (due.checkCompositor)
            checkCompositor();
        if (due.takePointer)
            takePointer();
        if (m_pacing.asksPointer())
            m_window.askPointer();
        draw(due.dt);
        cutShape();
        present(m_stage.renderer->changedRects());
        if (m_pacing.drawsAhead(m_stage.scene->isIdle(),
                                {m_direct, m_direct && m_window.putsThroughSharedMemory()}))
            drawAhead();
    }
    if (m_pacing.restIfIdle(m_stage.scene->isIdle()))
        emit rested();
}

void AnimationThread::draw(float dt)
{
    m_stage.scene->step(dt);
    m_stage.renderer->update(m_stage.scene->frame());
    // A fly about to take off is still now but not for long.
    m_pacing.moved(
        m_stage.scene->isAboutToTakeOff() ? kSuddenMotion : m_stage.renderer->largestMove(), dt);
}

// The frame after, a frame's time on. The server holds it, its shape and its
// pixels, until its time, and the thread sleeps until the frame after it;
// a server that cannot hold it gets it from the next wake, on time.
void AnimationThread::drawAhead()
{
    draw(m_pacing.aheadDt());
    const bool held = m_window.holdUntil(m_pacing.deadline());
    cutShape();
    m_window.put(m_stage.renderer->image(), m_stage.renderer->changedRects());
    if (held)
        m_window.flush();
    m_pacing.sentAhead(held);
}

// The answer comes a check later, so that no frame waits for the server.
void AnimationThread::checkCompositor()
{
    if (m_window.takeCompositor())
        m_restaged = true;
    m_window.askCompositor();
}

void AnimationThread::takePointer()
{
    const std::optional<QPoint> device = m_window.takePointer();
    if (!device)
        return;
    const OverlayRenderer &renderer = *m_stage.renderer;
    const QPoint local = (QPointF(*device) / renderer.devicePixelRatio()).toPoint();
    const QRect window(QPoint(), renderer.frameSize());
    m_pacing.pointerTaken(
        window.adjusted(-window.width(), -window.height(), window.width(), window.height())
            .contains(local));
    m_stage.scene->setPointer(local, window.contains(local));
}

// Without a compositor the window is cut to the frame's opaque pixels: each
// frame changes the cut where pixels crossed the threshold, and nowhere else.
void AnimationThread::cutShape()
{
    if (!m_direct || m_window.isComposited())
        return;
    m_shapeAdded.clear();
    m_shapeRemoved.clear();
    for (const QRect &area : m_stage.renderer->changedRects())
        m_shape.update(m_stage.renderer->image(), area, m_shapeAdded, m_shapeRemoved);
    m_window.reshape(m_shapeAdded, m_shapeRemoved);
}

// Puts what changed and what the server lost; it also sends the questions
// asked meanwhile.
void AnimationThread::present(const std::vector<QRect> &changed)
{
    m_putRects.assign(changed.begin(), changed.end());
    m_putRects.insert(m_putRects.end(), m_exposed.begin(), m_exposed.end());
    m_exposed.clear();
    const QImage &image = m_stage.renderer->image();
    if (m_direct) {
        m_window.put(image, m_putRects);
        m_window.flush();
    } else if (!m_putRects.empty()) {
        QRegion region;
        const qreal ratio = image.devicePixelRatio();
        for (const QRect &rect : m_putRects)
            region += QRectF(QPointF(rect.topLeft()) / ratio, QSizeF(rect.size()) / ratio)
                          .toAlignedRect();
        emit framePainted(region);
    }
    if (!m_shown) {
        m_shown = true;
        emit shown(millisecondsSinceProcessStart());
    }
}
