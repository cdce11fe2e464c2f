// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "preview_options.h"

#include <overlay_renderer.h>
#include <overlay_scene.h>

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <memory>

class QLabel;
class QSlider;

// Shows the overlay live: the frame at the icon's real size on a desktop
// backdrop, drawn at the screen's device pixel ratio, the mouse as the
// swarm's pointer, and a slider for the fill level. The frame timer runs at
// the display's refresh rate and stops while nothing moves; a change of fill
// or pointer starts it again. Each frame repaints only what changed.
class PreviewWindow : public QWidget
{
    Q_OBJECT

public:
    explicit PreviewWindow(const PreviewOptions &options, QWidget *parent = nullptr);

    // Advances the overlay by dt seconds and shows the new frame; the timer
    // calls it with the time since the last frame. Should the frame not be
    // allocated, the timer stops and the event loop ends with kExitFailure.
    void advance(float dt);
    // False when the frame could not be allocated.
    bool hasFrame() const { return !m_renderer->image().isNull(); }
    QSize frameSize() const { return m_renderer->frameSize(); }
    bool isAnimating() const { return m_timer.isActive(); }
    const OverlayScene &scene() const { return *m_scene; }
    // The pixels per frame pixel the overlay is drawn at.
    double devicePixelRatio() const { return m_renderer->devicePixelRatio(); }
    QSlider *fillSlider() const { return m_fill; }
    QWidget *overlayView() const;

private:
    class View;

    void rebuild(double devicePixelRatio);
    void tick();
    void wake();
    void setPointer(const QPointF &viewPos, bool present);

    const PreviewOptions m_options;
    std::unique_ptr<OverlayRenderer> m_renderer;
    std::unique_ptr<OverlayScene> m_scene;
    QTimer m_timer;
    QElapsedTimer m_clock;
    View *m_view = nullptr;
    QSlider *m_fill = nullptr;
    QLabel *m_fillValue = nullptr;
};
