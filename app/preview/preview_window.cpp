// SPDX-License-Identifier: GPL-3.0-or-later
#include "preview_window.h"

#include "backdrop.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QSlider>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kFallbackRefreshRate = 60.0;
constexpr int kSliderSteps = 100;

} // namespace

// Paints the latest frame centred on the backdrop and reports the mouse.
class PreviewWindow::View : public QWidget
{
public:
    explicit View(PreviewWindow &window) : m_window(window)
    {
        // Without tracking, Qt sends move events only while a button is held, and the pointer
        // would not follow a plain hover.
        setMouseTracking(true);
        setMinimumSize(window.frameSize());
    }

    // Painting, partial updates and the pointer all take the frame's place from here, so they
    // agree after a resize. A view 300 wide with a frame 128 wide puts it at x = 86.
    QPoint frameOrigin() const
    {
        const QSize frame = m_window.frameSize();
        return {(width() - frame.width()) / 2, (height() - frame.height()) / 2};
    }

    QSize sizeHint() const override { return m_window.frameSize() * 2; }

    // Asks for a repaint of what the last frame changed.
    void updateChanged() { update(m_window.m_renderer->changedRegion().translated(frameOrigin())); }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        paintBackdrop(painter, rect());
        const QImage &frame = m_window.m_renderer->image();
        const double ratio = frame.devicePixelRatio();
        const QRect frameArea(frameOrigin(), m_window.frameSize());
        for (const QRect &rect : event->region()) {
            const QRect target = rect & frameArea;
            if (target.isEmpty())
                continue;
            // The source is in image pixels, the target in widget units. At a ratio of 2, a piece
            // 20 wide that starts 10 into the frame is read from pixel 20, 40 pixels wide.
            const QRectF source(QPointF(target.topLeft() - frameArea.topLeft()) * ratio,
                                QSizeF(target.size()) * ratio);
            painter.drawImage(target, frame, source);
        }
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        m_window.setPointer(event->position(), true);
    }
    void leaveEvent(QEvent *) override { m_window.setPointer({}, false); }

private:
    PreviewWindow &m_window;
};

PreviewWindow::PreviewWindow(const PreviewOptions &options, QWidget *parent)
    : QWidget(parent)
    , m_options(options)
{
    // The renderer must exist before the view is made: the view's constructor asks for
    // frameSize().
    rebuild(devicePixelRatioF());
    setWindowTitle(tr("dregwell preview"));
    m_view = new View(*this);
    m_fill = new QSlider(Qt::Horizontal);
    m_fill->setRange(0, kSliderSteps);
    // Rounded, so a product a hair under a whole step does not drop to the step below.
    m_fill->setValue(int(std::lround(options.fill * kSliderSteps)));
    m_fillValue = new QLabel;

    auto *controls = new QHBoxLayout;
    controls->addWidget(new QLabel(tr("Fill")));
    controls->addWidget(m_fill, 1);
    controls->addWidget(m_fillValue);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_view, 1);
    layout->addLayout(controls);

    const QScreen *display = screen();
    const double refreshRate = display && display->refreshRate() > 1 ? display->refreshRate()
                                                                     : kFallbackRefreshRate;
    m_timer.setTimerType(Qt::PreciseTimer);
    // 60 Hz gives 16 ms; the lower bound of 1 holds for rates above 1000 Hz.
    m_timer.setInterval(std::max(1, int(1000.0 / refreshRate)));
    connect(&m_timer, &QTimer::timeout, this, &PreviewWindow::tick);

    auto showFill = [this](int value) {
        m_fillValue->setText(QString::number(double(value) / kSliderSteps, 'f', 2));
        m_scene->setFill(float(value) / kSliderSteps);
        wake();
    };
    connect(m_fill, &QSlider::valueChanged, this, showFill);
    // The slider got its value before the connection, so the label and the scene are set by hand
    // here.
    showFill(m_fill->value());
    // Gives the view a frame before the first tick, and stops the timer again if the scene is
    // idle.
    advance(0);
    // A screen of another pixel ratio gets a renderer of its own.
    winId();
    // The window handle exists only once winId() has created the native window.
    connect(windowHandle(), &QWindow::screenChanged, this, [this] {
        if (devicePixelRatioF() != m_renderer->devicePixelRatio()) {
            rebuild(devicePixelRatioF());
            m_view->update();
            wake();
        }
    });
}

// Carries the current fill over to the new scene; on the first call there is no scene and the
// options supply it.
void PreviewWindow::rebuild(double devicePixelRatio)
{
    const float fill = m_scene ? m_scene->fill() : m_options.fill;
    m_scene.reset(); // it refers to the renderer's geometry
    m_renderer = std::make_unique<OverlayRenderer>(m_options.iconSide, devicePixelRatio,
                                                   m_options.seed);
    m_scene = std::make_unique<OverlayScene>(m_renderer->geometry(), m_options.seed,
                                             m_options.elements);
    m_scene->setFill(fill);
}

QWidget *PreviewWindow::overlayView() const
{
    return m_view;
}

// The changed region belongs to the renderer's latest update, so the view asks for it only after
// update().
void PreviewWindow::advance(float dt)
{
    m_scene->step(dt);
    m_renderer->update(m_scene->frame());
    if (!hasFrame()) {
        m_timer.stop();
        QCoreApplication::exit(kExitFailure);
        return;
    }
    m_view->updateChanged();
    if (m_scene->isIdle())
        m_timer.stop();
}

void PreviewWindow::tick()
{
    advance(float(m_clock.restart()) / 1000.0f);
}

// The clock starts anew only from rest: idle time does not count as a step, and a running
// animation keeps the time already elapsed.
void PreviewWindow::wake()
{
    if (m_timer.isActive())
        return;
    m_clock.start();
    m_timer.start();
}

void PreviewWindow::setPointer(const QPointF &viewPos, bool present)
{
    m_scene->setPointer(viewPos - m_view->frameOrigin(), present);
    wake();
}
