#pragma once

#include "ooze_coating.h"
#include "tentacle_drawing.h"

#include <bin_geometry.h>
#include <overlay_frame.h>

#include <QImage>
#include <QRectF>
#include <QRegion>
#include <QSize>

// Paints frames of the overlay for a bin icon of a given side: the bin's
// artwork, the ooze coating over it, the tentacle rising out of it and the
// flies around it, antialiased on a transparent background.
//
// The frame leaves the room around the bin that the swarm and the drips may
// use, and every size follows the icon's side.
class OverlayRenderer
{
public:
    // Sides below 1 count as 1.
    explicit OverlayRenderer(int iconSide);
    OverlayRenderer(const OverlayRenderer &) = delete;
    OverlayRenderer &operator=(const OverlayRenderer &) = delete;

    // The frameSize() of a renderer for iconSide, without making one.
    static QSize frameSizeFor(int iconSide);

    int iconSide() const { return m_iconSide; }
    QSize frameSize() const { return m_frameSize; }
    // Where the bin icon lies in the frame: width the icon's side, height 0.7 of it.
    QRectF binRect() const { return m_geometry.binRect(); }
    // The bin laid out in the frame; a scene drawn by this renderer runs on it.
    const BinGeometry &geometry() const { return m_geometry; }

    // A new transparent image of frameSize() with the frame painted on it; a
    // null image when it or the bin's images could not be allocated.
    QImage render(const OverlayFrame &frame) const;
    // Paints the frame at the painter's origin, in frame pixels.
    void paint(QPainter &painter, const OverlayFrame &frame) const;

private:
    // Flies behind the bin are painted first, those in front of it or on it last.
    enum class FlyLayer { BehindBin, OverBin };
    void paintFlies(QPainter &painter, const OverlayFrame &frame, FlyLayer layer) const;

    int m_iconSide;
    QSize m_frameSize;
    BinGeometry m_geometry;
    OozeCoating m_coating;
    TentacleDrawing m_tentacle;
    QImage m_binInside;
    QImage m_binWall;
    QRegion m_silhouettePixels;
};
