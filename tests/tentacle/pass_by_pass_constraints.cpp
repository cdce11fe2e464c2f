// SPDX-License-Identifier: GPL-3.0-or-later
#include "pass_by_pass_constraints.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kJoints = 16;
constexpr int kPasses = 10;
constexpr float kMinLength = 1e-5f;

// A length of kMinLength or less counts as no direction, so the fallback is returned and nothing
// is divided by a near-zero length.
Vec3 direction(const Vec3 &a, const Vec3 &b, const Vec3 &fallback)
{
    const Vec3 v = b - a;
    const float len = v.length();
    return len > kMinLength ? v / len : fallback;
}

void fitLengths(std::array<Vec3, kJoints> &joints, float segmentLength)
{
    for (int i = 0; i + 1 < kJoints; ++i) {
        const Vec3 v = joints[i + 1] - joints[i];
        const float len = v.length();
        if (len < kMinLength)
            continue;
        // c is half the error along v: a segment 30 long against 27.6 gives 0.04 * v, so each end
        // moves 1.2. At the root, joint 1 takes both halves, because joint 0 must stay.
        const Vec3 c = v * (0.5f * (len - segmentLength) / len);
        if (i == 0) {
            joints[1] = joints[1] - c * 2.0f;
        } else {
            joints[i] = joints[i] + c;
            joints[i + 1] = joints[i + 1] - c;
        }
    }
}

void limitBend(std::array<Vec3, kJoints> &joints, float segmentLength, float maxBend)
{
    Vec3 prev = direction(joints[0], joints[1], Vec3(0.0f, 1.0f, 0.0f));
    for (int i = 1; i + 1 < kJoints; ++i) {
        Vec3 d = direction(joints[i], joints[i + 1], prev);
        const float k = std::clamp(dot(prev, d), -1.0f, 1.0f);
        if (std::acos(k) > maxBend) {
            Vec3 w = d - prev * k;
            Vec3 n = prev;
            // If d runs along prev or straight back, w has no usable direction, so n stays prev
            // and the segment is laid straight on.
            if (dot(w, w) > 1e-10f) {
                w = w.normalized();
                n = prev * std::cos(maxBend) + w * std::sin(maxBend);
            }
            joints[i + 1] = joints[i] + n * segmentLength;
            // Joint i + 1 has moved, so the next bend is measured from its new direction.
            d = n;
        }
        prev = d;
    }
}

} // namespace

void passByPassConstraints(std::array<Vec3, 16> &joints, const Vec3 &root, float segmentLength,
                           float maxBend)
{
    for (int pass = 0; pass < kPasses; ++pass) {
        joints[0] = root;
        fitLengths(joints, segmentLength);
        limitBend(joints, segmentLength, maxBend);
    }
    joints[0] = root;
}
