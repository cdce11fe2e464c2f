// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QRectF>

class QPainterPath;

class BinGeometry;
class QPainter;

// The bin icon's artwork: the geometry's pail painted as brushed metal lit
// from the left, in two layers so the arm can show between them. An empty
// geometry paints nothing. Paints on the calling thread's painter.
class BinPainting
{
public:
    // The geometry must outlive the painting. With artwork (the picture the
    // geometry took with useArtwork), that picture is painted in its place:
    // its opening as the inside, the rest as the wall.
    explicit BinPainting(const BinGeometry &geometry, const QImage &artwork = QImage());

    // A soft shadow on the desktop under the bin, away from the light; it
    // lies within shadowRect(), below the silhouette and around its foot.
    void paintShadow(QPainter &painter) const;
    QRectF shadowRect() const;
    // The inside seen through the opening; painted before anything that may
    // show inside the bin.
    void paintInside(QPainter &painter) const;
    // Wall and rim, the rim's front lip catching the light; painted over the
    // inside.
    void paintWall(QPainter &painter) const;

private:
    // Paints the part of the artwork inside part; false without artwork.
    bool paintArtwork(QPainter &painter, const QPainterPath &part) const;

    const BinGeometry &m_geometry;
    QImage m_artwork;
};
