// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cmath>

// A point or direction of the tentacle's model space, in single precision.
struct Vec3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vec3() = default;
    constexpr Vec3(float x, float y, float z) : x(x), y(y), z(z) {}

    // The three-argument hypotenuse of the components, in the steps of
    // libstdc++'s std::hypot (scaled by the largest, so that no square
    // overflows), with the largest picked without branches.
    float length() const
    {
        const float ax = std::abs(x);
        const float ay = std::abs(y);
        const float az = std::abs(z);
        const float a = std::max(std::max(ax, ay), az);
        if (a == 0.0f)
            return 0.0f;
        const float sx = ax / a;
        const float sy = ay / a;
        const float sz = az / a;
        return a * std::sqrt(sx * sx + sy * sy + sz * sz);
    }

    // Unchanged when already of unit length (within 1e-5), zero when shorter
    // than 1e-5, otherwise divided by its length.
    Vec3 normalized() const;

    bool isFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }
};

inline Vec3 operator+(const Vec3 &a, const Vec3 &b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 operator-(const Vec3 &a, const Vec3 &b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3 operator*(const Vec3 &a, float s)
{
    return {a.x * s, a.y * s, a.z * s};
}
inline Vec3 operator/(const Vec3 &a, float s)
{
    return {a.x / s, a.y / s, a.z / s};
}

inline float dot(const Vec3 &a, const Vec3 &b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

inline Vec3 cross(const Vec3 &a, const Vec3 &b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

inline Vec3 Vec3::normalized() const
{
    const float len = length();
    if (std::abs(len - 1.0f) <= 1e-5f)
        return *this;
    if (len <= 1e-5f)
        return {};
    return *this / len;
}
