// SPDX-License-Identifier: GPL-3.0-or-later
#include "bin_painting.h"

#include <bin_geometry.h>

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace {

void fillLitFromLeft(QPainter &painter, const QPainterPath &path, const QGradientStops &stops)
{
    const QRectF box = path.boundingRect();
    QLinearGradient shade(box.topLeft(), box.topRight());
    shade.setStops(stops);
    painter.fillPath(path, shade);
}

// The shadow's half-axes as shares of the bin's bottom ones, its shift to
// the right (away from the light) as a share of its width, and its darkness.
constexpr double kShadowWidth = 1.45;
constexpr double kShadowHeight = 2.2;
constexpr double kShadowShift = 0.06;
constexpr int kShadowAlpha = 110;

} // namespace

BinPainting::BinPainting(const BinGeometry &geometry, const QImage &artwork)
    : m_geometry(geometry)
    , m_artwork(artwork)
{}

bool BinPainting::paintArtwork(QPainter &painter, const QPainterPath &part) const
{
    if (m_artwork.isNull() || m_geometry.artworkRect().isEmpty())
        return false;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setClipPath(part, Qt::IntersectClip);
    painter.drawImage(m_geometry.artworkRect(), m_artwork);
    painter.restore();
    return true;
}

QRectF BinPainting::shadowRect() const
{
    const double k = m_geometry.modelScale();
    if (k <= 0)
        return {};
    const BinBody &body = BinGeometry::kBody;
    const double rx = kShadowWidth * body.halfWidth * body.bottomScale * k;
    const double ry = kShadowHeight * body.halfDepth * body.bottomScale * BinGeometry::kViewTilt
        * k;
    const QPointF foot = m_geometry.rimCentre()
        + QPointF(kShadowShift * 2 * rx, body.depth * k + 0.35 * ry);
    return QRectF(foot - QPointF(rx, ry), QSizeF(2 * rx, 2 * ry));
}

void BinPainting::paintShadow(QPainter &painter) const
{
    const QRectF box = shadowRect();
    if (box.isEmpty())
        return;
    painter.save();
    // A round gradient squashed to the ellipse.
    painter.translate(box.center());
    painter.scale(1, box.height() / box.width());
    QRadialGradient shade(QPointF(0, 0), box.width() / 2);
    shade.setColorAt(0, QColor(0, 0, 0, kShadowAlpha));
    shade.setColorAt(0.55, QColor(0, 0, 0, kShadowAlpha * 2 / 3));
    shade.setColorAt(1, QColor(0, 0, 0, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(shade);
    painter.drawEllipse(QPointF(0, 0), box.width() / 2, box.width() / 2);
    painter.restore();
}

void BinPainting::paintInside(QPainter &painter) const
{
    if (m_geometry.modelScale() <= 0
        || paintArtwork(painter, m_geometry.silhouette().subtracted(m_geometry.occluder())))
        return;
    // A dark base under the whole artwork keeps the seams between its parts
    // from letting the background through.
    painter.fillPath(m_geometry.silhouette(), QColor(38, 44, 52));
    const QRectF box = m_geometry.opening().boundingRect();
    QLinearGradient shade(box.topLeft(), box.bottomLeft());
    shade.setColorAt(0, QColor(18, 22, 28));
    shade.setColorAt(1, QColor(52, 60, 70));
    painter.fillPath(m_geometry.opening(), shade);
}

void BinPainting::paintWall(QPainter &painter) const
{
    if (m_geometry.modelScale() <= 0 || paintArtwork(painter, m_geometry.occluder()))
        return;
    const double k = m_geometry.modelScale();
    const QPointF rimCentre = m_geometry.rimCentre();
    const BinBody &body = BinGeometry::kBody;
    const double tilt = BinGeometry::kViewTilt;
    // Lit from the left, like brushed metal round a body.
    fillLitFromLeft(painter, m_geometry.wall(),
                    {{0.0, QColor(88, 100, 112)},
                     {0.28, QColor(176, 188, 198)},
                     {0.45, QColor(140, 153, 165)},
                     {1.0, QColor(70, 80, 92)}});

    // Ribs follow the taper, so they read as a round body.
    painter.save();
    painter.setClipPath(m_geometry.wall());
    painter.setPen(
        QPen(QColor(60, 70, 82, 150), std::max(0.5, 7 * k), Qt::SolidLine, Qt::RoundCap));
    for (const double u : {-0.6, -0.2, 0.2, 0.6}) {
        const QPointF from = rimCentre + QPointF(u * body.halfWidth * k, 0);
        const QPointF to = rimCentre
            + QPointF(u * body.halfWidth * body.bottomScale * k, body.depth * k);
        const double bulge = std::sqrt(1 - u * u) * body.halfDepth * tilt * k;
        painter.drawLine(from + QPointF(0, bulge + 14 * k),
                         to + QPointF(0, body.bottomScale * bulge - 10 * k));
    }
    painter.restore();

    fillLitFromLeft(
        painter, m_geometry.rim(),
        {{0.0, QColor(120, 132, 144)}, {0.3, QColor(222, 230, 236)}, {1.0, QColor(104, 116, 128)}});

    // The front of the lip catches the light from the upper left.
    painter.save();
    painter.setClipPath(m_geometry.rim());
    // Halfway between the outer edge and the opening.
    const QRectF lip = m_geometry.rim().boundingRect();
    const QRectF opening = m_geometry.opening().boundingRect();
    const QRectF lipEdge((lip.topLeft() + opening.topLeft()) / 2,
                         (lip.bottomRight() + opening.bottomRight()) / 2);
    QLinearGradient glint(lip.topLeft(), lip.topRight());
    glint.setColorAt(0, QColor(255, 255, 255, 0));
    glint.setColorAt(0.3, QColor(255, 255, 255, 210));
    glint.setColorAt(0.7, QColor(255, 255, 255, 60));
    glint.setColorAt(1, QColor(255, 255, 255, 0));
    QPainterPath front;
    front.arcMoveTo(lipEdge, 200);
    front.arcTo(lipEdge, 200, 140);
    painter.strokePath(front,
                       QPen(QBrush(glint), std::max(0.6, 4 * k), Qt::SolidLine, Qt::RoundCap));
    painter.restore();

    // The outline stays inside the silhouette: the opaque area is the mask.
    painter.save();
    painter.setClipPath(m_geometry.silhouette());
    painter.strokePath(m_geometry.silhouette(), QPen(QColor(38, 44, 52), std::max(1.2, 10 * k)));
    painter.strokePath(m_geometry.opening(), QPen(QColor(38, 44, 52, 180), std::max(0.4, 3 * k)));
    painter.restore();
}
