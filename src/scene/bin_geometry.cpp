// SPDX-License-Identifier: GPL-3.0-or-later
#include "bin_geometry.h"

#include <algorithm>
#include <cmath>

namespace {

// Rim lip beyond the wall, in model units.
constexpr double kLip = 10.0;
// Share of the rectangle the pail may fill.
constexpr double kFillShare = 0.9;

QPainterPath ellipsePath(const QPointF &centre, double rx, double ry)
{
    QPainterPath path;
    path.addEllipse(centre, rx, ry);
    return path;
}

// Pixels of a bin's picture at least this opaque are the bin.
constexpr int kArtworkMinAlpha = 128;

} // namespace

BinGeometry::BinGeometry(const QRectF &binRect) : m_binRect(binRect)
{
    // Returning here leaves m_scale at 0, which useArtwork, bottomAt and unproject test before
    // they divide by it or rely on the pail's outline.
    if (binRect.isEmpty())
        return;

    // Extents from the rim's centre in model units: up to the back of the outer lip, down to the
    // front of the bottom's ellipse. Depth counts only by its tilted share, so the lip's 10 units
    // add 3.2 above but a full 10 on each side.
    const double above = (kBody.halfDepth + kLip) * kViewTilt;
    const double below = kBody.depth + kBody.halfDepth * kBody.bottomScale * kViewTilt;
    const double halfSpan = kBody.halfWidth + kLip;
    // The tighter of height and width sets the one scale, so the pail keeps its proportions and
    // leaves at least 5% of the rectangle free at each edge.
    m_scale = std::min(kFillShare * binRect.height() / (above + below),
                       kFillShare * binRect.width() / (2 * halfSpan));
    const double k = m_scale;
    const double top = binRect.center().y() - 0.5 * (above + below) * k;
    m_rimCentre = QPointF(binRect.center().x(), top + above * k);

    const QPointF bottomCentre = m_rimCentre + QPointF(0, kBody.depth * k);
    const double bottomRx = kBody.halfWidth * kBody.bottomScale * k;
    const double bottomRy = kBody.halfDepth * kBody.bottomScale * kViewTilt * k;

    QPainterPath body;
    body.moveTo(m_rimCentre + QPointF(-kBody.halfWidth * k, 0));
    body.lineTo(m_rimCentre + QPointF(kBody.halfWidth * k, 0));
    body.lineTo(bottomCentre + QPointF(bottomRx, 0));
    body.lineTo(bottomCentre + QPointF(-bottomRx, 0));
    body.closeSubpath();
    // The ellipse rounds the trapezoid's flat base into the front arc that bottomAt computes.
    body = body.united(ellipsePath(bottomCentre, bottomRx, bottomRy));

    m_opening = ellipsePath(m_rimCentre, kBody.halfWidth * k, kBody.halfDepth * kViewTilt * k);
    const QPainterPath outerRim = ellipsePath(m_rimCentre, halfSpan * k,
                                              (kBody.halfDepth + kLip) * kViewTilt * k);
    m_rim = outerRim.subtracted(m_opening);
    // The outer rim is cut away too, not just the opening, so wall and rim never overlap.
    m_wall = body.subtracted(outerRim);
    m_silhouette = body.united(outerRim).simplified();
    m_occluder = m_silhouette.subtracted(m_opening);
}

void BinGeometry::useArtwork(const QImage &artwork)
{
    if (m_scale <= 0 || artwork.isNull())
        return;
    const QImage alpha = artwork.convertToFormat(QImage::Format_Alpha8);
    QRect opaque;
    for (int y = 0; y < alpha.height(); ++y)
        for (int x = 0; x < alpha.width(); ++x)
            if (alpha.constScanLine(y)[x] >= kArtworkMinAlpha)
                opaque |= QRect(x, y, 1, 1);
    if (opaque.isEmpty())
        return;

    // The picture's opaque box takes the pail's place.
    const QRectF box = m_silhouette.boundingRect();
    const double fit = std::min(box.width() / opaque.width(), box.height() / opaque.height());
    // Solves for the picture's corner that puts the opaque part, not the whole picture, in place:
    // with opaque columns 10 to 49 and a fit of 2, the corner lies 60 left of the box's centre.
    const QPointF origin(box.center().x() - (opaque.left() + 0.5 * opaque.width()) * fit,
                         box.top() - opaque.top() * fit);
    m_artworkRect = QRectF(origin, QSizeF(alpha.size()) * fit);

    // Its opaque pixels at one cell per overlay pixel.
    const QRect cells = QRectF(origin + QPointF(opaque.topLeft()) * fit,
                               QSizeF(opaque.size()) * fit)
                            .toAlignedRect();
    // At least 1 x 1, because scaling to an empty size gives a null image.
    const QImage scaled = alpha.scaled(m_artworkRect.size().toSize().expandedTo(QSize(1, 1)),
                                       Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QPoint scaledOrigin = m_artworkRect.topLeft().toPoint();
    QPainterPath drawn;
    m_artworkColumns = cells;
    m_artworkBottoms.assign(size_t(cells.width()), 0);
    for (int y = cells.top(); y <= cells.bottom(); ++y) {
        const int row = y - scaledOrigin.y();
        // The cells are rounded outwards and the picture's origin to the nearest pixel, so the two
        // can disagree at the edges; cells outside the scaled picture are skipped.
        if (row < 0 || row >= scaled.height())
            continue;
        const uchar *line = scaled.constScanLine(row);
        for (int x = cells.left(); x <= cells.right(); ++x) {
            const int column = x - scaledOrigin.x();
            if (column < 0 || column >= scaled.width() || line[column] < kArtworkMinAlpha)
                continue;
            // Joins a run of opaque pixels into one rectangle, which keeps the path small: a run
            // from 3 to 7 becomes x = 3, width 5. x stops on the run's last pixel and the loop
            // steps past it.
            const int start = x;
            while (x + 1 <= cells.right() && x + 1 - scaledOrigin.x() < scaled.width()
                   && line[x + 1 - scaledOrigin.x()] >= kArtworkMinAlpha)
                ++x;
            drawn.addRect(start, y, x + 1 - start, 1);
            // Rows run downwards, so the last write to a column is its lowest opaque pixel; y + 1
            // is that pixel's lower edge.
            for (int c = start; c <= x; ++c)
                m_artworkBottoms[size_t(c - cells.left())] = y + 1;
        }
    }
    if (drawn.isEmpty())
        return;
    m_silhouette = drawn.simplified();
    m_occluder = m_silhouette.subtracted(m_opening);
}

double BinGeometry::bottomAt(double x) const
{
    if (!m_artworkBottoms.empty()) {
        // Floored and range-checked as a double before the cast: x just left of the first column
        // gives -1, where plain truncation would give 0, and a huge x can't overflow the index.
        const double column = std::floor(x) - m_artworkColumns.left();
        const int bottom = column >= 0 && column < double(m_artworkBottoms.size())
            ? m_artworkBottoms[size_t(column)]
            : 0;
        return bottom > 0 ? bottom : m_binRect.bottom();
    }
    if (m_scale <= 0)
        return m_binRect.bottom();
    const double k = m_scale;
    const double rx = kBody.halfWidth * kBody.bottomScale * k;
    // Share of the bottom ellipse's half width, -1..1 across it. At 0.6 the arc hangs sqrt(1 -
    // 0.36) = 0.8 of ry below the bottom's centre; from 1 on there is no arc and the root would
    // turn negative.
    const double u = (x - m_rimCentre.x()) / rx;
    if (std::abs(u) >= 1)
        return m_binRect.bottom();
    const double ry = kBody.halfDepth * kBody.bottomScale * kViewTilt * k;
    return m_rimCentre.y() + kBody.depth * k + ry * std::sqrt(1 - u * u);
}

// Overlay y grows downwards, so height is subtracted, while points nearer the viewer land lower:
// 10 units of z count as 3.2 units down.
QPointF BinGeometry::project(const Vec3 &p) const
{
    const double k = m_scale;
    return {m_rimCentre.x() + p.x * k,
            m_rimCentre.y() - (p.y - kBody.top) * k + p.z * kViewTilt * k};
}

// Inverts project() with its z term dropped, as depth can't be recovered from a single pixel.
Vec3 BinGeometry::unproject(const QPointF &p) const
{
    if (m_scale <= 0)
        return {};
    return {float((p.x() - m_rimCentre.x()) / m_scale),
            float(kBody.top + (m_rimCentre.y() - p.y()) / m_scale), 0.0f};
}

Vec3 BinGeometry::towardsViewer()
{
    // Points along (0, tilt, 1) all project onto the same pixel.
    return Vec3{0.0f, float(kViewTilt), 1.0f}.normalized();
}

bool BinGeometry::isHidden(const Vec3 &p) const
{
    if (p.y >= kBody.top)
        return false;
    // 0 at the rim and 1 at the floor; clamped, so points below the floor are tested against the
    // floor's cross-section.
    const float depthShare = std::clamp((kBody.top - p.y) / kBody.depth, 0.0f, 1.0f);
    const float scale = 1 + (kBody.bottomScale - 1) * depthShare;
    const float u = p.x / (kBody.halfWidth * scale);
    if (std::abs(u) >= 1)
        return false;
    // The right side is the front wall's z at this height and x. There is no lower limit on z, so
    // points behind the body count as hidden too.
    return p.z < std::sqrt(1 - u * u) * kBody.halfDepth * scale;
}

QByteArray BinGeometry::silhouetteMask(const QRectF &area, int columns, int rows) const
{
    if (columns <= 0 || rows <= 0 || area.isEmpty())
        return {};
    QByteArray mask(qsizetype(columns) * rows, 0);
    const QRectF bounds = m_silhouette.boundingRect();
    for (int r = 0; r < rows; ++r) {
        // Samples cell centres: an area 100 high in 4 rows is tested at 12.5, 37.5, 62.5 and 87.5
        // from its top.
        const double y = area.top() + area.height() * (r + 0.5) / rows;
        // Cells start at 0, so rows clear of the outline can skip the costly path tests.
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
