// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "drawn_motion.h"
#include "pixel_canvas.h"

#include <tentacle_chain.h>

#include <QPointF>
#include <QRect>

#include <array>
#include <vector>

class BinGeometry;

// Draws a tentacle arm over the bin: a round tube along a smooth curve
// through the projected joints, tapering evenly from root to tip (and on
// small icons no thinner than a floor that tapers too), shaded by
// the light falling on its frame normals, with a row of suckers on the side
// opposite the normal.
//
// The arm is drawn in two passes around the bin's wall: the stretch inside
// the bin's body, seen through the opening where the wall does not cover it,
// and the stretch outside the body, over the wall. prepare() lays a frame's
// arm out; the passes then paint any part of it, in device pixels at the
// given ratio to frame pixels, and give the same pixels however the frame is
// cut into parts. An arm laid out as the one before it, bit for bit, keeps
// the layout and the work done for its passes. All on the calling thread;
// once the working buffers have grown to the arm's size a frame allocates
// nothing.
class TentacleDrawing
{
public:
    // The geometry must outlive the drawing.
    TentacleDrawing(const BinGeometry &geometry, double devicePixelRatio);

    // Lays out the arm at opacity (above 1 counts as 1; at 0 or below, or not
    // a number, nothing is drawn). An arm with a joint that is not finite is
    // not drawn either.
    void prepare(const TentacleChain &arm, float opacity);
    // Nothing to draw.
    void clear();

    // How far, in device pixels, a point of the arm's surface may move from
    // the arm of jointsBefore and normalsBefore to the arm of joints and
    // normals: the farthest joint's travel on the screen plus the turn of its
    // normal at the root's radius, a bound rather than an exact figure.
    // kSuddenMotion when a joint or a normal is not finite.
    double motion(const TentacleChain::Joints &jointsBefore,
                  const TentacleChain::Joints &normalsBefore, const TentacleChain::Joints &joints,
                  const TentacleChain::Joints &normals) const;

    // The device pixels each pass may paint; empty when it paints nothing.
    QRect behindWallBox() const { return m_passes[Inside].box; }
    QRect inFrontBox() const { return m_passes[Outside].box; }

    // The stretch inside the body, with what the wall covers (coverage
    // 0..255 per device pixel of wallCover) kept clear; nothing without a
    // wall cover (one that could not be allocated).
    void paintBehindWall(const PixelCanvas &canvas, const PlacedImage &wallCover) const;
    // The stretch outside the body.
    void paintInFront(const PixelCanvas &canvas) const;

private:
    enum Stretch { Inside = 0, Outside = 1 };
    // Whole device pixels from left to right and top to bottom, inclusive;
    // cheaper to grow and cut than a QRect.
    struct PixelBox
    {
        int left, top, right, bottom;
    };
    // One short piece of the tube: a cone from a to a + d, with the shading
    // of both ends, in the terms the per-pixel work uses.
    struct Piece
    {
        float ax, ay, dx, dy;
        float alongScale; // 1 / |d|^2; 0 for a piece of no length
        float sideLength; // |d|, at least a hair
        float radiusA, radiusRise;
        float litA, litRise;     // 0..1, how much light falls on it
        float sheenA, sheenRise; // where the sheen runs, across the tube, -1..1
        bool startsArm, endsArm; // only the arm's own ends are outlined round
        PixelBox box;            // every pixel the piece can reach
    };
    struct Sucker
    {
        QPointF centre;
        float radius, squash, facing;
        float cosTurn, sinTurn;
        PixelBox box; // every pixel the cup can reach
    };
    struct Pass
    {
        std::vector<Piece> pieces;
        std::vector<Sucker> suckers;
        QRect box;
    };
    // The columns of one row of a pass's box that some piece reaches; empty
    // when last < first.
    struct Span
    {
        int first, last;
    };
    // The nearest piece to each pixel that a piece reaches, worked out once a
    // frame on the first paint of the pass: each piece stamps its distance
    // over its own box where it is nearer than what was stamped before, and
    // only the rows' reached columns are cleared and painted, so the work
    // follows the arm rather than the pass's whole box. The shading of a
    // pixel is worked out from its piece where the tube shows.
    struct Field
    {
        std::vector<Span> rows; // per row of the pass's box
        // Per pixel of the box: from the tube's surface, negative inside.
        std::vector<float> surface;
        std::vector<int> piece; // which piece stamped it, per pixel
        // Per column of the piece being stamped: its centre's offset from the
        // piece's start, and that offset times the piece's run.
        std::vector<float> columnFromX, columnDot;
        bool ready = false;
    };

    void layOut(const TentacleChain &arm);
    void findNearest(Stretch stretch) const;
    static void stampPiece(Field &field, size_t stride, const QRect &box, const Piece &piece,
                           int index);
    void paintPass(const PixelCanvas &canvas, Stretch stretch, const PlacedImage *wallCover) const;
    void paintTube(const PixelCanvas &canvas, const Pass &pass, const QRect &area,
                   const PlacedImage *wallCover) const;
    // A row of the canvas and of the field, both indexed by the canvas's
    // columns.
    struct TubeRow
    {
        QRgb *target;
        const float *surface;
        float py; // the row's centre
        float opacity;
    };
    // The pixels first..last of the row, all of one piece, with what the
    // wall's cover (by column, or none) leaves of them.
    template <bool RoundEnds>
    static void shadePixels(const TubeRow &row, const Piece &piece, int first, int last,
                            const uchar *cover);
    void paintSuckers(const PixelCanvas &canvas, const Pass &pass, const QRect &area,
                      const PlacedImage *wallCover) const;

    const BinGeometry &m_geometry;
    double m_ratio;
    float m_opacity = 0;
    // What the passes were laid out from, while they hold it.
    bool m_laidOut = false;
    TentacleChain::Joints m_joints, m_normals;
    std::array<Pass, 2> m_passes;
    mutable std::array<Field, 2> m_fields;
};
