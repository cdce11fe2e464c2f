#pragma once

#include "tentacle_chain.h"

#include <algorithm>
#include <cmath>

// The arm the tentacle programs drive: 414 units long, growing from a hole 60
// units below the rim of a bin 300 units deep, stepped every 0.016 s.
namespace armDrive {

constexpr float kLength = 414.0f;
constexpr float kBend = 0.384f;
constexpr int kCoilRunFrames = 900;
const Vec3 kRoot(0.0f, -60.0f, 0.0f);
const Vec3 kHole(0.0f, 1.0f, 0.0f);

inline float frameTime(int i)
{
    return float(i) * 0.016f;
}

// Frame i of a 900-frame run coils the arm smoothly in and out over its middle third.
inline float coilWeight(int i)
{
    const int frame = i % kCoilRunFrames;
    if (frame < 300 || frame >= 600)
        return 0.0f;
    const float p = float(frame - 300) / 300.0f;
    const auto smooth = [](float x) { return (3.0f - 2.0f * x) * x * x; };
    return (1.0f - smooth(std::clamp((p - 0.76f) / 0.24f, 0.0f, 1.0f)))
        * smooth(std::clamp(p / 0.34f, 0.0f, 1.0f));
}

// One whole frame: reach for a wandering target, coil, get out of the bin, settle.
inline void driveFrame(TentacleChain &c, int i)
{
    const float t = frameTime(i);
    const Vec3 reach = Vec3(0.75f * std::sin(1.3f * t), 0.85f, 0.45f * std::cos(0.9f * t)).normalized();
    c.step(kRoot, kHole, kRoot + reach * (kLength * 0.85f), t, 1.0f, 1.0f, kBend);
    c.coil(kRoot, kHole, 1.3f, coilWeight(i));
    c.pushOutside(0.0f, 300.0f, 150.0f, 110.0f, 0.8f, 5);
    c.settle(kRoot, kHole, kBend);
}

} // namespace armDrive
