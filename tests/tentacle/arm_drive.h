// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "standard_arm.h"
#include "tentacle_chain.h"

#include <cmath>

// The standard arm as the tentacle programs drive it, stepped every 0.016 s.
namespace armDrive {

using standardArm::kBend;
using standardArm::kBody;
using standardArm::kCoilCurl;
using standardArm::kFirstFreeJoint;
using standardArm::kHole;
using standardArm::kLength;
using standardArm::kRoot;

constexpr int kCoilRunFrames = 900;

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
    return standardArm::coilEnvelope(float(frame - 300) / 300.0f);
}

// One whole frame: reach for a wandering target, coil, get out of the bin, settle.
inline void driveFrame(TentacleChain &c, int i)
{
    const float t = frameTime(i);
    const Vec3 reach = Vec3(0.75f * std::sin(1.3f * t), 0.85f, 0.45f * std::cos(0.9f * t))
                           .normalized();
    c.step(kRoot, kHole, kRoot + reach * (kLength * 0.85f), t, 1.0f, 1.0f, kBend);
    c.coil(kRoot, kHole, kCoilCurl, coilWeight(i));
    pushOutside(c, kBody, kFirstFreeJoint);
    c.settle(kRoot, kHole, kBend);
}

} // namespace armDrive
