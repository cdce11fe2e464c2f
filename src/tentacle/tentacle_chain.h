// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vec3.h"

#include <array>

// The tentacle that grows out of a hole inside the bin: a chain of kJoints
// joints in its own model space (y up, the bin's axis on x = 0, z = 0), joint 0
// held at the hole, the last joint the tip. It reaches for a point, waves,
// banks as a whole when it sweeps sideways, coils, and is kept out of the
// bin's body. It draws nothing and keeps no clock: the caller passes the time
// and the hole with every call.
//
// One frame of the arm, in this order:
//     step(root, holeDir, target, time, phase, waveAmount, maxBend);
//     coil(root, holeDir, curl, amount);                 // when wanted
//     pushOutside(top, depth, halfWidth, halfDepth, ...); // when wanted
//     settle(root, holeDir, maxBend);
// coil and pushOutside move joints by hand; the settle that ends the frame
// restores the segment lengths, the bend limit and the hold at the hole.
//
// Bad input: a call of reset, step, coil, pushOutside or settle with any
// argument that is not finite (NaN or infinity), or with values so large that
// the arm's state would overflow, leaves the chain exactly as it was.
//
// Whatever the calls and their arguments: every joint, normal and roll() is
// finite; roll() stays within +-kRollLimit; a call that is left out as above
// (or a step of an inert chain) changes no bit of the chain; and after a step
// or settle that ran, joint 0 is exactly the root it was given. Equal calls
// on equal chains give equal bits.
class TentacleChain
{
public:
    static constexpr int kJoints = 16;
    // The looser bend limit, for callers that let the arm bend more freely.
    static constexpr float kCoilBend = 0.62f;
    // The largest bank angle either way, radians.
    static constexpr float kRollLimit = 0.42f;

    using Joints = std::array<Vec3, kJoints>;

    // An inert arm, all joints at the origin: step leaves it alone until reset.
    TentacleChain() = default;

    // Lays the arm out straight from root along direction (+y when direction is
    // shorter than 1e-5), length long in all. Keeps the bank, the clock and the
    // coil. A length of 0 or less makes the arm inert.
    void reset(const Vec3 &root, const Vec3 &direction, float length);

    // Moves the arm by one frame: reaches for target, holds the stretch that
    // leaves the hole on holeDir, banks, waves (waveAmount 0 switches the wave
    // off, 1 is full strength, phase shifts it) and damps against the pose the
    // frame started from. time is the caller's clock in seconds: the first step
    // counts as 0.016 s, a clock going backwards as 0 s, a pause as at most 0.1 s.
    // A caller may take its clock back by a period to keep it small: that step
    // holds the bank, and the wave takes up its new phase through the damping.
    // maxBend is the largest angle between successive segments, radians.
    void step(const Vec3 &root, const Vec3 &holeDir, const Vec3 &target, float time, float phase,
              float waveAmount, float maxBend);

    // Pulls the joints with weight amount (not clamped) towards a pose curled
    // by curl radians in the plane in which the arm bends when the coil starts;
    // that plane stays latched until a call with amount 0 or less, which ends
    // the coil and moves nothing.
    void coil(const Vec3 &root, const Vec3 &holeDir, float curl, float amount);

    // Moves the joints from firstJoint on (from joint 1 when firstJoint is
    // less, none when it is kJoints or more) that lie inside the bin's body
    // out of it: a tapered elliptic cylinder on the y axis with its rim at
    // y = top, depth deep, half-axes halfWidth along x and halfDepth along z
    // at the rim and bottomScale times those at the bottom. A joint is pushed
    // sideways out of the wall, or through the +z face once a joint nearer the
    // root is outside; its y never changes.
    void pushOutside(float top, float depth, float halfWidth, float halfDepth, float bottomScale,
                     int firstJoint);

    // Restores segment lengths, the bend limit and the hold at the hole after
    // joints were moved by hand; pass the step's root, holeDir and maxBend.
    void settle(const Vec3 &root, const Vec3 &holeDir, float maxBend);

    // The bank angle in radians, within +-kRollLimit once a step has run.
    float roll() const { return rollAngle; }
    // Joint positions, root first.
    const Joints &jointPositions() const { return joints; }
    // Unit normals across the arm at each joint, carried from the root without
    // twist and turned by the bank; normal i is at right angles to the segment
    // that arrives at joint i (normal 0 to the first segment). Those of the
    // last reset, step or settle that ran. Worked out here on first use after
    // one, so a const chain is not to be read from two threads at once.
    const Joints &frameNormals() const;

private:
    static constexpr int kSegments = kJoints - 1;

    void reach(const Vec3 &root, const Vec3 &target);
    void solveConstraints(const Vec3 &root, float maxBend);
    void holdRoot(const Vec3 &root, const Vec3 &holeDir);
    void applyWave(float time, float phase, float waveAmount);
    void updateRoll(float dt);
    // Leaves the frames to be rebuilt from the joints and bank as they are now,
    // when something first needs them: nothing reads those of a step before
    // the settle that ends the frame replaces them.
    void deferFrames() { framesDeferred = true; }
    // Rebuilds deferred frames, before what they are built from changes.
    void catchUpFrames() const;
    void rebuildFrames() const;
    void damp();

    // Runs change and undoes it if it left anything non-finite.
    template <typename Change>
    void changeKeepingFinite(Change &&change);
    bool isFinite() const;

    Joints joints{};
    Joints previous{};
    mutable Joints normals{};
    mutable bool framesDeferred = false;
    Vec3 coilAxis;
    float rollAngle = 0.0f;
    Vec3 sway;
    float lastTime = -1.0f;
    bool coilLatched = false;
    float segmentLength = 0.0f;
};
