// SPDX-License-Identifier: GPL-3.0-or-later
#include "bin_window.h"

#include "desktop_logging.h"
#include "x11_desktop.h"
#include "x11_stacking.h"

#include <overlay_renderer.h>
#include <overlay_scene.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {

// With the three swings below, one full swing right and left takes 150 ms.
constexpr int kShakeMs = 450;
constexpr int kShakeSwings = 3;
// The widest swing, as a share of the bin's side; it narrows to nothing.
constexpr double kShakeReach = 0.08;

// The bin's opaque pixels: where the window takes the pointer.
QRegion binRegion(const BinGeometry &geometry)
{
    // Rounded outwards, so that pixels the silhouette covers only in part are in the mask too.
    const QRect box = geometry.silhouette().boundingRect().toAlignedRect();
    const QByteArray mask = geometry.silhouetteMask(QRectF(box), box.width(), box.height());
    QRegion region;
    for (int y = 0; y < box.height(); ++y) {
        const char *row = mask.constData() + qsizetype(y) * box.width();
        // The loop has no step of its own: each pass moves x past one clear pixel or past a whole
        // run of set ones.
        for (int x = 0; x < box.width();) {
            if (!row[x]) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < box.width() && row[x])
                ++x;
            // One rectangle per run instead of one per pixel keeps the region small. A row 0 0 1 1
            // 1 0 gives start 2 and width 3, shifted by the box's origin back into window
            // coordinates.
            region += QRect(box.left() + start, box.top() + y, x - start, 1);
        }
    }
    return region;
}

// One remote URL among local ones refuses the whole list. The test for an empty list is needed
// because std::all_of is true for one.
bool holdsLocalFiles(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return false;
    const QList<QUrl> urls = data->urls();
    return !urls.isEmpty()
        && std::all_of(urls.begin(), urls.end(), [](const QUrl &url) { return url.isLocalFile(); });
}

} // namespace

BinWindow::BinWindow(int side, quint32 seed, OverlayElements elements)
    : QWidget(nullptr,
              Qt::Tool | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint
                  | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus
                  | Qt::NoDropShadowWindowHint)
    , m_elements(elements)
    , m_seed(seed)
{
    setWindowTitle(QStringLiteral("dregwell"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAcceptDrops(true);
    // The signals are sent from the animation thread and, with this as the receiver, run here
    // later through the event loop. The animation may be moving again by then, so
    // takeNextArtwork() checks for itself.
    connect(&m_animation, &AnimationThread::rested, this, &BinWindow::takeNextArtwork);
    connect(&m_animation, &AnimationThread::framePainted, this,
            qOverload<const QRegion &>(&QWidget::repaint));
    connect(&m_animation, &AnimationThread::shown, this, [this](qint64 ms) {
        if (firstFrameShown)
            firstFrameShown(ms);
    });
    // side(), binCentre() and the paint event all use the stage's renderer without a null check,
    // so the stage has to exist before the constructor ends.
    rebuild(side);

    m_shake.setDuration(kShakeMs);
    m_shake.setStartValue(0.0);
    m_shake.setEndValue(1.0);
    connect(&m_shake, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        const double t = value.toDouble();
        // A sine that fades linearly. At side 96 the reach is 7.68 pixels; the first peak, at t =
        // 1/12, is 7.68 * 11/12, so 7 pixels to the right.
        const double swing = kShakeReach * this->side() * (1 - t) * std::sin(2 * M_PI * kShakeSwings * t);
        // Each step is an offset from m_place, which the shake never changes: offsets do not add
        // up, and binCentre() stays steady meanwhile.
        move(m_place + QPoint(int(std::lround(swing)), 0));
    });
    connect(&m_shake, &QVariantAnimation::finished, this, [this] {
        move(m_place);
        qCDebug(lcWindow, "the shake ended, back at %d,%d", m_place.x(), m_place.y());
    });
}

BinWindow::~BinWindow() = default;

// Read without the lock: only rebuild(), on this same thread, replaces the renderer.
int BinWindow::side() const
{
    return m_animation.stage().renderer->iconSide();
}

QSize BinWindow::bodyReach() const
{
    const QSizeF body = m_animation.stage().renderer->binRect().size();
    // Rounded up so that no part of the body sticks out of the reach: a width of 75 gives 38.
    return {int(std::ceil(body.width() / 2)), int(std::ceil(body.height() / 2))};
}

void BinWindow::setSide(int side)
{
    if (side == this->side())
        return;
    // Taken before rebuild(), because binCentre() measures with the current renderer. Afterwards
    // setBinCentre() places the new size around the same point; otherwise the top left would stay
    // and the bin would shift.
    const QPoint centre = binCentre();
    rebuild(side);
    setBinCentre(centre);
    wake();
}

void BinWindow::setElements(OverlayElements elements)
{
    if (elements == m_elements)
        return;
    m_elements = elements;
    rebuild(side());
    wake();
}

void BinWindow::setArtwork(const QImage &artwork)
{
    // Only the latest artwork is kept; one still waiting is replaced.
    m_nextArtwork = artwork;
    takeNextArtwork();
}

void BinWindow::takeNextArtwork()
{
    // rebuild() replaces the scene, which would cut off whatever is moving. While animating, the
    // artwork waits for the next rested signal.
    if (!m_nextArtwork || m_animation.isAnimating())
        return;
    // Kept for good, as each later rebuild() hands it to the new renderer.
    m_artwork = *m_nextArtwork;
    m_nextArtwork.reset();
    rebuild(side());
}

void BinWindow::setFill(float fill, int maxFlies)
{
    // Remembered here because rebuild() passes it to the next scene; the fill is read back from
    // the old scene instead.
    m_maxFlies = maxFlies;
    {
        // The animation thread steps this scene, so changes need the lock. The block has to end
        // before showStill() and wake(), which take the same non-recursive mutex and would
        // deadlock.
        const std::unique_lock<std::mutex> held = m_animation.lock();
        OverlayScene &scene = *m_animation.stage(held).scene;
        scene.setFill(fill);
        scene.setMaxFlies(m_maxFlies);
    }
    showStill();
    wake();
}

void BinWindow::setFrameRateCap(double fps)
{
    m_rateCap = fps;
    m_animation.setRate(frameRate());
}

QPoint BinWindow::binCentre() const
{
    // From m_place rather than the window's position, which swings during a shake.
    return m_place + m_animation.stage().renderer->binRect().center().toPoint();
}

void BinWindow::setBinCentre(const QPoint &centre)
{
    stopShaking();
    m_place = centre - m_animation.stage().renderer->binRect().center().toPoint();
    move(m_place);
}

void BinWindow::shake()
{
    // A shake under way runs to its end; asking again does not restart it.
    if (m_shake.state() == QAbstractAnimation::Running)
        return;
    qCDebug(lcWindow, "the bin shakes");
    m_shake.start();
}

void BinWindow::stopShaking()
{
    if (m_shake.state() != QAbstractAnimation::Running)
        return;
    // stop() before the end does not emit finished, so the window has to be moved back here.
    m_shake.stop();
    move(m_place);
}

// Replaces renderer and scene together, since the scene is built on the renderer's geometry, and
// carries over the fill, the fly limit and stillness. It must not be called with the animation's
// lock held, because restage() takes it.
void BinWindow::rebuild(int side)
{
    auto renderer = std::make_unique<OverlayRenderer>(side, devicePixelRatioF(), m_seed, m_artwork);
    auto scene = std::make_unique<OverlayScene>(renderer->geometry(), m_seed, m_elements);
    // Null during the constructor's call, when the bin starts empty.
    const OverlayScene *shown = m_animation.stage().scene.get();
    scene->setFill(shown ? shown->fill() : 0.0f);
    scene->setMaxFlies(m_maxFlies);
    scene->setStill(m_still);
    // Draws a first frame before the handover: the thread sends the renderer's image as it stands
    // when a stage is new, and a repaint copies it.
    renderer->update(scene->frame());
    // This and the frame size have to be read before restage(), which moves the renderer away.
    m_binRegion = binRegion(renderer->geometry());
    setFixedSize(renderer->frameSize());
    m_animation.restage(std::move(renderer), std::move(scene));
    // Before the native window exists there is nothing to shape; showEvent() applies m_binRegion
    // then.
    if (windowHandle())
        x11::setInputShape(windowHandle(), m_binRegion);
    update();
}

double BinWindow::frameRate() const
{
    const QScreen *display = screen();
    // A rate of 1 or less is taken as unknown. The cap only lowers the rate: 144 Hz capped at 60
    // gives 60, and 60 Hz capped at 144 stays 60. A cap of 0 or less means none.
    const double rate = display && display->refreshRate() > 1 ? display->refreshRate()
                                                              : AnimationThread::kDefaultRate;
    return m_rateCap > 0 ? std::min(rate, m_rateCap) : rate;
}

void BinWindow::setStill(bool still)
{
    if (still == m_still)
        return;
    // Set before the two calls below, which both test it: turning stillness on makes showStill()
    // draw the pose, turning it off lets wake() start the animation.
    m_still = still;
    {
        const std::unique_lock<std::mutex> held = m_animation.lock();
        m_animation.stage(held).scene->setStill(still);
    }
    showStill();
    wake();
}

// A still scene never wakes the animation: its pose is drawn here and the
// thread only sends it.
void BinWindow::showStill()
{
    if (!m_still)
        return;
    {
        const std::unique_lock<std::mutex> held = m_animation.lock();
        AnimationStage &stage = m_animation.stage(held);
        stage.renderer->update(stage.scene->frame());
        // The overload that takes the held lock; the other one would lock the mutex again.
        m_animation.restage(held);
    }
    update();
}

void BinWindow::wake()
{
    if (!isVisible() || m_still)
        return;
    // Read afresh at each wake, as the window may have moved to a screen with another refresh
    // rate.
    m_animation.setRate(frameRate());
    // True only when the animation was at rest, so woke is emitted once per start, however often
    // the pointer moves.
    if (m_animation.wake())
        emit woke();
}

// The renderer keeps the latest frame: a repaint copies the asked-for part.
// Over X the animation's own window covers what this paints.
void BinWindow::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // Replaces the pixels along with their alpha; blending would let the previous frame show
    // through the transparent parts.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const std::unique_lock<std::mutex> held = m_animation.lock();
    const QImage &frame = m_animation.stage(held).renderer->image();
    // The region is in widget coordinates, the image in device pixels: at ratio 2 the rectangle at
    // (10,10) of 20x20 is copied from (20,20) of 40x40.
    const qreal ratio = frame.devicePixelRatio();
    for (const QRect &rect : event->region())
        painter.drawImage(rect, frame,
                          QRectF(QPointF(rect.topLeft()) * ratio, QSizeF(rect.size()) * ratio));
}

void BinWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    x11::keepOnEveryDesktop(windowHandle());
    if (!m_stacking && x11::isAvailable()) {
        qCInfo(lcWindow,
               "the bin is an override-redirect window: no window manager frames it, "
               "lists it or hides it with a workspace; it keeps itself above");
        m_stacking = std::make_unique<StackKeeper>(windowHandle());
    }
    if (m_stacking)
        m_stacking->check();
    x11::setInputShape(windowHandle(), m_binRegion);
    // The window can be shown many times; the flag keeps the connection single. It waits until
    // here because windowHandle() is null before the native window is made.
    if (!m_watchingScreen) {
        m_watchingScreen = true;
        connect(windowHandle(), &QWindow::screenChanged, this, [this] {
            // A screen with the same ratio needs no new frame.
            if (devicePixelRatioF() != m_animation.stage().renderer->devicePixelRatio())
                rebuild(side());
        });
    }
    // Does nothing after the first show. The stage it needs was set by the constructor's
    // rebuild().
    m_animation.start(x11::isAvailable() ? quint32(winId()) : 0);
    wake();
}

void BinWindow::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    wake();
}

void BinWindow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Ends a shake first, so that the window is at m_place when the drag starts from there.
    stopShaking();
    m_pressGlobal = event->globalPosition().toPoint();
    m_pressPlace = m_place;
    m_dragging = false;
}

void BinWindow::mouseMoveEvent(QMouseEvent *event)
{
    // Before the button test, so that moving over the bin without dragging wakes it too.
    wake();
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPoint global = event->globalPosition().toPoint();
    // The distance counts only until the drag begins. With a start distance of 10, a move by (4,5)
    // is still a click; once dragging, the bin follows even back to where it was pressed.
    if (!m_dragging
        && (global - m_pressGlobal).manhattanLength() < QApplication::startDragDistance())
        return;
    m_dragging = true;
    // Measured from the press in global coordinates, since the window itself moves under the
    // pointer.
    m_place = m_pressPlace + (global - m_pressGlobal);
    move(m_place);
}

void BinWindow::mouseReleaseEvent(QMouseEvent *event)
{
    // A click without a drag reports no move.
    if (event->button() == Qt::LeftButton && m_dragging) {
        m_dragging = false;
        emit moved(binCentre());
    }
}

void BinWindow::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit openRequested();
}

void BinWindow::contextMenuEvent(QContextMenuEvent *event)
{
    emit menuRequested(event->globalPos());
}

void BinWindow::dragEnterEvent(QDragEnterEvent *event)
{
    // Cleared first, so that a refused drag cannot leave an earlier drag's files for dropEvent().
    m_draggedUrls.clear();
    if (!holdsLocalFiles(event->mimeData()))
        return;
    m_draggedUrls = event->mimeData()->urls();
    event->acceptProposedAction();
}

void BinWindow::dragLeaveEvent(QDragLeaveEvent *)
{
    m_draggedUrls.clear();
}

// Some sources no longer hand out their data once the button is released
// (Qt's xcb drag answers the drop's request with nothing): the list read on
// entering serves then.
void BinWindow::dropEvent(QDropEvent *event)
{
    const QList<QUrl> urls = holdsLocalFiles(event->mimeData()) ? event->mimeData()->urls()
                                                                : m_draggedUrls;
    // Cleared only after urls has its copy, so that the next drop cannot fall back on this list.
    m_draggedUrls.clear();
    if (urls.isEmpty()) {
        qCWarning(lcWindow, "a drop brought no local files");
        return;
    }
    event->acceptProposedAction();
    emit filesDropped(urls);
}
