// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "drawn_motion.h"
#include "pixel_canvas.h"

#include <QRect>

#include <array>
#include <limits>
#include <vector>

class BinGeometry;

// The slime drawn for an ooze coating: a layer inside the bin's silhouette
// whose reach from the outline grows with the coating level, read from the
// silhouette's signed distance field, and drips that hang from the bottom
// rim, swell, stretch and let go of drops that fall and vanish before the
// room below the bin ends. How many drips there are, where, how thick and
// how fast follows the seed, so equal seeds draw equal drips.
//
// prepare() works a frame out; paint() then draws any part of it, in device
// pixels at the given ratio to frame pixels, and gives the same pixels
// however the frame is cut into parts. All on the calling thread; a frame
// allocates nothing.
class OozeCoating
{
public:
    // Samples the distance field of the geometry's silhouette once. An empty
    // geometry, or one too large to allocate its images for, gives a coating
    // that paints nothing. The geometry must outlive the coating.
    OozeCoating(const BinGeometry &geometry, double iconSide, double devicePixelRatio,
                quint32 seed);

    // The frame at level (above 1 counts as 1; nothing at an empty level or
    // one that is not a number) and clock (seconds; drives the ripple, in
    // steps, and the drips; not finite counts as 0). With dripsHeld each drip
    // hangs still at a length of its own and lets no drop go, whatever the
    // clock: a coating posed at rest.
    void prepare(float level, float clock, bool dripsHeld = false);

    // What decides the prepared layer's pixels: frames of equal looks paint
    // the same layer, so a layer painted once may be kept until it changes.
    struct LayerLook
    {
        bool showing = false;
        float reach = 0;       // device pixels
        float rippleClock = 0; // seconds, in whole steps of the ripple

        bool operator==(const LayerLook &other) const
        {
            return showing == other.showing && reach == other.reach
                && rippleClock == other.rippleClock;
        }
    };
    LayerLook layerLook() const { return {m_showing, m_reach, m_rippleClock}; }

    // The device pixels the prepared frame paints: the layer, and each drip
    // with its falling drop. Empty boxes for what does not show.
    QRect layerBox() const { return m_showing ? m_area : QRect(); }
    static constexpr int kMostDrips = 5;
    const std::array<QRect, kMostDrips> &dripBoxes() const { return m_dripBoxes; }
    // How far, in device pixels, the prepared drips' edges moved from those
    // of the frame prepared before: the farthest change of a drip's place,
    // width, bulb, length or falling drop. kSuddenMotion where the drips or a
    // drop appear, go or fade.
    double dripMotion() const { return m_dripMotion; }

    // Paints the prepared frame's layer and drips, or either alone: the
    // layer lies under whatever lies over the bin, the drips over it.
    void paint(const PixelCanvas &canvas) const;
    void paintLayer(const PixelCanvas &canvas) const;
    void paintDrips(const PixelCanvas &canvas) const;

    // How far down a drip or drop may paint, in frame pixels: the bin
    // rectangle's bottom plus the room the overlay leaves below it.
    double dripFloor() const { return m_dripFloor; }

private:
    // A drip's nature, drawn once from the seed.
    struct Drip
    {
        float across;    // anchor on the bottom rim, -1..1 of its half width
        float thickness; // share of the nominal width
        float length;    // share of the nominal length
        float period;    // seconds of one swell, stretch and fall
        float offset;    // phase offset, share of the period
    };
    // A drip's shape in one frame, in device pixels.
    struct DripShape
    {
        float x, top;      // where it hangs from
        float width;       // at the top
        float neck;        // at the bulb
        float bulbY, bulb; // the bulb's centre and radius
        float dropY, drop; // the falling drop's centre and radius; 0 when none
        float dropAlpha;
        float tip; // lowest point, for the shading
    };

    // m_ripple turned to m_rippleClock.
    void turnRipple();
    // m_layer laid for the prepared look.
    void layLayer();
    void paintDrip(const PixelCanvas &canvas, const DripShape &drip) const;
    static double motionBetween(const DripShape &before, const DripShape &after);
    DripShape shapeOf(const Drip &drip, float level, float clock, bool held) const;

    const BinGeometry &m_geometry;
    double m_iconSide = 0;
    double m_ratio = 1;
    quint32 m_seed = 0;
    QRect m_area; // device pixels the layer may cover
    // Per pixel of m_area, row by row, and a few zeros past the end, so that
    // the layer may read whole groups of pixels.
    std::vector<float> m_depth;    // device pixels inside the outline
    std::vector<float> m_coverage; // antialiased silhouette coverage, 0..255
    // The runs of columns the layer may reach, row by row, and per row of
    // m_area where its runs start in m_runs (one more entry at the end).
    struct Run
    {
        int from, to;
        size_t first; // where its pixels start in m_layer
    };
    std::vector<Run> m_runs;
    std::vector<int> m_rowRuns;
    // One wave of the ripple at clock 0, per column (and a few past the
    // last, as for m_depth) or row, turned to the clock's phase each frame.
    struct Wave
    {
        std::vector<float> sines, cosines;
    };
    enum { SlowAcross, FastAcross, SlowDown, FastDown, kWaves };
    std::array<Wave, kWaves> m_waves;
    double m_fullReach = 0; // device pixels: the reach of a full coating from the outline
    double m_dripFloor = 0; // frame pixels
    std::vector<Drip> m_drips;

    // The prepared frame.
    bool m_showing = false;
    float m_reach = 0;
    float m_rippleClock = 0;
    float m_unit = 1;
    std::array<std::vector<float>, kWaves> m_ripple;            // the waves at m_turnedTo
    float m_turnedTo = std::numeric_limits<float>::quiet_NaN(); // none yet
    // The prepared layer's premultiplied pixels, run by run, and a few past
    // the end; and the look they show.
    std::vector<QRgb> m_layer;
    LayerLook m_laidLook;
    std::array<DripShape, kMostDrips> m_shapes{};
    std::array<QRect, kMostDrips> m_dripBoxes{};
    double m_dripMotion = 0;
};
