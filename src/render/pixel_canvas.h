// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QRect>
#include <QRgb>

#include <algorithm>
#include <cmath>

// The renderer's own pixel work: premultiplied ARGB32 pixels written through
// a clip rectangle, shapes given as signed distances (device pixels,
// negative inside) and antialiased by coverage. A painter call costs more
// than the few pixels of a fly, so the moving parts are drawn here.
// Everything runs on the calling thread and allocates nothing.
struct PixelCanvas
{
    QRgb *pixels = nullptr;
    qsizetype stride = 0; // pixels per row
    QRect clip;           // the only pixels written, within the buffer

    // The whole of image, or what of clip lies on it.
    static PixelCanvas of(QImage &image, const QRect &clip)
    {
        return {reinterpret_cast<QRgb *>(image.bits()), image.bytesPerLine() / 4,
                clip & image.rect()};
    }
    QRgb *row(int y) const { return pixels + y * stride; }
};

// A premultiplied image placed with its top left pixel at origin.
struct PlacedImage
{
    QImage image;
    QPoint origin;

    QRect rect() const { return QRect(origin, image.size()); }
};

namespace pixel {

// x * a / 255 for each of the four channels, rounded as Qt rounds.
inline QRgb scaled(QRgb x, uint a)
{
    uint t = (x & 0xff00ff) * a;
    t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
    t &= 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * a;
    x = x + ((x >> 8) & 0xff00ff) + 0x800080;
    x &= 0xff00ff00;
    return x | t;
}

// Premultiplied source over destination.
inline QRgb over(QRgb source, QRgb destination)
{
    return source + scaled(destination, 255 - qAlpha(source));
}

// Coverage 0..255 of a pixel whose centre is distance from a shape's edge.
inline uint coverage(float distance)
{
    const float c = std::clamp(0.5f - distance, 0.0f, 1.0f);
    return uint(c * 255.0f + 0.5f);
}

// A premultiplied colour from straight channels 0..1.
inline QRgb premultiplied(float red, float green, float blue, float alpha)
{
    auto channel = [&](float c) { return int(255.0f * alpha * std::clamp(c, 0.0f, 1.0f) + 0.5f); };
    return qRgba(channel(red), channel(green), channel(blue),
                 int(255.0f * std::clamp(alpha, 0.0f, 1.0f) + 0.5f));
}

// Below this the distance estimate's gradient is taken as none: the centre
// of an ellipse, where the estimate divides by almost nothing.
constexpr float kFlatGradient = 1e-12f;

// An ellipse with half-axes a and b round the origin, its powers worked out
// once for a shape drawn over many pixels.
struct Ellipse
{
    float a2, b2, a4, b4; // reciprocal squares and fourth powers of the half-axes
    float inner;          // the shorter half-axis

    static Ellipse of(float a, float b)
    {
        return {1 / (a * a), 1 / (b * b), 1 / (a * a * a * a), 1 / (b * b * b * b), std::min(a, b)};
    }
    // Signed distance of (u, v) from the edge, negative inside; a close
    // estimate near the edge, which is where coverage needs it, and -inner
    // at the centre, where the estimate fails.
    float distance(float u, float v) const
    {
        const float k0 = std::sqrt(u * u * a2 + v * v * b2);
        const float k1 = std::sqrt(u * u * a4 + v * v * b4);
        if (k1 <= kFlatGradient)
            return -inner;
        return k0 * (k0 - 1) / k1;
    }
};

// Source-over of the image onto the canvas where both lie.
void blendImage(const PixelCanvas &canvas, const PlacedImage &image);
// The image copied onto the canvas where both lie, transparent elsewhere.
void copyImage(const PixelCanvas &canvas, const PlacedImage &image);

} // namespace pixel
