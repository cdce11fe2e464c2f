// SPDX-License-Identifier: GPL-3.0-or-later
#include "tentacle_chain.h"

#include "constraint_solver_p.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace {

constexpr float kMinLength = 1e-5f;
constexpr float kFirstStepDt = 0.016f;
constexpr float kMaxDt = 0.1f;
constexpr int kReachPasses = 2;
constexpr int kHeldJoints = 4;
constexpr float kRollRate = 1.3f; // radians per second
// The bank follows the sweep of the arm's outer half, the joints from
// kOuterHalf to the tip, measured across the segment from joint kBankSegment
// to the next, the middle of the arm, whose normal is the one at its far end.
constexpr int kOuterHalf = 8;
constexpr int kBankSegment = 9;

const Vec3 kUp(0.0f, 1.0f, 0.0f);
const Vec3 kDown(0.0f, -1.0f, 0.0f);
const Vec3 kAlongX(1.0f, 0.0f, 0.0f);
const Vec3 kAlongZ(0.0f, 0.0f, 1.0f);

// v divided by its length, or fallback where v is too short to have a direction.
inline Vec3 unitOr(const Vec3 &v, const Vec3 &fallback)
{
    const float len = v.length();
    return len > kMinLength ? v / len : fallback;
}

// The unit direction from a to b, or fallback where the two nearly coincide.
inline Vec3 direction(const Vec3 &a, const Vec3 &b, const Vec3 &fallback)
{
    return unitOr(b - a, fallback);
}

bool allFinite(std::initializer_list<Vec3> vectors, std::initializer_list<float> values)
{
    return std::all_of(vectors.begin(), vectors.end(), [](const Vec3 &v) { return v.isFinite(); })
        && std::all_of(values.begin(), values.end(), [](float f) { return std::isfinite(f); });
}

// Whether all 48 coordinates are finite, decided on their bits without a
// branch per value, so that the compiler packs the check: a float is infinite
// or NaN exactly when all its exponent bits are set, and only then does adding
// one to the exponent carry into the top bit.
bool allFinite(const std::array<Vec3, TentacleChain::kJoints> &vectors)
{
    constexpr int kValues = 3 * TentacleChain::kJoints;
    static_assert(sizeof(vectors) == kValues * sizeof(std::uint32_t));
    std::uint32_t bits[kValues];
    std::memcpy(bits, vectors.data(), sizeof(bits));
    std::uint32_t carried = 0;
    for (std::uint32_t b : bits)
        carried |= (b & 0x7f800000u) + 0x00800000u;
    return (carried & 0x80000000u) == 0;
}

} // namespace

template <typename Change>
void TentacleChain::changeKeepingFinite(Change &&change)
{
    const TentacleChain before = *this;
    change();
    if (!isFinite())
        *this = before;
}

bool TentacleChain::isFinite() const
{
    return allFinite(joints) && allFinite(previous) && allFinite(normals)
        && allFinite({coilAxis, sway}, {rollAngle, lastTime, segmentLength});
}

void TentacleChain::reset(const Vec3 &root, const Vec3 &direction, float length)
{
    if (!allFinite({root, direction}, {length}))
        return;
    changeKeepingFinite([&] {
        segmentLength = length / kSegments;
        const Vec3 d = unitOr(direction, kUp);
        for (int i = 0; i < kJoints; ++i)
            joints[i] = root + d * (float(i) * segmentLength);
        deferFrames();
    });
}

void TentacleChain::step(const Vec3 &root, const Vec3 &holeDir, const Vec3 &target, float time,
                         float phase, float waveAmount, float maxBend)
{
    if (segmentLength <= 0.0f
        || !allFinite({root, holeDir, target}, {time, phase, waveAmount, maxBend}))
        return;
    catchUpFrames(); // the bank reads the frames the step starts from
    changeKeepingFinite([&] {
        const float dt = lastTime < 0.0f ? kFirstStepDt : std::clamp(time - lastTime, 0.0f, kMaxDt);
        lastTime = time;
        previous = joints;

        reach(root, target);
        solveConstraints(root, maxBend);
        holdRoot(root, holeDir);
        updateRoll(dt);
        rebuildFrames();
        applyWave(time, phase, waveAmount);
        solveConstraints(root, maxBend);
        holdRoot(root, holeDir);
        damp();
        solveConstraints(root, maxBend);
        holdRoot(root, holeDir);
        deferFrames();
    });
}

void TentacleChain::settle(const Vec3 &root, const Vec3 &holeDir, float maxBend)
{
    if (!allFinite({root, holeDir}, {maxBend}))
        return;
    changeKeepingFinite([&] {
        solveConstraints(root, maxBend);
        holdRoot(root, holeDir);
        deferFrames();
    });
}

void TentacleChain::coil(const Vec3 &root, const Vec3 &holeDir, float curl, float amount)
{
    if (!allFinite({root, holeDir}, {curl, amount}))
        return;
    if (amount <= 0.0f) {
        coilLatched = false;
        return;
    }
    catchUpFrames();
    changeKeepingFinite([&] {
        const Vec3 h = unitOr(holeDir, kUp);
        const Vec3 t0 = direction(joints[0], joints[1], h);

        // Latched once, so the arm curls the same way from frame to frame.
        if (!coilLatched) {
            Vec3 a = cross(t0, joints[kSegments] - joints[0]);
            if (dot(a, a) < 1e-8f)
                a = cross(t0, kAlongZ);
            if (dot(a, a) < 1e-8f)
                a = cross(t0, kAlongX);
            coilAxis = a.normalized();
            coilLatched = true;
        }

        Vec3 p = coilAxis - t0 * dot(coilAxis, t0);
        if (dot(p, p) < 1e-8f)
            p = cross(t0, kAlongZ);
        if (dot(p, p) < 1e-8f)
            p = cross(t0, kAlongX);
        p = p.normalized();

        Vec3 pos = root;
        Vec3 d = t0;
        for (int i = 1; i < kJoints; ++i) {
            const float u = float(i) / float(kSegments);
            const float theta = curl * u * std::sqrt(u);
            d = unitOr(d * std::cos(theta) + cross(p, d) * std::sin(theta), d);
            pos = pos + d * segmentLength;
            joints[i] = joints[i] + (pos - joints[i]) * amount;
        }
    });
}

void TentacleChain::pushOutside(float top, float depth, float halfWidth, float halfDepth,
                                float bottomScale, int firstJoint)
{
    if (!allFinite({}, {top, depth, halfWidth, halfDepth, bottomScale}))
        return;
    // The arm grows out of a hole inside the bin: joints before firstJoint stay inside.
    const int first = std::max(1, firstJoint);
    if (first >= kJoints)
        return;
    changeKeepingFinite([&] {
        bool escaped = false;
        for (int j = first; j < kJoints; ++j) {
            Vec3 &joint = joints[j];
            if (joint.y >= top) {
                escaped = true;
                continue;
            }
            const float tau = std::clamp((top - joint.y) / std::max(1e-4f, depth), 0.0f, 1.0f);
            const float scale = 1.0f + (bottomScale - 1.0f) * tau;
            const float hx = scale * halfWidth;
            const float hz = scale * halfDepth;
            const float u = joint.x / std::max(1e-4f, hx);
            const float w = joint.z / std::max(1e-4f, hz);
            const float r = std::sqrt(u * u + w * w);
            const float zEdge = std::sqrt(std::max(0.0f, 1.0f - u * u)) * hz;
            if (r >= 1.0f || joint.z >= zEdge) {
                escaped = true;
                continue;
            }
            catchUpFrames();
            // Once the walk is outside, or near a side wall, go through the
            // +z face so the arm does not thread back through the wall.
            if (escaped || std::abs(u) > 0.66f) {
                joint.z = 1.04f * zEdge;
            } else if (r < 0.001f) {
                joint.z = 1.02f * hz;
            } else {
                joint.x = joint.x * 1.02f / r;
                joint.z = joint.z * 1.02f / r;
            }
        }
    });
}

// Backward from the target, forward from the root, twice over.
void TentacleChain::reach(const Vec3 &root, const Vec3 &target)
{
    for (int pass = 0; pass < kReachPasses; ++pass) {
        joints[kSegments] = target;
        for (int i = kSegments - 1; i >= 0; --i)
            joints[i] = joints[i + 1] + direction(joints[i + 1], joints[i], kDown) * segmentLength;
        joints[0] = root;
        for (int i = 0; i < kSegments; ++i)
            joints[i + 1] = joints[i] + direction(joints[i], joints[i + 1], kUp) * segmentLength;
    }
}

// Blends each joint back towards where the step found it, per call rather
// than per second; the tip follows most slowly.
void TentacleChain::damp()
{
    for (int i = 1; i < kJoints; ++i) {
        const float follow = 0.3f * (1.0f - 0.45f * float(i) / float(kSegments));
        joints[i] = previous[i] + (joints[i] - previous[i]) * follow;
    }
}

void TentacleChain::solveConstraints(const Vec3 &root, float maxBend)
{
    ::solveConstraints(joints, root, segmentLength, maxBend);
}

void TentacleChain::holdRoot(const Vec3 &root, const Vec3 &holeDir)
{
    const Vec3 h = unitOr(holeDir, kUp);
    for (int i = 1; i <= kHeldJoints; ++i) {
        const float weight = 1.0f - 0.25f * float(i - 1);
        const Vec3 onAxis = root + h * (float(i) * segmentLength);
        joints[i] = joints[i] + (onAxis - joints[i]) * weight;
    }
}

void TentacleChain::applyWave(float time, float phase, float waveAmount)
{
    // Phases and amplitude are functions of the clock alone, so the wave's rate
    // does not depend on how many steps have run.
    const float wobble = 0.9f * std::sin(0.17f * time + 1.9f * phase);
    const float amplitude = (0.7f + 0.48f * std::sin(0.23f * time + phase))
        * (segmentLength * float(kSegments) * 0.04f * waveAmount);
    if (amplitude <= 0.0f)
        return;
    const float phaseA = 3.0f * time + phase + wobble;
    const float phaseB = 1.7f * phase + 0.61f * (3.0f * time) + 0.7f * wobble;
    for (int i = 1; i < kJoints; ++i) {
        const Vec3 t = direction(joints[i - 1], joints[i], kUp);
        const Vec3 s = unitOr(normals[i] - t * dot(normals[i], t), kAlongX);
        const Vec3 b = cross(t, s);
        const float u = float(i) / float(kSegments);
        const float a1 = amplitude * (u * u) * std::sin(2.0f * u * 6.2831855f + phaseA);
        const float a2 = 0.6f * amplitude * (u * u) * std::sin(2.0f * u * 4.103185f + phaseB);
        joints[i] = joints[i] + s * a1 + b * a2;
    }
}

void TentacleChain::updateRoll(float dt)
{
    const Vec3 t = direction(joints[kBankSegment], joints[kBankSegment + 1], kUp);
    Vec3 moved;
    for (int i = kOuterHalf; i < kJoints; ++i)
        moved = moved + (joints[i] - previous[i]);
    sway = sway + (moved - sway) * std::min(6.0f * dt, 1.0f);

    // The normals are still those of the previous step here.
    const Vec3 &across = normals[kBankSegment + 1];
    Vec3 p = across - t * dot(across, t);
    float lateral = 0.0f;
    if (dot(p, p) > 1e-6f && segmentLength > 0.0f) {
        p = p.normalized();
        lateral = dot(sway, p) / segmentLength;
    }
    const float aim = std::clamp(0.55f * lateral, -kRollLimit, kRollLimit);
    const float maxTurn = kRollRate * dt;
    rollAngle = rollAngle + std::clamp(aim - rollAngle, -maxTurn, maxTurn);
    rollAngle = std::clamp(rollAngle, -kRollLimit, kRollLimit);
}

const TentacleChain::Joints &TentacleChain::frameNormals() const
{
    catchUpFrames();
    return normals;
}

void TentacleChain::catchUpFrames() const
{
    if (!framesDeferred)
        return;
    rebuildFrames();
    framesDeferred = false;
}

// Carries one normal from the root to the tip without twisting it about the
// segments, so the bank turns the frame of the whole arm as one piece.
void TentacleChain::rebuildFrames() const
{
    Vec3 t = direction(joints[0], joints[1], kUp);
    Vec3 r = cross(t, kAlongZ);
    if (dot(r, r) < 1e-6f) // the root segment lies along z
        r = cross(t, kAlongX);
    r = r.normalized();
    normals[0] = r * std::cos(rollAngle) + cross(t, r) * std::sin(rollAngle);
    for (int i = 0; i < kSegments; ++i) {
        t = direction(joints[i], joints[i + 1], t);
        normals[i + 1] = unitOr(normals[i] - t * dot(normals[i], t), normals[i]);
    }
}
