// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "animation_thread.h"

#include <overlay_frame.h>

#include <QImage>
#include <QList>
#include <QRegion>
#include <QUrl>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class OverlayRenderer;
class OverlayScene;
class StackKeeper;

// The overlay on the desktop: a translucent window just large enough for the
// bin and the room its swarm and drips use. No window manager manages it
// (override-redirect): none frames it, lists it as a task or hides it with a
// workspace, and it keeps itself above the managed windows (StackKeeper).
// Only the bin takes the pointer; clicks anywhere else in the window reach
// what lies below. Without a compositor the window is cut to its drawn pixels.
//
// It animates at the display's refresh rate (or a lower cap) while anything
// moves, on a thread of its own (AnimationThread), which rests as soon as the
// scene is idle: a still bin costs no wake-ups. Every call runs on the GUI
// thread.
class BinWindow : public QWidget
{
    Q_OBJECT

public:
    // A bin of the given side (pixels) showing elements; seed makes the
    // swarm's and the drips' chance repeatable.
    BinWindow(int side, quint32 seed, OverlayElements elements);
    ~BinWindow() override;

    int side() const;
    // How far the bin's body reaches from its centre, each way (pixels).
    QSize bodyReach() const;
    // A new side rebuilds the drawing and the simulations (the fill stays).
    void setSide(int side);
    // What lives on the bin; none shows the plain bin and never animates.
    void setElements(OverlayElements elements);
    // The picture drawn as the bin (the theme's trash icon), or null for the
    // built-in pail. While the bin animates, the change waits until it is
    // still, so that nothing living vanishes at once.
    void setArtwork(const QImage &artwork);
    // How full the bin is, 0..1 (the scene clamps it; not a number counts
    // as 0), and the most flies its swarm shows.
    void setFill(float fill, int maxFlies);
    // At most this many frames per second; 0 or less means the display's rate.
    void setFrameRateCap(double fps);
    // Still: the infestation shown at rest (OverlayScene::setStill), with no
    // frame after it and no wake-up, whatever the pointer does; no longer
    // still, it animates again from where it stopped.
    void setStill(bool still);
    bool isStill() const { return m_still; }

    // The bin's centre in desktop pixels, where it was last put (by a drag
    // or setBinCentre()); moving it moves the window.
    QPoint binCentre() const;
    void setBinCentre(const QPoint &centre);
    // A short shake from side to side that shows the user where the bin is;
    // the bin ends where it was. A press on the bin or a new centre ends it
    // at once; a shake while one runs changes nothing.
    void shake();

    // Called once with the milliseconds from the process's start to the
    // first frame shown.
    std::function<void(qint64)> firstFrameShown;

signals:
    // The animation starts again after a pause: a moment to look at what may
    // have changed meanwhile, such as the power source.
    void woke();
    // The user let go of the bin after dragging it to centre.
    void moved(const QPoint &centre);
    void openRequested();
    void menuRequested(const QPoint &globalPos);
    void filesDropped(const QList<QUrl> &urls);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void rebuild(int side);
    void takeNextArtwork();
    void wake();
    void showStill();
    void stopShaking();
    double frameRate() const;

    OverlayElements m_elements;
    quint32 m_seed;
    int m_maxFlies = 0;
    QImage m_artwork;
    std::optional<QImage> m_nextArtwork;
    double m_rateCap = 0;
    bool m_still = false;
    QRegion m_binRegion;
    bool m_watchingScreen = false;
    std::unique_ptr<StackKeeper> m_stacking;
    // Where the window was put, and where a shake swings around: what the
    // server was asked for, not Qt's latest word from it, which lags behind
    // a drag.
    QPoint m_place;
    QPoint m_pressPlace;
    QPoint m_pressGlobal;
    bool m_dragging = false;
    QList<QUrl> m_draggedUrls;
    QVariantAnimation m_shake;
    AnimationThread m_animation;
};
