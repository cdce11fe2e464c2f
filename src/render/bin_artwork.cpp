/*
 * Fits a fixed model of a tapered, elliptical pail into a rectangle and answers where model points
 * fall on the drawing. The constructor does the layout once: it derives a scale and a rim centre,
 * then cuts the wall, rim, opening and occluder from shared outlines so that they meet without
 * overlap. The other methods change nothing, and a scale of 0 marks an empty layout that paints
 * nothing. Painting is layered: paintInside first, then whatever stands in the pail, then
 * paintWall.
 */
#include "bin_artwork.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// How much of the depth axis the view shows: 0 is a side view, 1 a top view.
constexpr double kViewTilt = 0.32;
// Rim lip beyond the wall, in model units.
constexpr double kLip = 10.0;
// Share of the rectangle the artwork may fill.
constexpr double kFillShare = 0.9;

QPainterPath ellipsePath(const QPointF &centre, double rx, double ry)
{
    QPainterPath path;
    path.addEllipse(centre, rx, ry);
    return path;
}

void fillLitFromLeft(QPainter &painter, const QPainterPath &path, const QGradientStops &stops)
{
    const QRectF box = path.boundingRect();
    QLinearGradient shade(box.topLeft(), box.topRight());
    shade.setStops(stops);
    painter.fillPath(path, shade);
}

} // namespace

BinArtwork::BinArtwork(const QRectF &binRect)
    : m_binRect(binRect)
{
    // The scale stays 0 here, which later methods test before they divide by it or paint.
    if (binRect.isEmpty())
        return;

    const double above = (kHalfDepth + kLip) * kViewTilt;
    const double below = kDepth + kHalfDepth * kBottomScale * kViewTilt;
    const double halfSpan = kHalfWidth + kLip;
    // The tighter direction decides. The model is 38.4 + 328.16 = 366.56 units high and 320 wide,
    // so a 100 x 100 rectangle gives min(90 / 366.56, 90 / 320), about 0.246, and the height
    // limits it.
    m_scale = std::min(kFillShare * binRect.height() / (above + below),
                       kFillShare * binRect.width() / (2 * halfSpan));
    const double k = m_scale;
    const double top = binRect.center().y() - 0.5 * (above + below) * k;
    m_rimCentre = QPointF(binRect.center().x(), top + above * k);

    const QPointF bottomCentre = m_rimCentre + QPointF(0, kDepth * k);
    const double bottomRx = kHalfWidth * kBottomScale * k;
    const double bottomRy = kHalfDepth * kBottomScale * kViewTilt * k;

    QPainterPath body;
    body.moveTo(m_rimCentre + QPointF(-kHalfWidth * k, 0));
    body.lineTo(m_rimCentre + QPointF(kHalfWidth * k, 0));
    body.lineTo(bottomCentre + QPointF(bottomRx, 0));
    body.lineTo(bottomCentre + QPointF(-bottomRx, 0));
    body.closeSubpath();
    // The ellipse's lower half rounds off the straight bottom edge; its upper half already lies
    // inside the tapered body.
    body = body.united(ellipsePath(bottomCentre, bottomRx, bottomRy));

    m_opening = ellipsePath(m_rimCentre, kHalfWidth * k, kHalfDepth * kViewTilt * k);
    const QPainterPath outerRim =
        ellipsePath(m_rimCentre, halfSpan * k, (kHalfDepth + kLip) * kViewTilt * k);
    m_rim = outerRim.subtracted(m_opening);
    // The body starts at the rim's centre line, so the whole outer ellipse is cut away, not just
    // the ring, or the wall would cover the front half of the opening.
    m_wall = body.subtracted(outerRim);
    m_silhouette = body.united(outerRim).simplified();
    m_occluder = m_silhouette.subtracted(m_opening);
}

double BinArtwork::bottomAt(double x) const
{
    if (m_scale <= 0)
        return m_binRect.bottom();
    const double k = m_scale;
    const double rx = kHalfWidth * kBottomScale * k;
    const double u = (x - m_rimCentre.x()) / rx;
    // This also keeps the root below real.
    if (std::abs(u) >= 1)
        return m_binRect.bottom();
    const double ry = kHalfDepth * kBottomScale * kViewTilt * k;
    return m_rimCentre.y() + kDepth * k + ry * std::sqrt(1 - u * u);
}

QPointF BinArtwork::project(const Vec3 &p) const
{
    const double k = m_scale;
    // Screen y grows downwards, so height is subtracted, while depth towards the viewer moves a
    // point down by the tilt.
    return {m_rimCentre.x() + p.x * k, m_rimCentre.y() - (p.y - kRimY) * k + p.z * kViewTilt * k};
}

Vec3 BinArtwork::unproject(const QPointF &p) const
{
    if (m_scale <= 0)
        return {};
    return {float((p.x() - m_rimCentre.x()) / m_scale), float(kRimY + (m_rimCentre.y() - p.y()) / m_scale), 0.0f};
}

Vec3 BinArtwork::towardsViewer()
{
    // Points along (0, tilt, 1) all project onto the same pixel.
    return Vec3{0.0f, float(kViewTilt), 1.0f}.normalized();
}

bool BinArtwork::isHidden(const Vec3 &p) const
{
    if (p.y >= kRimY)
        return false;
    // The cross-section shrinks linearly with depth: at y = -150 the share is 0.5 and the scale
    // 0.9, so at x = 0 any z below 99 is hidden. Below the bottom the clamp keeps the bottom's
    // section.
    const float depthShare = std::clamp((kRimY - p.y) / kDepth, 0.0f, 1.0f);
    const float scale = 1 + (kBottomScale - 1) * depthShare;
    const float u = p.x / (kHalfWidth * scale);
    if (std::abs(u) >= 1)
        return false;
    return p.z < std::sqrt(1 - u * u) * kHalfDepth * scale;
}

QByteArray BinArtwork::silhouetteMask(const QRectF &area, int columns, int rows) const
{
    if (columns <= 0 || rows <= 0 || area.isEmpty())
        return {};
    // Widening before the multiplication keeps a large grid from overflowing int.
    QByteArray mask(qsizetype(columns) * rows, 0);
    const QRectF bounds = m_silhouette.boundingRect();
    for (int r = 0; r < rows; ++r) {
        const double y = area.top() + area.height() * (r + 0.5) / rows;
        // Rows that miss the bounds stay 0 without the costlier test of each cell.
        if (y < bounds.top() || y > bounds.bottom())
            continue;
        for (int c = 0; c < columns; ++c) {
            const QPointF centre(area.left() + area.width() * (c + 0.5) / columns, y);
            if (m_silhouette.contains(centre))
                mask[qsizetype(r) * columns + c] = 1;
        }
    }
    return mask;
}

// This fills the whole silhouette, so calling it after paintWall would cover the wall.
void BinArtwork::paintInside(QPainter &painter) const
{
    if (m_scale <= 0)
        return;
    // A dark base under the whole artwork keeps the seams between its parts
    // from letting the background through.
    painter.fillPath(m_silhouette, QColor(38, 44, 52));
    const QRectF box = m_opening.boundingRect();
    QLinearGradient shade(box.topLeft(), box.bottomLeft());
    shade.setColorAt(0, QColor(18, 22, 28));
    shade.setColorAt(1, QColor(52, 60, 70));
    painter.fillPath(m_opening, shade);
}

void BinArtwork::paintWall(QPainter &painter) const
{
    if (m_scale <= 0)
        return;
    const double k = m_scale;
    // Lit from the left, like brushed metal round a body.
    fillLitFromLeft(painter, m_wall,
                    {{0.0, QColor(88, 100, 112)}, {0.28, QColor(176, 188, 198)}, {0.45, QColor(140, 153, 165)},
                     {1.0, QColor(70, 80, 92)}});

    // Ribs follow the taper, so they read as a round body.
    painter.save();
    painter.setClipPath(m_wall);
    painter.setPen(QPen(QColor(60, 70, 82, 150), std::max(0.5, 7 * k), Qt::SolidLine, Qt::RoundCap));
    for (const double u : {-0.6, -0.2, 0.2, 0.6}) {
        const QPointF from = m_rimCentre + QPointF(u * kHalfWidth * k, 0);
        const QPointF to = m_rimCentre + QPointF(u * kHalfWidth * kBottomScale * k, kDepth * k);
        // The front surface at share u sits this far below the centre line: for u = 0.6 the root
        // is 0.8, giving 28.16 k.
        const double bulge = std::sqrt(1 - u * u) * kHalfDepth * kViewTilt * k;
        painter.drawLine(from + QPointF(0, bulge + 14 * k), to + QPointF(0, kBottomScale * bulge - 10 * k));
    }
    painter.restore();

    fillLitFromLeft(painter, m_rim,
                    {{0.0, QColor(120, 132, 144)}, {0.3, QColor(222, 230, 236)}, {1.0, QColor(104, 116, 128)}});

    // The outline stays inside the silhouette: the opaque area is the mask.
    painter.save();
    painter.setClipPath(m_silhouette);
    // The clip removes the stroke's outer half, so about half the pen's width shows.
    painter.strokePath(m_silhouette, QPen(QColor(38, 44, 52), std::max(1.2, 10 * k)));
    painter.strokePath(m_opening, QPen(QColor(38, 44, 52, 180), std::max(0.4, 3 * k)));
    painter.restore();
}
