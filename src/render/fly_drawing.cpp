// SPDX-License-Identifier: GPL-3.0-or-later
#include "fly_drawing.h"

#include "pixel_lanes_p.h"

#include <fly_sim.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {

using namespace lanes;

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
// The pale rim round a small fly's body, which keeps the dark body apart
// from a dark desktop and from the bin's shadows.
constexpr Shade kRim{0.93f, 0.95f, 0.9f, 0.6f};
// How far that rim reaches past the body, in device pixels.
constexpr float kRimWidth = 0.6f;
// Below this length in device pixels legs and eyes would be noise.
constexpr double kDetailSize = 6.0;
// The light comes from the upper left of the screen, as on the bin.
constexpr float kLightX = -0.6f;
constexpr float kLightY = -0.8f;

// Everything one fly's pixels need, worked out once per fly: the legs and
// eyes for a detailed fly alone, the shadow for a crawling one.
struct FlyShape
{
    float size;
    float cosHeading, sinHeading;
    bool detailed;
    bool rimmed;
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
    QRgb shadow, legColour, eye, rim;
    pixel::Ellipse shadowShape, abdomen, head, wingShape, rimAbdomen, rimHead;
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

FlyShape shapeOf(const Fly &fly, double size, double ratio, bool rimmed)
{
    FlyShape s{};
    s.size = float(size);
    s.cosHeading = std::cos(fly.heading);
    s.sinHeading = std::sin(fly.heading);
    s.detailed = size >= kDetailSize && !rimmed;
    s.rimmed = rimmed;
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

    // Only a detailed fly shows its legs and eyes.
    if (s.detailed) {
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
        s.legColour = premultiplied(kBody, s.fade);
        s.eye = premultiplied(kEye, s.fade);
    }

    // The light's direction in the fly's own frame.
    const float lightU = kLightX * s.cosHeading + kLightY * s.sinHeading;
    const float lightV = -kLightX * s.sinHeading + kLightY * s.cosHeading;
    s.glintU = float(-0.08 * size) + lightU * float(0.12 * size);
    s.glintV = lightV * float(0.1 * size);
    // Only a crawling fly casts a shadow.
    if (s.crawling) {
        s.shadowShape = pixel::Ellipse::of(float(0.5 * size), float(0.28 * size));
        const float soft = std::max(1.0f, float(0.3 * size));
        s.shadowSoftness = soft;
        s.shadowSharpness = 1 / soft;
        const float shadowX = float(-kLightX * 0.14 * size);
        const float shadowY = float(-kLightY * 0.14 * size);
        s.shadowU = shadowX * s.cosHeading + shadowY * s.sinHeading;
        s.shadowV = -shadowX * s.sinHeading + shadowY * s.cosHeading;
        s.shadow = premultiplied(kShadow, s.fade);
    }
    s.abdomen = pixel::Ellipse::of(float(0.42 * size), float(0.22 * size));
    s.head = pixel::Ellipse::of(float(0.16 * size), float(0.17 * size));
    if (rimmed) {
        s.rimAbdomen = pixel::Ellipse::of(float(0.42 * size) + kRimWidth,
                                          float(0.22 * size) + kRimWidth);
        s.rimHead = pixel::Ellipse::of(float(0.16 * size) + kRimWidth,
                                       float(0.17 * size) + kRimWidth);
        s.rim = premultiplied(kRim, s.fade);
    }
    s.wingShape = pixel::Ellipse::of(0.5f * s.wingLength, s.wingWidth);
    return s;
}

// The fly's own pixel work four pixels at a time, on pixel_lanes_p.h's
// registers.

[[gnu::always_inline]] inline __m128 cover(__m128 distance)
{
    return unitOrZero(_mm_sub_ps(kHalf, distance));
}

// Whether no lane has coverage above 0, where painting leaves every pixel as
// it is: then the blending is skipped.
[[gnu::always_inline]] inline bool noneCovered(__m128 coverage)
{
    return _mm_movemask_ps(_mm_cmpgt_ps(coverage, kZero)) == 0;
}

// A solid premultiplied colour over the targets at coverage 0..1.
[[gnu::always_inline]] inline __m128i solidOver(QRgb colour, __m128 coverage, __m128i target)
{
    return over(scaled(_mm_set1_epi32(int(colour)), levelOf(coverage)), target);
}

// The same for black of alpha 0..255, without scaling the channels that
// stay 0.
[[gnu::always_inline]] inline __m128i blackOver(uint alpha, __m128 coverage, __m128i target)
{
    // Both factors fit in 16 bits, and so does their product.
    const __m128i t = _mm_mullo_epi16(_mm_set1_epi32(int(alpha)), levelOf(coverage));
    const __m128i scaledAlpha = _mm_srli_epi32(
        _mm_add_epi32(_mm_add_epi32(t, _mm_srli_epi32(t, 8)), _mm_set1_epi32(0x80)), 8);
    return _mm_add_epi32(_mm_slli_epi32(scaledAlpha, 24),
                         scaled(target, _mm_sub_epi32(_mm_set1_epi32(255), scaledAlpha)));
}

// Four shades, a lane each.
struct Shades
{
    __m128 red, green, blue, alpha;
};

// mix(from, to, t) for four values of t.
[[gnu::always_inline]] inline Shades mix(const Shade &from, const Shade &to, __m128 t)
{
    auto channel = [&](float a, float b) { return _mm_add_ps(all(a), _mm_mul_ps(all(b - a), t)); };
    return {channel(from.red, to.red), channel(from.green, to.green), channel(from.blue, to.blue),
            channel(from.alpha, to.alpha)};
}

// A shade worked out for each pixel over the targets at coverage 0..1, as
// premultiplied gives its colour.
[[gnu::always_inline]] inline __m128i shadeOver(const Shades &shade, __m128 coverage,
                                                __m128i target)
{
    const __m128 scale = _mm_mul_ps(kLevels, _mm_mul_ps(shade.alpha, coverage));
    auto level = [&](__m128 c) {
        return _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(scale, c), kHalf));
    };
    const __m128i source = _mm_or_si128(
        _mm_or_si128(_mm_slli_epi32(_mm_cvttps_epi32(_mm_add_ps(scale, kHalf)), 24),
                     _mm_slli_epi32(level(shade.red), 16)),
        _mm_or_si128(_mm_slli_epi32(level(shade.green), 8), level(shade.blue)));
    return over(source, target);
}

// Four neighbouring pixels of a row: their places in the fly's frame, u
// along the heading and v across it, their columns, and which of them may
// be painted (every bit set), on the run and on the mask.
struct Four
{
    __m128 u, v;
    __m128i columns;
    __m128 painted;
};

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

using lanes::floorOf;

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
// [from, to], four rows at a time: unchanged when the coefficient vanishes
// and the range holds 0, and else marked empty.
[[gnu::always_inline]] inline void narrow(float coefficient, __m128 from, __m128 to, __m128 &low,
                                          __m128 &high, __m128 &empty)
{
    if (std::abs(coefficient) < 1e-6f) {
        empty = _mm_or_ps(empty, _mm_or_ps(_mm_cmpgt_ps(from, kZero), _mm_cmplt_ps(to, kZero)));
        return;
    }
    const __m128 a = _mm_div_ps(from, all(coefficient));
    const __m128 b = _mm_div_ps(to, all(coefficient));
    const __m128 swapped = _mm_cmpgt_ps(a, b);
    const __m128 first = select(swapped, b, a);
    const __m128 last = select(swapped, a, b);
    low = select(_mm_cmplt_ps(low, first), first, low);
    high = select(_mm_cmplt_ps(last, high), last, high);
}

// The columns [left, right] of rows y..y+3 whose pixel centres lie in the
// footprint, within the placement's area; where a row has none, left is
// past the area's right and right before its left.
struct Spans
{
    __m128i left, right;
};

[[gnu::always_inline]] inline Spans spansOf(const Placement &p, const Footprint &f, int y)
{
    const __m128i rows = _mm_add_epi32(_mm_set1_epi32(y), _mm_setr_epi32(0, 1, 2, 3));
    __m128 empty = _mm_castsi128_ps(_mm_or_si128(_mm_cmplt_epi32(rows, _mm_set1_epi32(f.top)),
                                                 _mm_cmpgt_epi32(rows, _mm_set1_epi32(f.bottom))));
    const __m128 r = _mm_sub_ps(_mm_sub_ps(_mm_add_ps(_mm_cvtepi32_ps(rows), kHalf), all(p.y0)),
                                all(f.centreY));
    __m128 low, high;
    if (f.kind == Outline::Oval) {
        const __m128 half = _mm_mul_ps(all(f.skew), r);
        const __m128 discriminant = _mm_sub_ps(
            _mm_mul_ps(half, half),
            _mm_mul_ps(all(f.curvature),
                       _mm_sub_ps(_mm_mul_ps(_mm_mul_ps(r, r), all(f.stretch)), kOne)));
        empty = _mm_or_ps(empty, _mm_cmplt_ps(discriminant, kZero));
        const __m128 root = _mm_sqrt_ps(discriminant);
        const __m128 minusHalf = negated(half);
        low = _mm_div_ps(_mm_sub_ps(minusHalf, root), all(f.curvature));
        high = _mm_div_ps(_mm_add_ps(minusHalf, root), all(f.curvature));
    } else {
        // Along is t alongX + r alongY, across is -t alongY + r alongX, with
        // t the offset from the centre along the row.
        low = all(-1e9f);
        high = all(1e9f);
        const __m128 alongShift = _mm_mul_ps(r, all(f.alongY));
        const __m128 acrossShift = _mm_mul_ps(r, all(f.alongX));
        narrow(f.alongX, _mm_sub_ps(all(-f.halfAlong), alongShift),
               _mm_sub_ps(all(f.halfAlong), alongShift), low, high, empty);
        narrow(-f.alongY, _mm_sub_ps(all(-f.halfAcross), acrossShift),
               _mm_sub_ps(all(f.halfAcross), acrossShift), low, high, empty);
        empty = _mm_or_ps(empty, _mm_cmpgt_ps(low, high));
    }
    const __m128 origin = all(f.centreX + p.x0 - 0.5f);
    const __m128 areaLeft = all(float(p.area.left()));
    const __m128 areaRight = all(float(p.area.right()));
    const __m128 from = _mm_add_ps(low, origin);
    const __m128 to = _mm_add_ps(high, origin);
    const __m128i left = _mm_sub_epi32(
        _mm_setzero_si128(),
        floorOf(negated(select(_mm_cmplt_ps(areaLeft, from), from, areaLeft))));
    const __m128i right = floorOf(select(_mm_cmplt_ps(to, areaRight), to, areaRight));
    const __m128i none = _mm_or_si128(_mm_castps_si128(empty), _mm_cmpgt_epi32(left, right));
    return {_mm_or_si128(_mm_and_si128(none, _mm_set1_epi32(p.area.right() + 1)),
                         _mm_andnot_si128(none, left)),
            _mm_or_si128(_mm_and_si128(none, _mm_set1_epi32(p.area.left() - 1)),
                         _mm_andnot_si128(none, right))};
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
    for (int y = top; y <= bottom; y += lanes::kLanes) {
        Spans rows = spansOf(p, footprints[0], y);
        for (size_t i = 1; i < N; ++i) {
            const Spans more = spansOf(p, footprints[i], y);
            rows = {lanes::smallerOf(rows.left, more.left),
                    lanes::largerOf(rows.right, more.right)};
        }
        alignas(16) int lefts[lanes::kLanes];
        alignas(16) int rights[lanes::kLanes];
        _mm_store_si128(reinterpret_cast<__m128i *>(lefts), rows.left);
        _mm_store_si128(reinterpret_cast<__m128i *>(rights), rows.right);
        for (int i = 0; i < lanes::kLanes && y + i <= bottom; ++i) {
            if (lefts[i] > rights[i])
                continue;
            const int row = y + i;
            const uchar *maskRow = p.mask ? p.mask
                    + qsizetype(row - p.maskArea.top()) * p.maskArea.width() - p.maskArea.left()
                                          : nullptr;
            paintRun(
                Run{p.canvas.row(row), maskRow, lefts[i], rights[i], float(row) + 0.5f - p.y0});
        }
    }
}

// Paints the pixels of the run four at a time: paintFour(four, pixels) gives
// the four pixels painted, and those it may not paint as they are. The last
// group of a run reaches back or on into the placement's area, whose pixels
// it leaves as they are; an area narrower than a group is worked on through
// a copy.
template <typename PaintFour>
[[gnu::always_inline]] inline void paintRun(const Placement &p, const Run &run,
                                            PaintFour &&paintFour)
{
    const __m128 x0 = all(p.x0);
    const __m128 cosHeading = all(p.cosHeading);
    const __m128 sinHeading = all(p.sinHeading);
    const __m128 dySin = all(run.dy * p.sinHeading);
    const __m128 dyCos = all(run.dy * p.cosHeading);
    const __m128i steps = _mm_setr_epi32(0, 1, 2, 3);
    // The pixels written could alias the run's ends, as far as the compiler
    // knows, unless the ends are copied.
    const int left = run.left;
    const int right = run.right;
    const uchar *const maskRow = run.maskRow;
    auto paintAt = [&](int x, __m128i wanted, QRgb *pixels, const uchar *mask) {
        const __m128i columns = _mm_add_epi32(_mm_set1_epi32(x), steps);
        const __m128 dx = _mm_sub_ps(_mm_add_ps(_mm_cvtepi32_ps(columns), kHalf), x0);
        if (mask)
            wanted = _mm_andnot_si128(_mm_cmpeq_epi32(widenedBytes(mask), _mm_setzero_si128()),
                                      wanted);
        const Four four{_mm_add_ps(_mm_mul_ps(dx, cosHeading), dySin),
                        _mm_sub_ps(dyCos, _mm_mul_ps(dx, sinHeading)), columns,
                        _mm_castsi128_ps(wanted)};
        __m128i *group = reinterpret_cast<__m128i *>(pixels);
        _mm_storeu_si128(group, paintFour(four, _mm_loadu_si128(group)));
    };
    int x = left;
    for (; x + kLanes - 1 <= right; x += kLanes)
        paintAt(x, _mm_set1_epi32(-1), run.row + x, maskRow ? maskRow + x : nullptr);
    if (x > right)
        return;
    const int first = x;
    auto onRunFrom = [&](int start) {
        const __m128i columns = _mm_add_epi32(_mm_set1_epi32(start), steps);
        return _mm_and_si128(_mm_cmpgt_epi32(columns, _mm_set1_epi32(first - 1)),
                             _mm_cmpgt_epi32(_mm_set1_epi32(right + 1), columns));
    };
    const int start = std::min(first, p.area.right() - (kLanes - 1));
    if (start >= p.area.left()) {
        paintAt(start, onRunFrom(start), run.row + start, maskRow ? maskRow + start : nullptr);
        return;
    }
    // Lane by lane rather than by a library copy, which costs more than
    // three pixels are worth.
    const int rest = right - first + 1;
    QRgb pixels[kLanes] = {};
    uchar mask[kLanes] = {};
    for (int i = 0; i < kLanes; ++i)
        if (i < rest) {
            pixels[i] = run.row[first + i];
            mask[i] = maskRow ? maskRow[first + i] : 0;
        }
    paintAt(first, onRunFrom(first), pixels, maskRow ? mask : nullptr);
    for (int i = 0; i < kLanes; ++i)
        if (i < rest)
            run.row[first + i] = pixels[i];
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
    const lanes::Ellipse shape = lanes::Ellipse::of(s.shadowShape);
    const __m128 centreU = all(s.shadowU);
    const __m128 centreV = all(s.shadowV);
    const __m128 offsetU = all(0.08f * size);
    const __m128 sharpness = all(s.shadowSharpness);
    const uint alpha = qAlpha(s.shadow);
    forEachRun(p, outlines, [&](const Run &run) {
        paintRun(p, run, [&](const Four &at, __m128i pixels) {
            const __m128 d = shape.distance(_mm_add_ps(_mm_sub_ps(at.u, centreU), offsetU),
                                            _mm_sub_ps(at.v, centreV));
            const __m128 coverage = _mm_and_ps(
                at.painted, unitOrZero(_mm_sub_ps(kHalf, _mm_mul_ps(d, sharpness))));
            if (noneCovered(coverage))
                return pixels;
            return blackOver(alpha, coverage, pixels);
        });
    });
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
    struct Leg
    {
        __m128 rootU, alongU, alongV, length;
    } legs[2][3];
    for (int side = 0; side < 2; ++side)
        for (int pair = 0; pair < 3; ++pair) {
            const FlyShape::Leg &leg = s.legs[side][pair];
            legs[side][pair] = {all(leg.rootU), all(leg.alongU), all(leg.alongV), all(leg.length)};
        }
    // The square of the distance to the nearest of a side's legs.
    auto nearestOf = [](const Leg(&side)[3], const Four &at) {
        __m128 nearest = all(1e9f);
        for (const Leg &leg : side) {
            const __m128 fromRoot = _mm_sub_ps(at.u, leg.rootU);
            const __m128 along = _mm_add_ps(_mm_mul_ps(fromRoot, leg.alongU),
                                            _mm_mul_ps(at.v, leg.alongV));
            const __m128 h = minOf(maxOf(along, kZero), leg.length);
            const __m128 eu = _mm_sub_ps(fromRoot, _mm_mul_ps(h, leg.alongU));
            const __m128 ev = _mm_sub_ps(at.v, _mm_mul_ps(h, leg.alongV));
            nearest = minOf(_mm_add_ps(_mm_mul_ps(eu, eu), _mm_mul_ps(ev, ev)), nearest);
        }
        return nearest;
    };
    const __m128 halfWidth = all(0.5f * s.legWidth);
    const int sideBefore = p.sinHeading > 0 ? 1 : 0;
    const Leg(&before)[3] = legs[sideBefore];
    const Leg(&after)[3] = legs[1 - sideBefore];
    forEachRun(p, outlines, [&](const Run &run) {
        const int axis = axisColumn(p, run);
        paintRun(p, run, [&](const Four &at, __m128i pixels) {
            const int x = _mm_cvtsi128_si32(at.columns);
            __m128 nearest;
            if (x + kLanes - 1 <= axis) {
                nearest = nearestOf(before, at);
            } else if (x > axis) {
                nearest = nearestOf(after, at);
            } else {
                const __m128 isBefore = _mm_castsi128_ps(
                    _mm_cmpgt_epi32(_mm_set1_epi32(axis + 1), at.columns));
                nearest = select(isBefore, nearestOf(before, at), nearestOf(after, at));
            }
            const __m128 coverage = _mm_and_ps(at.painted,
                                               cover(_mm_sub_ps(_mm_sqrt_ps(nearest), halfWidth)));
            if (noneCovered(coverage))
                return pixels;
            return solidOver(s.legColour, coverage, pixels);
        });
    });
}

// How much of each pixel the body covers: abdomen and head (or the two
// ovals given in their places).
struct BodyCover
{
    lanes::Ellipse abdomen, head;
    __m128 abdomenOffset, headOffset;

    explicit BodyCover(const FlyShape &s) : BodyCover(s, s.abdomen, s.head) {}
    BodyCover(const FlyShape &s, const pixel::Ellipse &abdomenShape,
              const pixel::Ellipse &headShape)
        : abdomen(lanes::Ellipse::of(abdomenShape))
        , head(lanes::Ellipse::of(headShape))
        , abdomenOffset(lanes::all(0.08f * s.size))
        , headOffset(lanes::all(0.34f * s.size))
    {}
    [[gnu::always_inline]] __m128 at(const Four &at) const
    {
        return cover(lanes::minOf(abdomen.distance(_mm_add_ps(at.u, abdomenOffset), at.v),
                                  head.distance(_mm_sub_ps(at.u, headOffset), at.v)));
    }
};

void paintBody(const Placement &p, const FlyShape &s)
{
    const float size = s.size;
    const float reach = coveredReach(0.5f);
    const Outline outlines[] = {
        {Outline::Oval, -0.08f * size, 0, 0.42f * size + reach, 0.22f * size + reach},
        {Outline::Oval, 0.34f * size, 0, 0.16f * size + reach, 0.17f * size + reach}};
    const BodyCover body(s);
    const __m128 glintU = all(s.glintU);
    const __m128 glintV = all(s.glintV);
    const __m128 glintLength = all(0.2f * size);
    const __m128 glintWidth = all(0.13f * size);
    const __m128 fade = all(s.fade);
    forEachRun(p, outlines, [&](const Run &run) {
        paintRun(p, run, [&](const Four &at, __m128i pixels) {
            const __m128 coverage = _mm_mul_ps(fade, _mm_and_ps(at.painted, body.at(at)));
            if (noneCovered(coverage))
                return pixels;
            // A soft glint on the back, the side the light falls on.
            const __m128 du = _mm_div_ps(_mm_sub_ps(at.u, glintU), glintLength);
            const __m128 dv = _mm_div_ps(_mm_sub_ps(at.v, glintV), glintWidth);
            const __m128 glint = maxOf(
                _mm_sub_ps(kOne, _mm_add_ps(_mm_mul_ps(du, du), _mm_mul_ps(dv, dv))), kZero);
            return shadeOver(mix(kBody, kGlint, _mm_mul_ps(glint, glint)), coverage, pixels);
        });
    });
}

// The pale rim, laid under the body: the body's outline grown by kRimWidth.
void paintRim(const Placement &p, const FlyShape &s)
{
    const float size = s.size;
    const float reach = coveredReach(0.5f) + kRimWidth;
    const Outline outlines[] = {
        {Outline::Oval, -0.08f * size, 0, 0.42f * size + reach, 0.22f * size + reach},
        {Outline::Oval, 0.34f * size, 0, 0.16f * size + reach, 0.17f * size + reach}};
    const BodyCover rim(s, s.rimAbdomen, s.rimHead);
    forEachRun(p, outlines, [&](const Run &run) {
        paintRun(p, run, [&](const Four &at, __m128i pixels) {
            const __m128 coverage = _mm_and_ps(at.painted, rim.at(at));
            if (noneCovered(coverage))
                return pixels;
            return solidOver(s.rim, coverage, pixels);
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
    const BodyCover body(s);
    const __m128 eyeU = all(0.38f * size);
    const __m128 eyeV = all(0.1f * size);
    const __m128 eyeRadius = all(0.07f * size);
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    forEachRun(p, outlines, [&](const Run &run) {
        paintRun(p, run, [&](const Four &at, __m128i pixels) {
            const __m128 onBody = _mm_and_ps(at.painted, _mm_cmpgt_ps(body.at(at), kZero));
            const __m128 du = _mm_sub_ps(at.u, eyeU);
            const __m128 dv = _mm_sub_ps(_mm_and_ps(at.v, magnitude), eyeV);
            const __m128 eyeCover = cover(_mm_sub_ps(
                _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(du, du), _mm_mul_ps(dv, dv))), eyeRadius));
            const __m128 coverage = _mm_and_ps(onBody, eyeCover);
            if (noneCovered(coverage))
                return pixels;
            return solidOver(s.eye, coverage, pixels);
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
    struct Wing
    {
        __m128 centreU, centreV, cosTurn, sinTurn;
    } wings[2];
    for (int side = 0; side < 2; ++side) {
        const FlyShape::Wing &wing = s.wings[side];
        wings[side] = {all(wing.centreU), all(wing.centreV), all(wing.cosTurn), all(wing.sinTurn)};
    }
    const lanes::Ellipse shape = lanes::Ellipse::of(s.wingShape);
    // A darker rim keeps a wing readable against a light bin.
    const __m128 rimShare = all(s.detailed || s.rimmed ? 0.6f : 0.3f);
    const __m128 fade = all(s.fade);
    forEachRun(p, outlines, [&](const Run &run) {
        paintRun(p, run, [&](const Four &at, __m128i pixels) {
            __m128 wingDistance = all(1e9f);
            for (const Wing &wing : wings) {
                const __m128 du = _mm_sub_ps(at.u, wing.centreU);
                const __m128 dv = _mm_sub_ps(at.v, wing.centreV);
                const __m128 along = _mm_add_ps(_mm_mul_ps(du, wing.cosTurn),
                                                _mm_mul_ps(dv, wing.sinTurn));
                const __m128 across = _mm_sub_ps(_mm_mul_ps(dv, wing.cosTurn),
                                                 _mm_mul_ps(du, wing.sinTurn));
                wingDistance = minOf(shape.distance(along, across), wingDistance);
            }
            const __m128 coverage = _mm_mul_ps(fade, _mm_and_ps(at.painted, cover(wingDistance)));
            if (noneCovered(coverage))
                return pixels;
            const __m128 rim = unitOrZero(_mm_add_ps(wingDistance, kOne));
            return shadeOver(mix(s.wing, kWingVein, _mm_mul_ps(rim, rimShare)), coverage, pixels);
        });
    });
}

bool paintable(const Fly &fly, double size)
{
    return fly.alpha > 0 && size > 0 && std::isfinite(fly.heading) && std::isfinite(fly.pos.x())
        && std::isfinite(fly.pos.y()) && std::abs(fly.pos.x()) < 1e6 && std::abs(fly.pos.y()) < 1e6;
}

// The points of a fly's outline that move the most with it, in device
// pixels: the ends of its body, the tips of its wings and of its legs.
std::array<QPointF, 10> outlinePoints(const Fly &fly, const FlyShape &s, double ratio)
{
    const QPointF centre = fly.pos * ratio;
    auto place = [&](float u, float v) {
        return centre
            + QPointF(u * s.cosHeading - v * s.sinHeading, u * s.sinHeading + v * s.cosHeading);
    };
    std::array<QPointF, 10> points;
    size_t n = 0;
    points[n++] = place(0.5f * s.size, 0);
    points[n++] = place(-0.5f * s.size, 0);
    for (const FlyShape::Wing &wing : s.wings)
        points[n++] = place(wing.centreU + wing.cosTurn * 0.5f * s.wingLength,
                            wing.centreV + wing.sinTurn * 0.5f * s.wingLength);
    for (const auto &side : s.legs)
        for (const FlyShape::Leg &leg : side)
            points[n++] = s.detailed
                ? place(leg.rootU + leg.alongU * leg.length, leg.alongV * leg.length)
                : centre;
    return points;
}

} // namespace

FlyDrawing::FlyDrawing(double iconSide, double devicePixelRatio)
    : m_unitSize(flySize(iconSide, 1.0f))
    , m_ratio(devicePixelRatio)
    , m_small(m_unitSize * m_ratio < kSmallestFly)
{}

double FlyDrawing::drawnSize(const Fly &fly) const
{
    return m_small ? kSmallestFly * fly.sizeScale : m_unitSize * fly.sizeScale * m_ratio;
}

bool FlyDrawing::paintsAlike(const Fly &a, const Fly &b)
{
    auto same = [](const auto &x, const auto &y) { return std::memcmp(&x, &y, sizeof x) == 0; };
    return same(a.pos, b.pos) && same(a.heading, b.heading) && same(a.animPhase, b.animPhase)
        && same(a.sizeScale, b.sizeScale) && same(a.alpha, b.alpha) && a.mode == b.mode;
}

double FlyDrawing::motion(const Fly &before, const Fly &after) const
{
    const double size = drawnSize(after);
    if (!paintable(before, drawnSize(before)) || !paintable(after, size)
        || before.mode != after.mode
        || std::memcmp(&before.sizeScale, &after.sizeScale, sizeof before.sizeScale) != 0
        || std::min(1.0f, before.alpha) != std::min(1.0f, after.alpha))
        return kSuddenMotion;
    const auto from = outlinePoints(before, shapeOf(before, size, m_ratio, m_small), m_ratio);
    const auto to = outlinePoints(after, shapeOf(after, size, m_ratio, m_small), m_ratio);
    double farthest = 0;
    for (size_t i = 0; i < from.size(); ++i)
        farthest = std::max(farthest, std::hypot(to[i].x() - from[i].x(), to[i].y() - from[i].y()));
    return farthest;
}

QRect FlyDrawing::box(const Fly &fly) const
{
    const double size = drawnSize(fly);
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
    const double size = drawnSize(fly);
    if (!paintable(fly, size))
        return;
    QRect area = canvas.clip & box(fly);
    if (mask)
        area &= maskArea;
    if (area.isEmpty())
        return;
    const FlyShape s = shapeOf(fly, size, m_ratio, m_small);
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
    if (s.rimmed)
        paintRim(placement, s);
    paintBody(placement, s);
    // Eyes only on flies large enough to show them.
    if (s.detailed)
        paintEyes(placement, s);
    paintWings(placement, s);
}
