// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "drawn_motion.h"
#include "pixel_canvas.h"

#include <QRect>

struct Fly;

// How one fly looks: a dark body turned to its heading with a glint of light
// on its back, a head with red eyes, wings that beat with its animation phase
// and flash as they catch the light while it flies and lie folded while it
// crawls, legs that step on icons large enough to show them, and a soft
// shadow on the bin under a crawling fly. Everything is faded by the fly's
// alpha and sized by flySize for the icon, in device pixels at the given
// ratio to frame pixels. Where flySize would draw a fly smaller than
// kSmallestFly device pixels (small icons), every fly is drawn as if that
// were its size, times its size factor, as a silhouette: body and wings
// with a darker edge, the body in a pale rim that sets it off against a
// dark desktop as the dark body does against a light one.
//
// A fly whose alpha is 0 or less or not a number, or whose position or
// heading is not finite, paints nothing and has an empty box; alpha above 1
// counts as 1.
class FlyDrawing
{
public:
    // The smallest a fly of size factor 1 is drawn, in device pixels.
    static constexpr double kSmallestFly = 5.5;

    FlyDrawing(double iconSide, double devicePixelRatio);

    // Whether the two flies paint the same pixels: equal, bit for bit, in
    // every field paint() reads.
    static bool paintsAlike(const Fly &a, const Fly &b);
    // The device pixels the fly may paint.
    QRect box(const Fly &fly) const;
    // How far, in device pixels, the farthest of the fly's body ends, wing
    // tips and leg tips moved from before to after. kSuddenMotion when the change
    // is not a motion: a fly that only one of them paints, a fade, a change
    // of size or between flying and crawling.
    double motion(const Fly &before, const Fly &after) const;
    // Paints the fly onto the canvas. With a mask (one byte per device pixel
    // of maskArea, non-zero on the bin) only pixels on the mask are painted.
    void paint(const PixelCanvas &canvas, const Fly &fly, const uchar *mask = nullptr,
               const QRect &maskArea = {}) const;

private:
    // The fly's size in device pixels as drawn.
    double drawnSize(const Fly &fly) const;

    // The size of a fly of size factor 1, kept: its power costs per call.
    // A fly's size is this times its factor, as flySize works it out.
    double m_unitSize;
    double m_ratio;
    bool m_small; // flies are drawn at kSmallestFly, as silhouettes
};
