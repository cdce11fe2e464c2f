// SPDX-License-Identifier: GPL-3.0-or-later
#include "preview_window.h"

#include "backdrop.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSlider>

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
        setMouseTracking(true);
        setMinimumSize(window.m_renderer.frameSize());
    }

    QPoint frameOrigin() const
    {
        const QSize frame = m_window.m_renderer.frameSize();
        return {(width() - frame.width()) / 2, (height() - frame.height()) / 2};
    }

    QSize sizeHint() const override { return m_window.m_renderer.frameSize() * 2; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        paintBackdrop(painter, rect());
        painter.drawImage(frameOrigin(), m_window.m_image);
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
    , m_renderer(options.iconSide, 1, options.seed)
    , m_scene(m_renderer.geometry(), options.seed, options.elements)
{
    setWindowTitle(tr("dregwell preview"));
    m_view = new View(*this);
    m_fill = new QSlider(Qt::Horizontal);
    m_fill->setRange(0, kSliderSteps);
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
    m_timer.setInterval(std::max(1, int(1000.0 / refreshRate)));
    connect(&m_timer, &QTimer::timeout, this, &PreviewWindow::tick);

    auto showFill = [this](int value) {
        m_fillValue->setText(QString::number(double(value) / kSliderSteps, 'f', 2));
        m_scene.setFill(float(value) / kSliderSteps);
        wake();
    };
    connect(m_fill, &QSlider::valueChanged, this, showFill);
    showFill(m_fill->value());
    advance(0);
}

QWidget *PreviewWindow::overlayView() const
{
    return m_view;
}

void PreviewWindow::advance(float dt)
{
    m_scene.step(dt);
    m_image = m_renderer.render(m_scene.frame());
    if (m_image.isNull()) {
        m_timer.stop();
        QCoreApplication::exit(kExitFailure);
        return;
    }
    m_view->update();
    if (m_scene.isIdle())
        m_timer.stop();
}

void PreviewWindow::tick()
{
    advance(float(m_clock.restart()) / 1000.0f);
}

void PreviewWindow::wake()
{
    if (m_timer.isActive())
        return;
    m_clock.start();
    m_timer.start();
}

void PreviewWindow::setPointer(const QPointF &viewPos, bool present)
{
    m_scene.setPointer(viewPos - m_view->frameOrigin(), present);
    wake();
}
