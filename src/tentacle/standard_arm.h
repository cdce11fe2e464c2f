// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tentacle_chain.h"
#include "vec3.h"

#include <algorithm>

// The bin's body an arm is kept out of, in the tentacle model's units: a
// tapered elliptic cylinder on the y axis with its rim at y = top, depth
// deep, half-axes halfWidth along x and halfDepth along z at the rim and
// bottomScale times those at the bottom.
struct BinBody
{
    float top = 0.0f;
    float depth = 0.0f;
    float halfWidth = 0.0f;
    float halfDepth = 0.0f;
    float bottomScale = 1.0f;
};

// TentacleChain::pushOutside with the body's measures; bad input as there
// (a body that is not finite leaves the arm as it was).
inline void pushOutside(TentacleChain &arm, const BinBody &body, int firstJoint)
{
    arm.pushOutside(body.top, body.depth, body.halfWidth, body.halfDepth, body.bottomScale,
                    firstJoint);
}

// The arm the overlay grows out of its bin, as the scene drives it and the
// tentacle's own programs exercise it.
namespace standardArm {

// The bin: 300 wide and 220 from front to back at the rim, 300 deep,
// narrowing to 0.8 of that at the bottom.
inline constexpr BinBody kBody{0.0f, 300.0f, 150.0f, 110.0f, 0.8f};

inline constexpr float kLength = 414.0f;
// The arm grows from a hole 60 below the rim, along the bin's axis.
inline constexpr Vec3 kRoot{0.0f, -60.0f, 0.0f};
inline constexpr Vec3 kHole{0.0f, 1.0f, 0.0f};
// The bend limit of its steps and settles.
inline constexpr float kBend = 0.384f;
// How far a full coil curls it, in radians.
inline constexpr float kCoilCurl = 1.3f;
// The joints before this one are the stretch that leaves the hole: they stay
// inside the body, so pushing out starts here.
inline constexpr int kFirstFreeJoint = 5;

// (3 - 2t) t t with t clamped to 0..1; not a number stays not a number.
inline float smoothstep(float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return (3 - 2 * t) * t * t;
}

// The weight of a coil at progress 0..1 through it: it rises over the first
// third, holds, and lets go over the last quarter. Progress outside [0, 1)
// or not a number gives 0.
inline float coilEnvelope(float progress)
{
    constexpr float kRise = 0.34f;
    constexpr float kReleaseStart = 0.76f;
    constexpr float kRelease = 0.24f;
    if (!(progress >= 0.0f && progress < 1.0f))
        return 0.0f;
    return smoothstep(progress / kRise) * (1 - smoothstep((progress - kReleaseStart) / kRelease));
}

} // namespace standardArm
