// SPDX-License-Identifier: GPL-3.0-or-later
#include "fly_drawing.h"

#include <fly_sim.h>

#include <algorithm>
#include <cmath>

namespace {

struct Shade
{
    float red, green, blue, alpha;
};

constexpr Shade kBody{0.055f, 0.06f, 0.07f, 1.0f};
constexpr Shade kGlint{0.62f, 0.68f, 0.74f, 0.85f};
constexpr Shade kEye{0.55f, 0.1f, 0.08f, 1.0f};
constexpr Shade kWing{0.84f, 0.9f, 0.95f, 0.5f};
constexpr Shade kWingLit{1.0f, 1.0f, 1.0f, 0.85f};
constexpr Shade kWingVein{0.3f, 0.34f, 0.4f, 0.55f};
// Black, which paintShadow lays with blackOver.
constexpr Shade kShadow{0.0f, 0.0f, 0.0f, 0.32f};
// Below this length in device pixels legs and eyes would be noise.
constexpr double kDetailSize = 6.0;
// The light comes from the upper left of the screen, as on the bin.
constexpr float kLightX = -0.6f;
constexpr float kLightY = -0.8f;

// Everything one fly's pixels need, worked out once per fly.
struct FlyShape
{
    float size;
    float cosHeading, sinHeading;
    bool detailed;
    bool crawling;
    float fade;
    // Wings: each a half-axis pair round a centre, turned by its own angle.
    struct Wing
    {
        float centreU, centreV, cosTurn, sinTurn;
    } wings[2];
    float wingLength, wingWidth;
    Shade wing;
    // Legs: each from its root on the body's axis, (rootU, 0), along
    // (alongU, alongV) of length 1 for its length; legs[side][pair], side 0
    // the one of negative v.
    struct Leg
    {
        float rootU, alongU, alongV, length;
    } legs[2][3];
    float legWidth;
    // The glint on the back, towards the light.
    float glintU, glintV;
    // The solid colours, faded.
    QRgb shadow, legColour, eye;
    pixel::Ellipse shadowShape, abdomen, head, wingShape;
    // The width the shadow's edge fades over, and one over it.
    float shadowSoftness, shadowSharpness;
    // The shadow's centre: away from the light, a little below and right.
    float shadowU, shadowV;
};

Shade mix(const Shade &a, const Shade &b, float t)
{
    return {a.red + (b.red - a.red) * t, a.green + (b.green - a.green) * t,
            a.blue + (b.blue - a.blue) * t, a.alpha + (b.alpha - a.alpha) * t};
}

// The shade premultiplied at alpha 0..1, as pixel::premultiplied gives it:
// a shade's channels, and any mix of two shades, lie in 0..1, so that none
// needs clamping in the pixel loops.
QRgb premultiplied(const Shade &shade, float alpha)
{
    const float a = shade.alpha * alpha;
    auto channel = [&](float c) { return int(255.0f * a * c + 0.5f); };
    return qRgba(channel(shade.red), channel(shade.green), channel(shade.blue),
                 int(255.0f * a + 0.5f));
}

// The larger and the smaller of two numbers in the form x86's MAXPS and
// MINPS take, so that a pixel loop run four pixels at a time needs one
// instruction for each, where std::clamp and std::max become a compare and
// three instructions to select: where either is NaN, y.
float maxOf(float x, float y)
{
    return x > y ? x : y;
}

float minOf(float x, float y)
{
    return x < y ? x : y;
}

// v within 0..1; NaN gives 0.
float unitClamped(float v)
{
    return minOf(maxOf(v, 0.0f), 1.0f);
}

float cover(float distance)
{
    return unitClamped(0.5f - distance);
}

FlyShape shapeOf(const Fly &fly, double size, double ratio)
{
    FlyShape s{};
    s.size = float(size);
    s.cosHeading = std::cos(fly.heading);
    s.sinHeading = std::sin(fly.heading);
    s.detailed = size >= kDetailSize;
    s.crawling = fly.mode == Fly::Crawling;
    s.fade = std::min(1.0f, fly.alpha);

    const bool flying = fly.mode == Fly::Flying;
    // Flying wings sweep between nearly closed and wide open each beat and
    // flash when wide open, where they catch the light.
    const float open = flying ? 0.5f + 0.5f * std::sin(fly.animPhase) : 0.0f;
    const float spread = flying ? 0.35f + 0.9f * open : 0.22f;
    s.wingLength = float(flying ? 0.72 * size : 0.62 * size);
    s.wingWidth = float(0.17 * size);
    s.wing = flying ? mix(kWing, kWingLit, open * open) : kWing;
    for (int side = 0; side < 2; ++side) {
        const float turn = float(M_PI) + (side ? spread : -spread);
        const float c = std::cos(turn);
        const float n = std::sin(turn);
        s.wings[side] = {float(-0.05 * size) + c * 0.5f * s.wingLength, n * 0.5f * s.wingLength, c,
                         n};
    }

    const float step = s.crawling ? float(0.12 * size) * std::sin(fly.animPhase) : 0.0f;
    for (int pair = 0; pair < 3; ++pair) {
        const float u = float((0.22 - 0.22 * pair) * size);
        for (int side = 0; side < 2; ++side) {
            const float sign = side ? 1.0f : -1.0f;
            const float swing = (pair % 2 == 0 ? step : -step) * sign;
            const float du = swing + float((0.1 - 0.1 * pair) * size);
            const float dv = sign * float(0.38 * size);
            const float length = std::sqrt(du * du + dv * dv);
            s.legs[side][pair] = {u, du / length, dv / length, length};
        }
    }
    s.legWidth = float(std::max(0.4 * ratio, 0.05 * size));

    // The light's direction in the fly's own frame.
    const float lightU = kLightX * s.cosHeading + kLightY * s.sinHeading;
    const float lightV = -kLightX * s.sinHeading + kLightY * s.cosHeading;
    s.glintU = float(-0.08 * size) + lightU * float(0.12 * size);
    s.glintV = lightV * float(0.1 * size);
    s.shadowShape = pixel::Ellipse::of(float(0.5 * size), float(0.28 * size));
    const float soft = std::max(1.0f, float(0.3 * size));
    s.shadowSoftness = soft;
    s.shadowSharpness = 1 / soft;
    const float shadowX = float(-kLightX * 0.14 * size);
    const float shadowY = float(-kLightY * 0.14 * size);
    s.shadowU = shadowX * s.cosHeading + shadowY * s.sinHeading;
    s.shadowV = -shadowX * s.sinHeading + shadowY * s.cosHeading;
    s.abdomen = pixel::Ellipse::of(float(0.42 * size), float(0.22 * size));
    s.head = pixel::Ellipse::of(float(0.16 * size), float(0.17 * size));
    s.wingShape = pixel::Ellipse::of(0.5f * s.wingLength, s.wingWidth);
    s.shadow = premultiplied(kShadow, s.fade);
    s.legColour = premultiplied(kBody, s.fade);
    s.eye = premultiplied(kEye, s.fade);
    return s;
}

// Where one paint call may write, and how a device pixel maps into the
// fly's own frame: u along the heading, v across it.
struct Placement
{
    const PixelCanvas &canvas;
    QRect area;
    const uchar *mask;
    QRect maskArea;
    float x0, y0; // the fly's centre in device pixels
    float cosHeading, sinHeading;
};

// Where a part may cover: an oval, or a box, round (centreU, centreV) in
// the fly's frame, its axes turned by (cosTurn, sinTurn) from the fly's.
struct Outline
{
    enum Kind { Oval, Box } kind;
    float centreU, centreV;
    float halfAlong, halfAcross;
    float cosTurn = 1, sinTurn = 0;
};

// An outline laid on the device pixels: its centre as an offset from the
// fly's, its axis along in device pixels, and the rows it reaches.
struct Footprint
{
    Outline::Kind kind;
    float centreX, centreY;
    float alongX, alongY;
    float halfAlong, halfAcross;
    // An oval across a row at offset r from its centre is
    // dx^2 curvature + 2 dx r skew + r^2 stretch <= 1, dx from its centre.
    float curvature, skew, stretch;
    int top, bottom;
};

// Room left round an outline for rounding in the span and pixel arithmetic.
constexpr float kRoundingRoom = 0.25f;

// An oval's distance estimate falls short of the true distance away from
// its axes, so the pixels it covers, those estimated within margin of its
// edge, reach further past it: for the ovals of a fly less than 8 % further.
float coveredReach(float margin)
{
    return 1.1f * margin + kRoundingRoom;
}

// The largest integer not above x, for x well within int.
int floorOf(float x)
{
    const int i = int(x);
    return i - (float(i) > x);
}

Footprint footprintOf(const Placement &p, const Outline &o)
{
    Footprint f;
    f.kind = o.kind;
    f.alongX = p.cosHeading * o.cosTurn - p.sinHeading * o.sinTurn;
    f.alongY = p.sinHeading * o.cosTurn + p.cosHeading * o.sinTurn;
    f.centreX = o.centreU * p.cosHeading - o.centreV * p.sinHeading;
    f.centreY = o.centreU * p.sinHeading + o.centreV * p.cosHeading;
    f.halfAlong = o.halfAlong;
    f.halfAcross = o.halfAcross;
    const float alongSquared = 1 / (o.halfAlong * o.halfAlong);
    const float acrossSquared = 1 / (o.halfAcross * o.halfAcross);
    f.curvature = f.alongX * f.alongX * alongSquared + f.alongY * f.alongY * acrossSquared;
    f.skew = f.alongX * f.alongY * (alongSquared - acrossSquared);
    f.stretch = f.alongY * f.alongY * alongSquared + f.alongX * f.alongX * acrossSquared;
    const float halfHeight = o.kind == Outline::Oval
        ? std::sqrt(o.halfAlong * o.halfAlong * f.alongY * f.alongY
                    + o.halfAcross * o.halfAcross * f.alongX * f.alongX)
        : o.halfAlong * std::abs(f.alongY) + o.halfAcross * std::abs(f.alongX);
    const float top = std::max(float(p.area.top()), f.centreY - halfHeight + p.y0 - 0.5f);
    const float bottom = std::min(float(p.area.bottom()), f.centreY + halfHeight + p.y0 - 0.5f);
    f.top = -floorOf(-top);
    f.bottom = floorOf(bottom);
    return f;
}

// Narrows [low, high] to the offsets t at which coefficient * t lies within
// [from, to]: unchanged when the coefficient vanishes and the range holds 0,
// empty when it does not.
void narrow(float coefficient, float from, float to, float &low, float &high)
{
    if (std::abs(coefficient) < 1e-6f) {
        if (from > 0 || to < 0) {
            low = 1;
            high = 0;
        }
        return;
    }
    float a = from / coefficient;
    float b = to / coefficient;
    if (a > b)
        std::swap(a, b);
    low = std::max(low, a);
    high = std::min(high, b);
}

// The columns [left, right] of row y whose pixel centres lie in the
// footprint, within the placement's area; left > right when none.
[[gnu::always_inline]] inline void spanOf(const Placement &p, const Footprint &f, int y, int &left,
                                          int &right)
{
    left = 1;
    right = 0;
    if (y < f.top || y > f.bottom)
        return;
    const float r = float(y) + 0.5f - p.y0 - f.centreY;
    float low, high;
    if (f.kind == Outline::Oval) {
        const float half = f.skew * r;
        const float discriminant = half * half - f.curvature * (r * r * f.stretch - 1);
        if (discriminant < 0)
            return;
        const float root = std::sqrt(discriminant);
        low = (-half - root) / f.curvature;
        high = (-half + root) / f.curvature;
    } else {
        // Along is t alongX + r alongY, across is -t alongY + r alongX, with
        // t the offset from the centre along the row.
        low = -1e9f;
        high = 1e9f;
        narrow(f.alongX, -f.halfAlong - r * f.alongY, f.halfAlong - r * f.alongY, low, high);
        narrow(-f.alongY, -f.halfAcross - r * f.alongX, f.halfAcross - r * f.alongX, low, high);
        if (low > high)
            return;
    }
    const float origin = f.centreX + p.x0 - 0.5f;
    left = -floorOf(-std::max(float(p.area.left()), low + origin));
    right = floorOf(std::min(float(p.area.right()), high + origin));
}

// One row's columns [left, right] that a part may cover, with the mask's
// row when there is one.
struct Run
{
    QRgb *row;
    const uchar *maskRow;
    int left, right;
    float dy; // the row's offset from the fly's centre
};

// Calls paintRun(run) for each row of the placement's area that crosses one
// of the outlines, with the columns from the first to the last crossed.
template <size_t N, typename PaintRun>
void forEachRun(const Placement &p, const Outline (&outlines)[N], PaintRun &&paintRun)
{
    Footprint footprints[N];
    int top = p.area.bottom() + 1;
    int bottom = p.area.top() - 1;
    for (size_t i = 0; i < N; ++i) {
        footprints[i] = footprintOf(p, outlines[i]);
        top = std::min(top, footprints[i].top);
        bottom = std::max(bottom, footprints[i].bottom);
    }
    for (int y = top; y <= bottom; ++y) {
        int left = p.area.right() + 1;
        int right = p.area.left() - 1;
        for (const Footprint &footprint : footprints) {
            int spanLeft, spanRight;
            spanOf(p, footprint, y, spanLeft, spanRight);
            if (spanLeft <= spanRight) {
                left = std::min(left, spanLeft);
                right = std::max(right, spanRight);
            }
        }
        if (left > right)
            continue;
        const uchar *maskRow = p.mask
            ? p.mask + qsizetype(y - p.maskArea.top()) * p.maskArea.width() - p.maskArea.left()
            : nullptr;
        paintRun(Run{p.canvas.row(y), maskRow, left, right, float(y) + 0.5f - p.y0});
    }
}

// A pixel's place in the fly's frame.
struct Local
{
    float u, v;
};

Local localAt(const Placement &p, const Run &run, int x)
{
    const float dx = float(x) + 0.5f - p.x0;
    return {dx * p.cosHeading + run.dy * p.sinHeading, -dx * p.sinHeading + run.dy * p.cosHeading};
}

// The last column of the run before the body's axis crosses its row, left - 1
// when the whole run lies after it. The pixel's v, -dx sin + dy cos, is 0 where
// dx sin = dy cos, and falls along the row where sin > 0: then the columns
// before the axis are those of positive v.
int axisColumn(const Placement &p, const Run &run)
{
    const float crossing = p.x0 - 0.5f + run.dy * p.cosHeading / p.sinHeading;
    // A row along the axis, or nearly so, lies on one side of it: that of the
    // sign of dy cos.
    const bool allBefore = (p.sinHeading > 0) == (run.dy * p.cosHeading > 0);
    const float column = std::abs(p.sinHeading) > 1e-6f ? crossing
        : allBefore                                     ? float(run.right)
                                                        : float(run.left - 1);
    return floorOf(std::clamp(column, float(run.left - 1), float(run.right)));
}

// Paints each pixel x of the run with paintAt(x, onMask), onMask false off
// the mask. The pixel loops have no branches, so that the compiler runs
// them four pixels at a time: with and without a mask they are two loops.
template <typename PaintAt>
[[gnu::flatten]] void paintRun(const Run &run, PaintAt &&paintAt)
{
    // The pixels written could alias the run's ends, as far as the compiler
    // knows, unless the ends are copied.
    const int left = run.left;
    const int right = run.right;
    if (run.maskRow) {
        for (int x = left; x <= right; ++x)
            paintAt(x, run.maskRow[x] != 0);
    } else {
        for (int x = left; x <= right; ++x)
            paintAt(x, true);
    }
}

// A solid colour over the target at coverage 0..1; coverage 0 leaves the
// target as it is.
QRgb solidOver(QRgb colour, float coverage, QRgb target)
{
    return pixel::over(pixel::scaled(colour, uint(int(coverage * 255.0f + 0.5f))), target);
}

// The same for a black colour of alpha 0..255, as solidOver gives it
// without scaling the three channels that stay 0.
QRgb blackOver(uint alpha, float coverage, QRgb target)
{
    const uint t = alpha * uint(int(coverage * 255.0f + 0.5f));
    const uint scaledAlpha = (t + (t >> 8) + 0x80) >> 8;
    return (scaledAlpha << 24) + pixel::scaled(target, 255 - scaledAlpha);
}

// The same for a shade worked out for the pixel.
QRgb shadeOver(const Shade &shade, float coverage, QRgb target)
{
    return pixel::over(premultiplied(shade, coverage), target);
}

// Each part is painted over the pixels it may cover, in the order a fly is
// built up from the bin: shadow, legs, body, eyes, wings. Every pixel it
// covers comes out as if the fly were painted pixel by pixel, part after
// part; the legs alone are measured more cheaply, as paintLegs says.

void paintShadow(const Placement &p, const FlyShape &s)
{
    const float size = s.size;
    const float reach = coveredReach(0.5f * s.shadowSoftness);
    const Outline outlines[] = {{Outline::Oval, s.shadowU - 0.08f * size, s.shadowV,
                                 0.5f * size + reach, 0.28f * size + reach}};
    forEachRun(p, outlines, [&](const Run &run) {
        paintRun(run, [&](int x, bool onMask) {
            const Local at = localAt(p, run, x);
            const float d = s.shadowShape.distance(at.u - s.shadowU + 0.08f * size,
                                                   at.v - s.shadowV);
            const float coverage = unitClamped(0.5f - d * s.shadowSharpness);
            run.row[x] = blackOver(qAlpha(s.shadow), onMask ? coverage : 0.0f, run.row[x]);
        });
    });
}

void paintLegs(const Placement &p, const FlyShape &s)
{
    // A leg covers the pixels whose centres lie within half a pixel of its
    // width; its distance is exact. A pixel is measured against the legs on
    // its side of the body's axis alone: a leg on the other side could only
    // come nearer within a leg's reach of the axis, which lies under the
    // body. The legs are measured at every pixel of the box round them all:
    // that costs less than finding each leg's own pixels.
    const float reach = 0.5f * s.legWidth + 0.5f + kRoundingRoom;
    float lowU = 0, highU = 0, lowV = 0, highV = 0;
    for (const auto &side : s.legs) {
        for (const auto &leg : side) {
            const float tipU = leg.rootU + leg.alongU * leg.length;
            lowU = std::min({lowU, leg.rootU, tipU});
            highU = std::max({highU, leg.rootU, tipU});
            lowV = std::min(lowV, leg.alongV * leg.length);
            highV = std::max(highV, leg.alongV * leg.length);
        }
    }
    const Outline outlines[] = {{Outline::Box, 0.5f * (lowU + highU), 0.5f * (lowV + highV),
                                 0.5f * (highU - lowU) + reach, 0.5f * (highV - lowV) + reach}};
    forEachRun(p, outlines, [&](const Run &run) {
        auto paintSide = [&](const FlyShape::Leg(&legs)[3], const Run &part) {
            paintRun(part, [&](int x, bool onMask) {
                const Local at = localAt(p, run, x);
                float legDistance = 1e9f;
                for (const auto &leg : legs) {
                    const float along = (at.u - leg.rootU) * leg.alongU + at.v * leg.alongV;
                    const float h = minOf(maxOf(along, 0.0f), leg.length);
                    const float eu = at.u - leg.rootU - h * leg.alongU;
                    const float ev = at.v - h * leg.alongV;
                    legDistance = minOf(eu * eu + ev * ev, legDistance);
                }
                const float coverage = cover(std::sqrt(legDistance) - 0.5f * s.legWidth);
                run.row[x] = solidOver(s.legColour, onMask ? coverage : 0.0f, run.row[x]);
            });
        };
        const int axis = axisColumn(p, run);
        const int sideBefore = p.sinHeading > 0 ? 1 : 0;
        paintSide(s.legs[sideBefore], Run{run.row, run.maskRow, run.left, axis, run.dy});
        paintSide(s.legs[1 - sideBefore], Run{run.row, run.maskRow, axis + 1, run.right, run.dy});
    });
}

// How much of the pixel at the body covers: abdomen and head.
float bodyCoverAt(const FlyShape &s, const Local &at)
{
    const float abdomen = s.abdomen.distance(at.u + 0.08f * s.size, at.v);
    const float head = s.head.distance(at.u - 0.34f * s.size, at.v);
    return cover(minOf(abdomen, head));
}

void paintBody(const Placement &p, const FlyShape &s)
{
    const float size = s.size;
    const float reach = coveredReach(0.5f);
    const Outline outlines[] = {
        {Outline::Oval, -0.08f * size, 0, 0.42f * size + reach, 0.22f * size + reach},
        {Outline::Oval, 0.34f * size, 0, 0.16f * size + reach, 0.17f * size + reach}};
    forEachRun(p, outlines, [&](const Run &run) {
        paintRun(run, [&](int x, bool onMask) {
            const Local at = localAt(p, run, x);
            const float bodyCover = onMask ? bodyCoverAt(s, at) : 0.0f;
            // A soft glint on the back, the side the light falls on.
            const float du = (at.u - s.glintU) / (0.2f * size);
            const float dv = (at.v - s.glintV) / (0.13f * size);
            const float glint = maxOf(1 - (du * du + dv * dv), 0.0f);
            run.row[x] = shadeOver(mix(kBody, kGlint, glint * glint), s.fade * bodyCover,
                                   run.row[x]);
        });
    });
}

// Red eyes on the head, where the body covers, over its pixels alone.
void paintEyes(const Placement &p, const FlyShape &s)
{
    const float size = s.size;
    // An eye's distance is exact.
    const float reach = 0.07f * size + 0.5f + kRoundingRoom;
    const Outline outlines[] = {{Outline::Oval, 0.38f * size, -0.1f * size, reach, reach},
                                {Outline::Oval, 0.38f * size, 0.1f * size, reach, reach}};
    forEachRun(p, outlines, [&](const Run &run) {
        paintRun(run, [&](int x, bool onMask) {
            const Local at = localAt(p, run, x);
            const bool onBody = onMask && bodyCoverAt(s, at) > 0;
            const float eyeU = at.u - 0.38f * size;
            const float eyeV = std::abs(at.v) - 0.1f * size;
            const float eyeCover = cover(std::sqrt(eyeU * eyeU + eyeV * eyeV) - 0.07f * size);
            run.row[x] = solidOver(s.eye, onBody ? eyeCover : 0.0f, run.row[x]);
        });
    });
}

void paintWings(const Placement &p, const FlyShape &s)
{
    const float reach = coveredReach(0.5f);
    auto outlineOf = [&](const FlyShape::Wing &wing) {
        return Outline{Outline::Oval,       wing.centreU, wing.centreV, 0.5f * s.wingLength + reach,
                       s.wingWidth + reach, wing.cosTurn, wing.sinTurn};
    };
    const Outline outlines[] = {outlineOf(s.wings[0]), outlineOf(s.wings[1])};
    // A darker rim keeps a wing readable against a light bin.
    const float rimShare = s.detailed ? 0.6f : 0.3f;
    forEachRun(p, outlines, [&](const Run &run) {
        paintRun(run, [&](int x, bool onMask) {
            const Local at = localAt(p, run, x);
            float wingDistance = 1e9f;
            for (const auto &wing : s.wings) {
                const float du = at.u - wing.centreU;
                const float dv = at.v - wing.centreV;
                const float along = du * wing.cosTurn + dv * wing.sinTurn;
                const float across = -du * wing.sinTurn + dv * wing.cosTurn;
                wingDistance = minOf(s.wingShape.distance(along, across), wingDistance);
            }
            const float wingCover = onMask ? cover(wingDistance) : 0.0f;
            const float rim = unitClamped(wingDistance + 1.0f);
            run.row[x] = shadeOver(mix(s.wing, kWingVein, rim * rimShare), s.fade * wingCover,
                                   run.row[x]);
        });
    });
}

bool paintable(const Fly &fly, double size)
{
    return fly.alpha > 0 && size > 0 && std::isfinite(fly.heading) && std::isfinite(fly.pos.x())
        && std::isfinite(fly.pos.y()) && std::abs(fly.pos.x()) < 1e6 && std::abs(fly.pos.y()) < 1e6;
}

} // namespace

FlyDrawing::FlyDrawing(double iconSide, double devicePixelRatio)
    : m_unitSize(flySize(iconSide, 1.0f))
    , m_ratio(devicePixelRatio)
{}

QRect FlyDrawing::box(const Fly &fly) const
{
    const double size = m_unitSize * fly.sizeScale * m_ratio;
    if (!paintable(fly, size))
        return {};
    // Open wings reach 0.77 of the size from the centre, a crawler's shadow
    // less than 0.9.
    const double reach = 0.9 * size + 2;
    const double x = fly.pos.x() * m_ratio;
    const double y = fly.pos.y() * m_ratio;
    return QRect(QPoint(int(std::floor(x - reach)), int(std::floor(y - reach))),
                 QPoint(int(std::ceil(x + reach)), int(std::ceil(y + reach))));
}

void FlyDrawing::paint(const PixelCanvas &canvas, const Fly &fly, const uchar *mask,
                       const QRect &maskArea) const
{
    const double size = m_unitSize * fly.sizeScale * m_ratio;
    if (!paintable(fly, size))
        return;
    QRect area = canvas.clip & box(fly);
    if (mask)
        area &= maskArea;
    if (area.isEmpty())
        return;
    const FlyShape s = shapeOf(fly, size, m_ratio);
    const Placement placement{canvas,
                              area,
                              mask,
                              maskArea,
                              float(fly.pos.x() * m_ratio),
                              float(fly.pos.y() * m_ratio),
                              s.cosHeading,
                              s.sinHeading};
    if (s.crawling)
        paintShadow(placement, s);
    if (s.detailed)
        paintLegs(placement, s);
    paintBody(placement, s);
    // Eyes only on flies large enough to show them.
    if (s.detailed)
        paintEyes(placement, s);
    paintWings(placement, s);
}
