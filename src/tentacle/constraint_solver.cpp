// SPDX-License-Identifier: GPL-3.0-or-later
#include "constraint_solver_p.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#else
// Elsewhere the same four-lane operations, with the same results, come from
// SIMDe's portable forms.
#define SIMDE_ENABLE_NATIVE_ALIASES
#include <simde/x86/sse2.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>

// The passes are a long chain of divisions and square roots, so they run on the
// joints packed as x, y, z and a zero in one register each (a GCC and Clang
// vector type), and as a wave of passes (see solveConstraints) whose fits at
// one wave front go side by side, a segment to a lane. Every
// operation rounds exactly as its Vec3 counterpart does, in the same order,
// and the shortcuts (BendLimit) only skip work whose outcome is certain, so
// the results are those of the plain passes to the bit.

namespace {

constexpr int kJoints = 16;
constexpr int kSegments = kJoints - 1;
constexpr int kPasses = 10;
constexpr float kMinLength = 1e-5f;

using Lanes = float __attribute__((vector_size(16)));
using LaneBits = std::int32_t __attribute__((vector_size(16)));
using PackedJoints = std::array<Lanes, kJoints>;

const Lanes kUp = {0.0f, 1.0f, 0.0f, 0.0f};

[[gnu::always_inline]] inline Lanes packed(const Vec3 &v)
{
    return Lanes{v.x, v.y, v.z, 0.0f};
}

// x + y + z, added in that order as dot() and the hypotenuse add them.
[[gnu::always_inline]] inline float sum(Lanes v)
{
    return v[0] + v[1] + v[2];
}

[[gnu::always_inline]] inline float dot(Lanes a, Lanes b)
{
    return sum(a * b);
}

// dot(a, b) and dot(c, d) in lanes 0 and 1, added up side by side with fewer
// shuffles than two sums need, each in dot's order.
[[gnu::always_inline]] inline Lanes dots(Lanes a, Lanes b, Lanes c, Lanes d)
{
    const Lanes ab = a * b;
    const Lanes cd = c * d;
    const Lanes xy = __builtin_shufflevector(ab, cd, 0, 4, 1, 5);
    const Lanes z = __builtin_shufflevector(ab, cd, 2, 6, 3, 7);
    return (xy + __builtin_shufflevector(xy, xy, 2, 3, 2, 3)) + z;
}

// The absolute value of each lane.
[[gnu::always_inline]] inline Lanes magnitude(Lanes v)
{
    return Lanes(LaneBits(v) & 0x7fffffff);
}

// std::max in each lane, NaNs and signed zeros as it treats them: b where
// a < b, else a, which is maxps with b first.
[[gnu::always_inline]] inline Lanes larger(Lanes a, Lanes b)
{
    return Lanes(_mm_max_ps(__m128(b), __m128(a)));
}

// The steps of std::hypot for three values (scaled by the largest, so that no
// square overflows), with its three divisions done as one.
[[gnu::always_inline]] inline float length(Lanes v)
{
    const Lanes absolute = magnitude(v);
    const float largest = std::max(std::max(absolute[0], absolute[1]), absolute[2]);
    if (largest == 0.0f)
        return 0.0f;
    const Lanes scaled = absolute / largest;
    return largest * std::sqrt(sum(scaled * scaled));
}

[[gnu::always_inline]] inline Lanes unitOr(Lanes v, Lanes fallback)
{
    const float len = length(v);
    return len > kMinLength ? v / len : fallback;
}

[[gnu::always_inline]] inline Lanes normalized(Lanes v)
{
    const float len = length(v);
    if (std::abs(len - 1.0f) <= 1e-5f)
        return v;
    if (len <= 1e-5f)
        return Lanes{};
    return v / len;
}

// The bend limit, with what the bend walk needs of it worked out once for a whole solve.
struct BendLimit
{
    explicit BendLimit(float maxBend)
        : angle(maxBend)
        , cosine(std::cos(maxBend))
        , sine(std::sin(maxBend))
    {
        // Bends whose cosine is 1e-5 or more away from the limit's are at
        // least 1e-5 rad away from the limit (acos is that steep or steeper),
        // far beyond the rounding of cos and acos, so their acos need not be
        // worked out to know on which side of the limit they lie.
        if (maxBend >= 0.0f && maxBend <= 3.14159f) {
            surelyWithinCosine = cosine + 1e-5f;
            surelyBeyondCosine = cosine - 1e-5f;
        }
        // surelyWithin compares the bend's squared cosine, from the segments
        // as they are, with that of a limit moved a further 1e-5 inwards. Its
        // rounding, a few ulps of the segments' lengths, stays far inside that
        // margin where the cosine is 0.1 or more.
        const float quickCosine = cosine + 2e-5f;
        rawTest = maxBend >= 0.0f && quickCosine >= 0.1f && quickCosine < 1.0f;
        quickCosineSquared = quickCosine * quickCosine;
    }

    bool exceeded(float cosineOfBend) const
    {
        if (cosineOfBend >= surelyWithinCosine)
            return false;
        if (cosineOfBend <= surelyBeyondCosine)
            return true;
        return std::acos(cosineOfBend) > angle;
    }

    // Whether the bend from a segment along u to the segment v is surely
    // within the limit, from the segments as they are (uv = u . v, uu = u . u,
    // vv = v . v): no division or square root, which the exact directions
    // would cost.
    bool surelyWithin(float uv, float uu, float vv) const
    {
        const float both = uu * vv;
        return rawTest && vv > 1e-8f && both < 1e30f && uv > 0.0f
            && uv * uv >= quickCosineSquared * both;
    }

    float angle;
    float cosine;
    float sine;
    // No cosine reaches these: work out every bend.
    float surelyWithinCosine = 2.0f;
    float surelyBeyondCosine = -2.0f;
    bool rawTest;
    float quickCosineSquared;
};

// The direction of the segment before a bend, as the bend walk carries it:
// exactly, or as the segment itself (longer than 1e-4) until a bend needs the
// exact direction.
struct PreviousSegment
{
    Lanes along;
    float squaredLength;
    bool unit;

    Lanes direction() const { return unit ? along : along / length(along); }
};

struct Solve
{
    PackedJoints joints;
    Lanes root;
    float segmentLength;
    BendLimit limit;

    // Brings the count segments of segment to length: at most four, no two
    // sharing a joint, one a lane. Each lane takes its segment through the
    // steps of length() and the fit of the plain passes, in their order; a
    // segment shorter than kMinLength is left alone.
    [[gnu::always_inline]] void fitLengths(const int (&segment)[4], int count)
    {
        Lanes v[4];
        for (int lane = 0; lane < 4; ++lane) { // spare lanes repeat the last segment
            const int i = segment[std::min(lane, count - 1)];
            v[lane] = joints[i + 1] - joints[i];
        }
        const Lanes xy01 = __builtin_shufflevector(v[0], v[1], 0, 4, 1, 5);
        const Lanes xy23 = __builtin_shufflevector(v[2], v[3], 0, 4, 1, 5);
        const Lanes z01 = __builtin_shufflevector(v[0], v[1], 2, 6, 3, 7);
        const Lanes z23 = __builtin_shufflevector(v[2], v[3], 2, 6, 3, 7);
        const Lanes ax = magnitude(__builtin_shufflevector(xy01, xy23, 0, 1, 4, 5));
        const Lanes ay = magnitude(__builtin_shufflevector(xy01, xy23, 2, 3, 6, 7));
        const Lanes az = magnitude(__builtin_shufflevector(z01, z23, 0, 1, 4, 5));
        const Lanes largest = larger(larger(ax, ay), az);
        const Lanes sx = ax / largest;
        const Lanes sy = ay / largest;
        const Lanes sz = az / largest;
        const Lanes len = largest * Lanes(_mm_sqrt_ps(__m128((sx * sx + sy * sy) + sz * sz)));
        const LaneBits tooShort = (largest == 0.0f) | (len < kMinLength);
        const Lanes scale = 0.5f * (len - segmentLength) / len;
        for (int lane = 0; lane < count; ++lane)
            if (!tooShort[lane])
                moveEnds(segment[lane], v[lane] * scale[lane]);
    }

    // Moves joint i by c and joint i + 1 by -c; joint 1 alone by -2c, as the root stays.
    [[gnu::always_inline]] void moveEnds(int i, Lanes c)
    {
        if (i == 0) {
            joints[1] = joints[1] - c * 2.0f;
        } else {
            joints[i] = joints[i] + c;
            joints[i + 1] = joints[i + 1] - c;
        }
    }

    // Turns segment i (joint i to i + 1) back onto the limit where it bends
    // from prev, the segment before it, by more than the limit. The quick test
    // is inlined into the passes; the rare bends that need their exact
    // direction go out of line, so the passes' code stays small.
    [[gnu::always_inline]] void limitBend(int i, PreviousSegment &prev)
    {
        const Lanes v = joints[i + 1] - joints[i];
        const Lanes uvAndVv = dots(prev.along, v, v, v);
        const float vv = uvAndVv[1];
        if (limit.surelyWithin(uvAndVv[0], prev.squaredLength, vv))
            prev = {v, vv, false};
        else
            limitBendExactly(i, v, prev);
    }

    [[gnu::noinline]] void limitBendExactly(int i, Lanes v, PreviousSegment &prev)
    {
        const Lanes before = prev.direction();
        Lanes d = unitOr(v, before);
        const float k = std::clamp(dot(before, d), -1.0f, 1.0f);
        if (limit.exceeded(k)) {
            Lanes w = d - before * k;
            // Folded straight back: no plane to turn in, so lay it straight ahead.
            Lanes n = before;
            if (dot(w, w) > 1e-10f) {
                w = normalized(w);
                n = before * limit.cosine + w * limit.sine;
            }
            joints[i + 1] = joints[i] + n * segmentLength;
            d = n;
        }
        prev = {d, dot(d, d), true};
    }

    // The direction of segment 0, where the bend walk starts.
    PreviousSegment firstSegment() const
    {
        const Lanes v = joints[1] - joints[0];
        const float vv = dot(v, v);
        if (vv > 1e-8f)
            return {v, vv, false};
        const Lanes d = unitOr(v, kUp);
        return {d, dot(d, d), true};
    }
};

constexpr int kLag = 3;
constexpr int kSteps = kJoints; // kSegments fits, then the last bend
constexpr int kFronts = kSteps + kLag * (kPasses - 1);

// What the passes do at one wave front, where pass p takes step
// leadStep - kLag * p of its walk.
struct WaveFront
{
    int leadStep;            // the step of pass 0
    int firstFit, lastFit;   // the passes at steps 0 to 14, which fit a segment
    int startingPass;        // the pass at step 1, where its bends start, or -1
    int firstBend, lastBend; // the passes at steps 2 to 15, which bend at joint step - 1
};

constexpr int floorDiv(int a, int b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// The first pass whose step at the front is lastStep or less.
constexpr int firstPassAt(int front, int lastStep)
{
    return std::max(0, -floorDiv(lastStep - front, kLag));
}

// The last pass whose step at the front is firstStep or more.
constexpr int lastPassAt(int front, int firstStep)
{
    return std::min(kPasses - 1, floorDiv(front - firstStep, kLag));
}

constexpr std::array<WaveFront, kFronts> waveFronts()
{
    std::array<WaveFront, kFronts> wave{};
    for (int f = 0; f < kFronts; ++f) {
        const bool starts = f >= 1 && (f - 1) % kLag == 0 && (f - 1) / kLag < kPasses;
        wave[f] = {f,
                   firstPassAt(f, kSegments - 1),
                   lastPassAt(f, 0),
                   starts ? (f - 1) / kLag : -1,
                   firstPassAt(f, kSteps - 1),
                   lastPassAt(f, 2)};
    }
    return wave;
}

constexpr std::array<WaveFront, kFronts> kWave = waveFronts();

// One wave front: its fits four at a time, then its bends. A loop rather
// than code unrolled for each front: a frame runs the solver once, with the
// caches cold, where fetching the unrolled code cost more than the loops.
void advanceFront(Solve &solve, PreviousSegment (&prev)[kPasses], const WaveFront &front)
{
    for (int first = front.firstFit; first <= front.lastFit; first += 4) {
        const int count = std::min(4, front.lastFit - first + 1);
        int segment[4] = {};
        for (int lane = 0; lane < count; ++lane)
            segment[lane] = front.leadStep - kLag * (first + lane);
        solve.fitLengths(segment, count);
    }
    if (front.startingPass >= 0)
        prev[front.startingPass] = solve.firstSegment();
    for (int pass = front.firstBend; pass <= front.lastBend; ++pass)
        solve.limitBend(front.leadStep - kLag * pass - 1, prev[pass]);
}

} // namespace

// Each pass fits the segments from the root on, then bends at the joints from
// the root on. The bend at joint i reads joints i and i + 1 and moves joint
// i + 1, and fitting is done with both once it has fitted segment i + 1, so a
// pass may as well run as one walk whose step i fits segment i and then bends
// at joint i - 1. Step i of a pass reads joint i + 1 as the pass before left
// it, which that pass is done with after its step i + 1, and reads and writes
// nothing that the pass before still touches from its step i + 3 on. So each
// pass runs three steps behind the one before and the ten passes advance as a
// wave: the steps of one wave front are independent of one another, which
// lets the processor overlap their long chains of divisions and square roots,
// and every step still sees the joints exactly as one pass after the other
// would show them.
//
// The step each pass takes at each wave front, kLag fronts behind the pass
// before. Step s fits segment s (steps 0 to 14) and then bends at joint
// s - 1 (steps 2 to 15); step 1 starts the pass's bend walk at segment 0.
//
//     front   0  1  2  3  4  5  6  7  8  9 ... 15 16 17 18 ... 42
//     pass 0  0  1  2  3  4  5  6  7  8  9 ... 15
//     pass 1           0  1  2  3  4  5  6 ... 12 13 14 15
//     pass 2                    0  1  2  3 ...  9 10 11 12 ...
//     ...
//     pass 9                                               ... 15
void solveConstraints(std::array<Vec3, 16> &joints, const Vec3 &root, float segmentLength,
                      float maxBend)
{
    Solve solve{{}, packed(root), segmentLength, BendLimit(maxBend)};
    for (int i = 0; i < kJoints; ++i)
        solve.joints[i] = packed(joints[i]);
    solve.joints[0] = solve.root; // nothing below moves it

    PreviousSegment prev[kPasses];
    for (const WaveFront &front : kWave)
        advanceFront(solve, prev, front);

    joints[0] = root;
    for (int i = 1; i < kJoints; ++i)
        joints[i] = {solve.joints[i][0], solve.joints[i][1], solve.joints[i][2]};
}
