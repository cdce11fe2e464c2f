// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "drawn_motion.h"
#include "fly_drawing.h"
#include "ooze_coating.h"
#include "pixel_canvas.h"
#include "tentacle_drawing.h"

#include <bin_geometry.h>
#include <overlay_frame.h>

#include <QImage>
#include <QRectF>
#include <QRegion>
#include <QSize>

#include <array>
#include <vector>

class QPainter;

// Paints frames of the overlay for a bin icon of a given side: the bin with
// its shadow, the ooze coating over it, the tentacle rising out of it and the
// flies around it, antialiased on a transparent background.
//
// The frame leaves the room around the bin that the swarm and the drips may
// use, and every size follows the icon's side. Sizes and positions are frame
// pixels (logical pixels); the pixels themselves are drawn at the device
// pixel ratio, so a frame at ratio 2 has twice the pixels each way and is as
// sharp as the screen.
//
// Two ways to draw:
// - update() keeps one image of the latest frame and repaints only what
//   differs from the frame before (the drips' boxes, then and now, those of
//   each fly and of the arm unless it looks as it did, bit for bit, and the
//   coating's layer when its look changed); changedRects() says where, so a
//   window repaints only that. This is the one for animation: the bin and
//   the coating's shape are drawn once, the bin under the coating's layer
//   only when the layer changes, a frame allocates nothing, and its cost
//   follows what moves, not the frame or the window.
// - render() draws one frame completely into a new image; the same pixels
//   as update() brings image() to.
//
// One renderer is used from one thread at a time. Bad values in a frame
// (not a number, infinite, out of range) are documented with the parts:
// a fly or an arm that cannot be drawn is left out, an ooze level that is
// not a number draws no coating, opacities clamp to 0..1.
class OverlayRenderer
{
public:
    // Sides below 1 count as 1; a ratio that is not a finite number of at
    // least 1/8, or above 8, counts as 1. seed varies the drips: equal seeds
    // draw equal frames. binArtwork, when not null, is the picture drawn as
    // the bin (BinGeometry::useArtwork) instead of the built-in pail.
    explicit OverlayRenderer(int iconSide, double devicePixelRatio = 1, quint32 seed = 1,
                             const QImage &binArtwork = QImage());
    OverlayRenderer(const OverlayRenderer &) = delete;
    OverlayRenderer &operator=(const OverlayRenderer &) = delete;

    // The frameSize() of a renderer for iconSide, without making one.
    static QSize frameSizeFor(int iconSide);

    int iconSide() const { return m_iconSide; }
    double devicePixelRatio() const { return m_ratio; }
    // The frame's size in frame pixels; its images have this times the ratio.
    QSize frameSize() const { return m_frameSize; }
    // Where the bin icon lies in the frame: width the icon's side, height 0.7 of it.
    QRectF binRect() const { return m_geometry.binRect(); }
    // The bin laid out in the frame; a scene drawn by this renderer runs on it.
    const BinGeometry &geometry() const { return m_geometry; }

    // Brings image() to frame, repainting only the pixels that may differ
    // from the frame drawn before (the bare bin before the first call).
    // Does nothing when the image could not be allocated.
    void update(const OverlayFrame &frame);
    // The latest frame; its devicePixelRatio() is the renderer's. A null
    // image when a frame this large cannot be allocated; a part of the bin
    // whose image cannot be allocated is left out.
    const QImage &image() const { return m_image; }
    // Where the last update() repainted, in device pixels of image(); the
    // rectangles do not overlap.
    const std::vector<QRect> &changedRects() const { return m_changed; }
    // How far, in device pixels, the farthest-moving part of the last
    // update()'s frame moved from where the frame before drew it: a fly's
    // body, wings and legs, the arm's surface, a drip's edges, the reach of
    // the coating's layer (whose ripple turns in steps of its own and counts
    // as still). kSuddenMotion for a change that is not a motion: a fly, the arm
    // or a drip appearing or going, a fade, a fly passing behind or over the
    // bin. 0 before the first update() and when the image could not be
    // allocated.
    double largestMove() const { return m_largestMove; }
    // The same in frame pixels, widened to whole pixels, for a window's update.
    QRegion changedRegion() const;
    // Draws the pixels of image() the last update() changed at the painter's
    // origin (in frame pixels), replacing what was there: a window's repaint.
    void paintChanged(QPainter &painter) const;

    // A new transparent image of frameSize() times the ratio with the frame
    // painted on it, or a null image when it cannot be allocated; image() is
    // left as it is.
    QImage render(const OverlayFrame &frame) const;
    // Brings image() to frame and paints it over what the painter shows, at
    // its origin, in frame pixels.
    void paint(QPainter &painter, const OverlayFrame &frame);

private:
    // Works out what the frame draws before any pixel is painted.
    void prepare(const OverlayFrame &frame) const;
    // What decides the arm's pixels, bit for bit: equal looks draw the same
    // arm.
    struct ArmLook
    {
        bool shown = false;
        float opacity = 0;
        TentacleChain::Joints joints{}, normals{};

        static ArmLook of(const OverlayFrame &frame);
        bool operator==(const ArmLook &other) const;
    };
    using ArmBoxes = std::array<QRect, 2>; // behind the wall, in front
    // Whether two flies paint the same pixels into the same layer.
    static bool drawnAlike(const Fly &a, const Fly &b);
    // Whether two flies are drawn into the same layer, clipped alike.
    static bool sameLayer(const Fly &a, const Fly &b);
    // Adds the boxes of what may differ from the frame image() shows: each
    // fly, the arm and each drip, then and now, unless it looks the same.
    void addChangedBoxes(const OverlayFrame &frame);
    // Where the bin with the coating's layer over it comes from: painted
    // pixel by pixel, or copied from m_coatedBin, which holds the prepared
    // layer.
    enum class CoatedBin { Painted, Kept };
    void paintArea(const PixelCanvas &canvas, const OverlayFrame &frame, CoatedBin coated) const;
    // The bin with the coating's layer over it: its shadow, the flies behind
    // it, its inside and the arm seen through the opening, with the wall and
    // the layer over them.
    void paintCoatedBin(const PixelCanvas &canvas, const OverlayFrame &frame,
                        CoatedBin coated) const;
    // Where the prepared layer looks other than the one image() shows,
    // paints it into m_coatedBin and adds its box to the changed rectangles.
    void keepLayer();
    enum class FlyLayer { BehindBin, OverBin };
    void paintFlies(const PixelCanvas &canvas, const OverlayFrame &frame, FlyLayer layer) const;
    void buildBin();
    QRect framePixels(const QRect &device) const;

    int m_iconSide;
    double m_ratio;
    QSize m_frameSize;
    QRect m_deviceRect;
    QImage m_binArtwork;
    BinGeometry m_geometry;
    FlyDrawing m_flies;
    // Per-frame working state, reused so that a frame allocates nothing.
    mutable OozeCoating m_coating;
    mutable TentacleDrawing m_tentacle;
    // The bin, drawn once: each layer, everything composed without anything
    // between them, what the wall covers, and a byte per device pixel of the
    // silhouette for flies that keep to it.
    PlacedImage m_binShadow;
    PlacedImage m_binInside;
    PlacedImage m_binWall;
    PlacedImage m_binComposed;
    // The composed bin with the coating's layer over it, of m_layerLook, and
    // the box of that layer: what image() shows where nothing lies between
    // the bin's layers.
    PlacedImage m_coatedBin;
    OozeCoating::LayerLook m_layerLook;
    QRect m_layerBox;
    PlacedImage m_wallCover;
    QByteArray m_silhouetteMask;
    QRect m_maskArea;

    QImage m_image;
    // What the frame in m_image drew.
    std::vector<Fly> m_drawnFlies;
    ArmLook m_drawnArm;
    ArmBoxes m_drawnArmBoxes;
    std::array<QRect, OozeCoating::kMostDrips> m_drawnDrips;
    std::vector<QRect> m_changed;
    double m_largestMove = 0;
};
