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
    // Legs: from (u, v) by (du, dv) each, with (du, dv) over its length
    // squared first.
    float legs[6][6];
    float legWidth;
    // The glint on the back, towards the light.
    float glintU, glintV;
    // The solid colours, faded.
    QRgb shadow, legColour, eye;
    pixel::Ellipse shadowShape, abdomen, head, wingShape;
    // The shadow's soft edge: the ellipse it fades out within, and one over
    // the width it fades over.
    pixel::Ellipse shadowBound;
    float shadowSharpness;
};

Shade mix(const Shade &a, const Shade &b, float t)
{
    return {a.red + (b.red - a.red) * t, a.green + (b.green - a.green) * t,
            a.blue + (b.blue - a.blue) * t, a.alpha + (b.alpha - a.alpha) * t};
}

QRgb premultiplied(const Shade &shade, float alpha)
{
    return pixel::premultiplied(shade.red, shade.green, shade.blue, shade.alpha * alpha);
}

// Called for every part at every pixel: inlined, the early return on no
// coverage costs a compare instead of a call.
[[gnu::always_inline]] inline void put(QRgb &target, const Shade &shade, float coverage)
{
    if (coverage <= 0)
        return;
    target = pixel::over(premultiplied(shade, coverage), target);
}

// The same for a solid colour worked out once per fly.
[[gnu::always_inline]] inline void put(QRgb &target, QRgb colour, float coverage)
{
    if (coverage <= 0)
        return;
    target = pixel::over(pixel::scaled(colour, uint(coverage * 255.0f + 0.5f)), target);
}

// How far from its centre a fly's pixels reach: its open wings 0.77 of its
// size, a crawler's shadow less than 0.9.
float reachOf(float size)
{
    return 0.9f * size + 1;
}

float cover(float distance)
{
    return std::clamp(0.5f - distance, 0.0f, 1.0f);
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
            float *leg = s.legs[pair * 2 + side];
            const float du = swing + float((0.1 - 0.1 * pair) * size);
            const float dv = sign * float(0.38 * size);
            const float lengthSquared = du * du + dv * dv;
            leg[0] = u;
            leg[1] = 0;
            leg[2] = du / lengthSquared;
            leg[3] = dv / lengthSquared;
            leg[4] = du;
            leg[5] = dv;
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
    s.shadowBound = pixel::Ellipse::of(float(0.5 * size) + soft, float(0.28 * size) + soft);
    s.shadowSharpness = 1 / soft;
    s.abdomen = pixel::Ellipse::of(float(0.42 * size), float(0.22 * size));
    s.head = pixel::Ellipse::of(float(0.16 * size), float(0.17 * size));
    s.wingShape = pixel::Ellipse::of(0.5f * s.wingLength, s.wingWidth);
    s.shadow = premultiplied(kShadow, s.fade);
    s.legColour = premultiplied(kBody, s.fade);
    s.eye = premultiplied(kEye, s.fade);
    return s;
}

// One pixel of the fly at (u, v) in its own frame, shadow offset by (su, sv).
// Each part is tested against its bounds first: most of a fly's box is empty.
void paintPixel(QRgb &target, const FlyShape &s, float u, float v, float su, float sv)
{
    const float size = s.size;
    const float reach = reachOf(size);
    if (u * u + v * v > reach * reach)
        return;
    if (s.crawling) {
        const float cu = su + 0.08f * size;
        if (cu * cu * s.shadowBound.a2 + sv * sv * s.shadowBound.b2 < 1) {
            const float d = s.shadowShape.distance(cu, sv);
            put(target, s.shadow, std::clamp(0.5f - d * s.shadowSharpness, 0.0f, 1.0f));
        }
    }
    // Legs reach 0.44 of the size along the body and 0.38 across it.
    if (s.detailed && std::abs(u) < 0.45f * size + 1 && std::abs(v) < 0.39f * size + 1) {
        float legDistance = 1e9f;
        for (const auto &leg : s.legs) {
            const float h = std::clamp((u - leg[0]) * leg[2] + (v - leg[1]) * leg[3], 0.0f, 1.0f);
            const float eu = u - leg[0] - h * leg[4];
            const float ev = v - leg[1] - h * leg[5];
            legDistance = std::min(legDistance, eu * eu + ev * ev);
        }
        put(target, s.legColour, cover(std::sqrt(legDistance) - 0.5f * s.legWidth));
    }
    if (u > -0.52f * size - 1 && u < 0.52f * size + 1 && std::abs(v) < 0.23f * size + 1) {
        const float abdomen = s.abdomen.distance(u + 0.08f * size, v);
        const float head = s.head.distance(u - 0.34f * size, v);
        const float bodyCover = cover(std::min(abdomen, head));
        if (bodyCover > 0) {
            // A soft glint on the back, the side the light falls on.
            const float du = (u - s.glintU) / (0.2f * size);
            const float dv = (v - s.glintV) / (0.13f * size);
            const float glint = std::max(0.0f, 1 - (du * du + dv * dv));
            put(target, mix(kBody, kGlint, glint * glint), s.fade * bodyCover);
            if (s.detailed) {
                const float eyeU = u - 0.38f * size;
                const float eyeV = std::abs(v) - 0.1f * size;
                put(target, s.eye, cover(std::sqrt(eyeU * eyeU + eyeV * eyeV) - 0.07f * size));
            }
        }
    }
    const float pivotU = u + 0.05f * size;
    const float wingReach = s.wingLength + 1;
    if (pivotU > 0.3f * size + 1 || pivotU * pivotU + v * v > wingReach * wingReach)
        return;
    float wingDistance = 1e9f;
    const float wingHalfReach = 0.5f * s.wingLength + 1;
    for (const auto &wing : s.wings) {
        const float du = u - wing.centreU;
        const float dv = v - wing.centreV;
        if (du * du + dv * dv > wingHalfReach * wingHalfReach)
            continue;
        const float along = du * wing.cosTurn + dv * wing.sinTurn;
        const float across = -du * wing.sinTurn + dv * wing.cosTurn;
        wingDistance = std::min(wingDistance, s.wingShape.distance(along, across));
    }
    const float wingCover = cover(wingDistance);
    if (wingCover > 0) {
        // A darker rim keeps a wing readable against a light bin.
        const float rim = std::clamp(wingDistance + 1.0f, 0.0f, 1.0f);
        put(target, mix(s.wing, kWingVein, rim * (s.detailed ? 0.6f : 0.3f)), s.fade * wingCover);
    }
}

bool paintable(const Fly &fly, double size)
{
    return fly.alpha > 0 && size > 0 && std::isfinite(fly.heading) && std::isfinite(fly.pos.x())
        && std::isfinite(fly.pos.y()) && std::abs(fly.pos.x()) < 1e6 && std::abs(fly.pos.y()) < 1e6;
}

} // namespace

FlyDrawing::FlyDrawing(double iconSide, double devicePixelRatio)
    : m_iconSide(iconSide)
    , m_ratio(devicePixelRatio)
{}

QRect FlyDrawing::box(const Fly &fly) const
{
    const double size = flySize(m_iconSide, fly.sizeScale) * m_ratio;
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
    const double size = flySize(m_iconSide, fly.sizeScale) * m_ratio;
    if (!paintable(fly, size))
        return;
    QRect area = canvas.clip & box(fly);
    if (mask)
        area &= maskArea;
    if (area.isEmpty())
        return;
    const FlyShape s = shapeOf(fly, size, m_ratio);
    const float x0 = float(fly.pos.x() * m_ratio);
    const float y0 = float(fly.pos.y() * m_ratio);
    // The shadow falls away from the light, a little below and right.
    const float shadowX = float(-kLightX * 0.14 * size);
    const float shadowY = float(-kLightY * 0.14 * size);
    const float shadowU = shadowX * s.cosHeading + shadowY * s.sinHeading;
    const float shadowV = -shadowX * s.sinHeading + shadowY * s.cosHeading;
    // Each row visits only the span across the fly's disc, a pixel wider than
    // paintPixel's own test so that rounding never drops a pixel it keeps.
    const float spanReach = reachOf(s.size) + 1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const float dy = float(y) + 0.5f - y0;
        const float halfChordSquared = spanReach * spanReach - dy * dy;
        if (halfChordSquared <= 0)
            continue;
        const float halfChord = std::sqrt(halfChordSquared);
        const int left = std::max(area.left(), int(std::floor(x0 - 0.5f - halfChord)));
        const int right = std::min(area.right(), int(std::ceil(x0 - 0.5f + halfChord)));
        QRgb *row = canvas.row(y);
        const uchar *maskRow = mask
            ? mask + qsizetype(y - maskArea.top()) * maskArea.width() - maskArea.left()
            : nullptr;
        for (int x = left; x <= right; ++x) {
            if (maskRow && !maskRow[x])
                continue;
            const float dx = float(x) + 0.5f - x0;
            const float u = dx * s.cosHeading + dy * s.sinHeading;
            const float v = -dx * s.sinHeading + dy * s.cosHeading;
            paintPixel(row[x], s, u, v, u - shadowU, v - shadowV);
        }
    }
}
