// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <cmath>
#include <cstdlib>

// The value noise whose curl steers the fliers: smooth, in [0, 1), on a lattice
// of whole numbers, hashed with 32-bit wrap-around arithmetic. Any finite
// coordinate, however large, gives a value in [0, 1).

namespace flowNoise {

// floor(v) as a wrapped 32-bit integer; the hash wraps anyway, and this keeps
// huge coordinates from an undefined float-to-int conversion.
inline quint32 wrappedFloor(float v)
{
    const float f = std::floor(v);
    if (std::abs(f) < 2147483648.0f)
        return quint32(qint32(f));
    if (!std::isfinite(f))
        return 0;
    return quint32(qint64(std::fmod(double(f), 4294967296.0)));
}

inline float hash(quint32 v)
{
    v ^= v >> 13;
    v *= 1274126177u;
    v ^= v >> 16;
    return float(v & 0xFFFFFFu) / 16777216.0f;
}

inline float smootherstep(float t)
{
    return t * t * t * (t * (6.0f * t - 15.0f) + 10.0f);
}

// One coordinate of a sample: its lattice cell and the smoothed position within it.
struct Axis
{
    quint32 cell;
    float smooth;
};

inline Axis axis(float v)
{
    return {wrappedFloor(v), smootherstep(v - std::floor(v))};
}

// The noise at the cells and positions of two axes; samples that share an axis
// can find it once.
inline float at(Axis x, Axis y, quint32 seed)
{
    const quint32 h = x.cell * 374761393u + y.cell * 668265263u - seed * 2048144777u;
    const float c00 = hash(h);
    const float c10 = hash(h + 374761393u);
    const float c01 = hash(h + 668265263u);
    const float c11 = hash(h + 1043026656u);
    const float a = c00 + x.smooth * (c10 - c00);
    const float b = c01 + x.smooth * (c11 - c01);
    return a + y.smooth * (b - a);
}

inline float valueNoise(float x, float y, quint32 seed)
{
    return at(axis(x), axis(y), seed);
}

} // namespace flowNoise
