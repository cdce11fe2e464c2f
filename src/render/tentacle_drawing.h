#pragma once

#include <QColor>
#include <QPointF>

#include <array>

class BinArtwork;
class QPainter;
class TentacleChain;

// Draws a tentacle arm over the bin artwork: a tube along the projected
// joints that tapers to the tip, shaded by the light falling on its frame
// normals, with a row of suckers on the side opposite the normal.
//
// The arm is painted in two passes around the bin's wall: paintBehindWall
// draws all of it where the wall does not cover it, paintInFront draws again,
// over the wall, the stretches that lie outside the bin's body.
class TentacleDrawing
{
public:
    explicit TentacleDrawing(const BinArtwork &artwork);

    // opacity above 1 counts as 1; at 0 or below, or not a number, nothing
    // is painted.
    void paintBehindWall(QPainter &painter, const TentacleChain &arm, float opacity) const;
    void paintInFront(QPainter &painter, const TentacleChain &arm, float opacity) const;

private:
    struct Pose;
    Pose pose(const TentacleChain &arm) const;
    void paintSegments(QPainter &painter, const Pose &pose, bool frontOnly) const;
    void paintWithOpacity(QPainter &painter, const TentacleChain &arm, float opacity, bool frontOnly) const;

    const BinArtwork &m_artwork;
};
