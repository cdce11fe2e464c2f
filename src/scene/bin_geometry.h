// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <vector>

#include <standard_arm.h>
#include <vec3.h>

// The bin's shape on the overlay and the tentacle model's bin seen in it: an
// open pail with a rim, laid out in the bin rectangle and seen slightly from
// above, so the arm rises out of the opening and the front wall hides the
// part of the arm that the model keeps inside. It paints nothing: the paths
// are the outline the renderer fills and the area the simulations use.
//
// Model space (the tentacle's): y up, the rim is the plane y = kBody.top, the
// body hangs kBody.depth below it around the axis x = z = 0, +z points at the
// viewer.
// All operations are pure and may run on any thread.
class BinGeometry
{
public:
    // The model's body the pail shows: the one the arm is kept out of.
    static constexpr BinBody kBody = standardArm::kBody;
    // How much of the depth axis the view shows: 0 is a side view, 1 a top view.
    static constexpr double kViewTilt = 0.32;

    // Lays the pail out centred in binRect; an empty rectangle gives a
    // geometry with empty paths, an all-zero mask and a model scale of 0.
    explicit BinGeometry(const QRectF &binRect);

    QRectF binRect() const { return m_binRect; }
    // Overlay pixels per model unit.
    double modelScale() const { return m_scale; }
    // Where the rim's centre (the model's origin) lies on the overlay.
    QPointF rimCentre() const { return m_rimCentre; }

    // The opaque area: what is drawn, what flies land on, what the ooze coats.
    const QPainterPath &silhouette() const { return m_silhouette; }
    // The hole the arm rises out of, seen through the rim.
    const QPainterPath &opening() const { return m_opening; }
    // Everything opaque but the opening: it hides what lies inside the bin.
    const QPainterPath &occluder() const { return m_occluder; }
    // The pail's parts as drawn: the rim's ring round the opening, and the
    // wall below the rim.
    const QPainterPath &rim() const { return m_rim; }
    const QPainterPath &wall() const { return m_wall; }
    // The lowest point of the silhouette at overlay x (the bottom rim's front
    // arc), or the rectangle's bottom beyond the body's sides.
    double bottomAt(double x) const;

    // Model point to overlay pixels: an oblique view from a little above.
    QPointF project(const Vec3 &p) const;
    // The model point on the plane z = 0 that projects onto p; the origin for
    // an empty geometry.
    Vec3 unproject(const QPointF &p) const;
    // Unit model direction from the scene towards the viewer's eye.
    static Vec3 towardsViewer();
    // Whether the front wall hides p: p is below the rim and inside the body
    // or behind it.
    bool isHidden(const Vec3 &p) const;

    // Makes a picture of a bin (the desktop's own trash icon, say) the drawn
    // bin: its pixels at least half opaque, fitted with their aspect kept
    // into the pail's outline box (top and centre aligned), become the
    // silhouette, the occluder (less the opening) and the bottom that
    // bottomAt gives. The model (projection, opening, body) stays, so the arm
    // rises out of the picture's top. A null, empty or fully transparent
    // picture changes nothing.
    void useArtwork(const QImage &artwork);
    // Where the whole picture given to useArtwork is drawn, in overlay
    // pixels; empty while the pail is drawn.
    QRectF artworkRect() const { return m_artworkRect; }

    // Rasterises the silhouette into columns x rows cells stretched over area,
    // row by row from the top, 1 where a cell's centre is opaque. Non-positive
    // sizes or an empty area give an empty array.
    QByteArray silhouetteMask(const QRectF &area, int columns, int rows) const;

private:
    QRectF m_binRect;
    double m_scale = 0;
    QPointF m_rimCentre;
    QPainterPath m_opening;
    QPainterPath m_rim;
    QPainterPath m_wall;
    QPainterPath m_silhouette;
    QPainterPath m_occluder;
    QRectF m_artworkRect;
    // With artwork: the lowest opaque overlay pixel row + 1 of each column
    // from m_artworkColumns.left(), or 0 for an empty column.
    QRect m_artworkColumns;
    std::vector<int> m_artworkBottoms;
};
