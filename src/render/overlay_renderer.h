#pragma once

#include "bin_artwork.h"
#include "ooze_coating.h"
#include "overlay_frame.h"
#include "tentacle_drawing.h"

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
    QRectF binRect() const { return m_artwork.binRect(); }
    const BinArtwork &artwork() const { return m_artwork; }

    // A new transparent image of frameSize() with the frame painted on it; a
    // null image when it or the bin's images could not be allocated.
    QImage render(const OverlayFrame &frame) const;
    // Paints the frame at the painter's origin, in frame pixels.
    void paint(QPainter &painter, const OverlayFrame &frame) const;

private:
    void paintFlies(QPainter &painter, const OverlayFrame &frame, bool front) const;

    int m_iconSide;
    QSize m_frameSize;
    BinArtwork m_artwork;
    OozeCoating m_coating;
    TentacleDrawing m_tentacle;
    QImage m_binInside;
    QImage m_binWall;
    QRegion m_silhouettePixels;
};
