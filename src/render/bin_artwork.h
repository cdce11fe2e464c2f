#pragma once

#include <QByteArray>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <tentacle_chain.h>

class QPainter;

// The bin icon's artwork: an open pail with a rim, drawn with vector paths in
// the bin rectangle. Its shape is the tentacle's model of the bin's body seen
// slightly from above, so the arm rises out of the drawn opening and the drawn
// front wall hides the part of the arm that the model keeps inside.
//
// Model space (the tentacle's): y up, the rim is the plane y = kRimY, the body
// hangs kDepth below it around the axis x = z = 0, +z points at the viewer.
class BinArtwork
{
public:
    static constexpr float kRimY = 0.0f;
    static constexpr float kDepth = 300.0f;
    static constexpr float kHalfWidth = 150.0f;
    static constexpr float kHalfDepth = 110.0f;
    static constexpr float kBottomScale = 0.8f;

    // Lays the artwork out centred in binRect; an empty rectangle gives an
    // artwork with empty paths and an all-zero mask.
    explicit BinArtwork(const QRectF &binRect);

    QRectF binRect() const { return m_binRect; }
    // Overlay pixels per model unit.
    double modelScale() const { return m_scale; }

    // The opaque area: what is drawn, what flies land on, what the ooze coats.
    const QPainterPath &silhouette() const { return m_silhouette; }
    // Everything opaque but the opening: it hides what lies inside the bin.
    const QPainterPath &occluder() const { return m_occluder; }
    // The lowest point of the silhouette at overlay x (the bottom rim's front
    // arc), or the rectangle's bottom beyond the body's sides.
    double bottomAt(double x) const;

    // Model point to overlay pixels: an oblique view from a little above.
    QPointF project(const Vec3 &p) const;
    // The model point on the plane z = 0 that projects onto p.
    Vec3 unproject(const QPointF &p) const;
    // Unit model direction from the scene towards the viewer's eye.
    static Vec3 towardsViewer();
    // Whether the drawn front wall hides p: p is below the rim and inside the
    // body or behind it.
    bool isHidden(const Vec3 &p) const;

    // Rasterises the silhouette into columns x rows cells stretched over area,
    // row by row from the top, 1 where a cell's centre is opaque. Non-positive
    // sizes or an empty area give an empty array.
    QByteArray silhouetteMask(const QRectF &area, int columns, int rows) const;

    // The inside seen through the opening; painted before anything that may
    // show inside the bin.
    void paintInside(QPainter &painter) const;
    // Wall and rim; painted over the inside.
    void paintWall(QPainter &painter) const;

private:
    QRectF m_binRect;
    double m_scale = 0;
    QPointF m_rimCentre;
    QPainterPath m_opening;
    QPainterPath m_rim;
    QPainterPath m_wall;
    QPainterPath m_silhouette;
    QPainterPath m_occluder;
};
