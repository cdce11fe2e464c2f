#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

#include <array>

class BinGeometry;
class QPainter;
class TentacleChain;

// Draws a tentacle arm over the bin artwork: a tube along the projected
// joints that tapers to the tip, shaded by the light falling on its frame
// normals, with a row of suckers on the side opposite the normal.
//
// The arm is painted in two passes around the bin's wall: paintBehindWall
// draws the stretches inside the bin's body where the wall does not cover
// them (seen through the opening), paintInFront draws the stretches outside
// the body over the wall. Both paint
// frame pixels at the painter's origin.
class TentacleDrawing
{
public:
    // Paints into frames of frameSize pixels.
    TentacleDrawing(const BinGeometry &geometry, const QSize &frameSize);

    // opacity above 1 counts as 1; at 0 or below, or not a number, nothing
    // is painted. A stretch whose working image cannot be allocated is left out.
    void paintBehindWall(QPainter &painter, const TentacleChain &arm, float opacity) const;
    void paintInFront(QPainter &painter, const TentacleChain &arm, float opacity) const;

private:
    struct Pose;
    Pose pose(const TentacleChain &arm) const;
    // The segments with an end inside the bin's body, or those wholly outside it.
    enum class Stretch { Inside, Outside };
    void paintSegments(QPainter &painter, const Pose &pose, Stretch stretch) const;
    // A transparent frame with the segments on it.
    QImage layer(const Pose &pose, Stretch stretch) const;

    const BinGeometry &m_geometry;
    QSize m_frameSize;
    QImage m_wallCut; // what the wall covers, as coverage
    QRect m_wallBox;
};
