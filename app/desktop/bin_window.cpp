// SPDX-License-Identifier: GPL-3.0-or-later
#include "bin_window.h"

#include "process_clock.h"
#include "x11_desktop.h"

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
#include <QTimerEvent>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kFallbackRefreshRate = 60.0;
// Without a compositor, pixels at least this opaque stay in the window's shape.
constexpr int kShapeMinAlpha = 128;
// While animating, how often (in frames) to look whether a compositor came or went.
constexpr int kCompositorCheckFrames = 60;
// How often (in frames) to look for a pointer more than a window's size away.
constexpr int kFarPointerFrames = 6;

// The bin's opaque pixels: where the window takes the pointer.
QRegion binRegion(const BinGeometry &geometry)
{
    const QRect box = geometry.silhouette().boundingRect().toAlignedRect();
    const QByteArray mask = geometry.silhouetteMask(QRectF(box), box.width(), box.height());
    QRegion region;
    for (int y = 0; y < box.height(); ++y) {
        const char *row = mask.constData() + qsizetype(y) * box.width();
        for (int x = 0; x < box.width();) {
            if (!row[x]) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < box.width() && row[x])
                ++x;
            region += QRect(box.left() + start, box.top() + y, x - start, 1);
        }
    }
    return region;
}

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
              Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                  | Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint)
    , m_elements(elements)
    , m_seed(seed)
{
    setWindowTitle(QStringLiteral("dregwell"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAcceptDrops(true);
    rebuild(side);
}

BinWindow::~BinWindow() = default;

int BinWindow::side() const
{
    return m_renderer->iconSide();
}

void BinWindow::setSide(int side)
{
    if (side == this->side())
        return;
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
    m_nextArtwork = artwork;
    if (!m_timer.isActive())
        takeNextArtwork();
}

void BinWindow::takeNextArtwork()
{
    if (!m_nextArtwork)
        return;
    m_artwork = *m_nextArtwork;
    m_nextArtwork.reset();
    rebuild(side());
}

void BinWindow::setFill(float fill, int maxFlies)
{
    m_fill = std::isnan(fill) ? 0.0f : std::clamp(fill, 0.0f, 1.0f);
    m_maxFlies = maxFlies;
    m_scene->setFill(m_fill);
    m_scene->setMaxFlies(m_maxFlies);
    wake();
}

void BinWindow::setFrameRateCap(double fps)
{
    m_rateCap = fps;
    if (m_timer.isActive())
        m_timer.start(frameInterval(), Qt::PreciseTimer, this);
}

QPoint BinWindow::binCentre() const
{
    return pos() + m_renderer->binRect().center().toPoint();
}

void BinWindow::setBinCentre(const QPoint &centre)
{
    move(centre - m_renderer->binRect().center().toPoint());
}

void BinWindow::rebuild(int side)
{
    m_renderer = std::make_unique<OverlayRenderer>(side, devicePixelRatioF(), m_seed, m_artwork);
    m_scene = std::make_unique<OverlayScene>(m_renderer->geometry(), m_seed, m_elements);
    m_scene->setFill(m_fill);
    m_scene->setMaxFlies(m_maxFlies);
    m_binRegion = binRegion(m_renderer->geometry());
    setFixedSize(m_renderer->frameSize());
    m_renderer->update(m_scene->frame());
    updateShapes();
    update();
}

int BinWindow::frameInterval() const
{
    const QScreen *display = screen();
    double rate = display && display->refreshRate() > 1 ? display->refreshRate()
                                                        : kFallbackRefreshRate;
    if (m_rateCap > 0)
        rate = std::min(rate, m_rateCap);
    return std::max(1, int(std::lround(1000.0 / rate)));
}

void BinWindow::wake()
{
    if (m_timer.isActive() || !isVisible())
        return;
    checkCompositor();
    emit woke();
    m_pointer.ask(windowHandle());
    m_clock.start();
    m_timer.start(frameInterval(), Qt::PreciseTimer, this);
}

void BinWindow::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_timer.timerId())
        tick();
    else
        QWidget::timerEvent(event);
}

void BinWindow::tick()
{
    if (++m_framesSinceCheck >= kCompositorCheckFrames) {
        m_framesSinceCheck = 0;
        checkCompositor();
    }
    advance(float(m_clock.restart()) / 1000.0f);
}

void BinWindow::advance(float dt)
{
    takePointer();
    m_scene->step(dt);
    m_renderer->update(m_scene->frame());
    updateBoundingShape();
    present();
    if (m_scene->isIdle()) {
        m_timer.stop();
        takeNextArtwork();
    }
}

// A frame goes straight onto the window; Qt's backing store catches up only
// when the window is exposed and the store has to show what it holds.
// Without a compositor each frame's new shape exposes the window, so the
// store would catch up every frame: there the frame goes through the store
// alone. Either way it is painted at once rather than through a posted
// event, which would wake the event loop once more for nothing.
void BinWindow::present()
{
    if (m_composited
        && m_painter.put(windowHandle(), m_renderer->image(), m_renderer->changedRects()))
        m_behindBackingStore |= m_renderer->changedBounds();
    else
        repaint(m_renderer->changedRegion());
}

bool BinWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Expose && watched == windowHandle()
        && !m_behindBackingStore.isEmpty()) {
        // Painted in the same pass as the expose's flush.
        update(m_behindBackingStore);
        m_behindBackingStore = QRect();
    }
    return QWidget::eventFilter(watched, event);
}

// The pointer is asked for a frame before it is taken, so that no frame
// waits for the X server: each frame while it is within a window's size of
// the overlay, every few frames while it is further away.
void BinWindow::takePointer()
{
    if (m_pointerNear || ++m_framesSincePointer >= kFarPointerFrames) {
        m_framesSincePointer = 0;
        if (const std::optional<QPoint> local = m_pointer.take()) {
            m_pointerNear =
                rect().adjusted(-width(), -height(), width(), height()).contains(*local);
            m_scene->setPointer(*local, rect().contains(*local));
        }
    }
    if (m_pointerNear || m_framesSincePointer == kFarPointerFrames - 1)
        m_pointer.ask(windowHandle());
}

void BinWindow::checkCompositor()
{
    const bool composited = !x11::isAvailable() || x11::hasCompositor();
    if (composited == m_composited)
        return;
    m_composited = composited;
    updateShapes();
}

// Without a compositor the window is cut to the frame's opaque pixels: each
// frame changes the cut where the frame was repainted, and nowhere else.
void BinWindow::updateBoundingShape()
{
    if (m_composited || !windowHandle())
        return;
    m_shapeAreas.clear();
    m_shapeRuns.clear();
    for (const QRect &area : m_renderer->changedRects()) {
        m_shapeAreas.append(area);
        x11::appendOpaqueRuns(m_renderer->image(), kShapeMinAlpha, area, m_shapeRuns);
    }
    x11::reshapeBounding(windowHandle(), m_shapeAreas, m_shapeRuns);
}

void BinWindow::updateShapes()
{
    if (!windowHandle())
        return;
    x11::setInputShape(windowHandle(), m_binRegion);
    x11::setBoundingShape(windowHandle(),
                          m_composited ? QList<QRect>()
                                       : x11::opaqueRuns(m_renderer->image(), kShapeMinAlpha));
}

// The renderer keeps the latest frame: a repaint copies the asked-for part.
void BinWindow::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const QImage &frame = m_renderer->image();
    const qreal ratio = frame.devicePixelRatio();
    for (const QRect &rect : event->region())
        painter.drawImage(rect, frame,
                          QRectF(QPointF(rect.topLeft()) * ratio, QSizeF(rect.size()) * ratio));
    if (!m_firstFrameShown) {
        m_firstFrameShown = true;
        if (firstFrameShown)
            firstFrameShown(millisecondsSinceProcessStart());
    }
}

void BinWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    x11::keepOnEveryDesktop(windowHandle());
    m_composited = !x11::isAvailable() || x11::hasCompositor();
    if (!m_watchingScreen) {
        m_watchingScreen = true;
        windowHandle()->installEventFilter(this);
        connect(windowHandle(), &QWindow::screenChanged, this, [this] {
            if (devicePixelRatioF() != m_renderer->devicePixelRatio())
                rebuild(side());
        });
    }
    updateShapes();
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
    m_pressGlobal = event->globalPosition().toPoint();
    m_pressOffset = m_pressGlobal - pos();
    m_dragging = false;
}

void BinWindow::mouseMoveEvent(QMouseEvent *event)
{
    wake();
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPoint global = event->globalPosition().toPoint();
    if (!m_dragging
        && (global - m_pressGlobal).manhattanLength() < QApplication::startDragDistance())
        return;
    m_dragging = true;
    move(global - m_pressOffset);
}

void BinWindow::mouseReleaseEvent(QMouseEvent *event)
{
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
    m_draggedUrls.clear();
    if (urls.isEmpty()) {
        qWarning("dregwell: a drop brought no local files");
        return;
    }
    event->acceptProposedAction();
    emit filesDropped(urls);
}
