// SPDX-License-Identifier: GPL-3.0-or-later
#include "bin_painting.h"

#include <bin_geometry.h>

#include <QLinearGradient>
#include <QPainter>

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

} // namespace

BinPainting::BinPainting(const BinGeometry &geometry)
    : m_geometry(geometry)
{
}

void BinPainting::paintInside(QPainter &painter) const
{
    if (m_geometry.modelScale() <= 0)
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
    if (m_geometry.modelScale() <= 0)
        return;
    const double k = m_geometry.modelScale();
    const QPointF rimCentre = m_geometry.rimCentre();
    const BinBody &body = BinGeometry::kBody;
    const double tilt = BinGeometry::kViewTilt;
    // Lit from the left, like brushed metal round a body.
    fillLitFromLeft(painter, m_geometry.wall(),
                    {{0.0, QColor(88, 100, 112)}, {0.28, QColor(176, 188, 198)}, {0.45, QColor(140, 153, 165)},
                     {1.0, QColor(70, 80, 92)}});

    // Ribs follow the taper, so they read as a round body.
    painter.save();
    painter.setClipPath(m_geometry.wall());
    painter.setPen(QPen(QColor(60, 70, 82, 150), std::max(0.5, 7 * k), Qt::SolidLine, Qt::RoundCap));
    for (const double u : {-0.6, -0.2, 0.2, 0.6}) {
        const QPointF from = rimCentre + QPointF(u * body.halfWidth * k, 0);
        const QPointF to = rimCentre + QPointF(u * body.halfWidth * body.bottomScale * k, body.depth * k);
        const double bulge = std::sqrt(1 - u * u) * body.halfDepth * tilt * k;
        painter.drawLine(from + QPointF(0, bulge + 14 * k), to + QPointF(0, body.bottomScale * bulge - 10 * k));
    }
    painter.restore();

    fillLitFromLeft(painter, m_geometry.rim(),
                    {{0.0, QColor(120, 132, 144)}, {0.3, QColor(222, 230, 236)}, {1.0, QColor(104, 116, 128)}});

    // The outline stays inside the silhouette: the opaque area is the mask.
    painter.save();
    painter.setClipPath(m_geometry.silhouette());
    painter.strokePath(m_geometry.silhouette(), QPen(QColor(38, 44, 52), std::max(1.2, 10 * k)));
    painter.strokePath(m_geometry.opening(), QPen(QColor(38, 44, 52, 180), std::max(0.4, 3 * k)));
    painter.restore();
}
