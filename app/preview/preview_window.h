// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "preview_options.h"

#include <overlay_renderer.h>
#include <overlay_scene.h>

#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QWidget>

class QLabel;
class QSlider;

// Shows the overlay live: the frame at the icon's real size on a desktop
// backdrop, the mouse as the swarm's pointer, and a slider for the fill
// level. The frame timer runs at the display's refresh rate and stops while
// nothing moves; a change of fill or pointer starts it again.
class PreviewWindow : public QWidget
{
    Q_OBJECT

public:
    explicit PreviewWindow(const PreviewOptions &options, QWidget *parent = nullptr);

    // Advances the overlay by dt seconds and shows the new frame; the timer
    // calls it with the time since the last frame. Should the frame not be
    // allocated, the timer stops and the event loop ends with kExitFailure.
    void advance(float dt);
    // False when the last frame could not be allocated.
    bool hasFrame() const { return !m_image.isNull(); }
    QSize frameSize() const { return m_renderer.frameSize(); }
    bool isAnimating() const { return m_timer.isActive(); }
    const OverlayScene &scene() const { return m_scene; }
    QSlider *fillSlider() const { return m_fill; }
    QWidget *overlayView() const;

private:
    class View;

    void tick();
    void wake();
    void setPointer(const QPointF &viewPos, bool present);

    OverlayRenderer m_renderer;
    OverlayScene m_scene;
    QImage m_image;
    QTimer m_timer;
    QElapsedTimer m_clock;
    View *m_view = nullptr;
    QSlider *m_fill = nullptr;
    QLabel *m_fillValue = nullptr;
};
