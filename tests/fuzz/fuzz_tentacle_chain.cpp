// SPDX-License-Identifier: GPL-3.0-or-later
// The tentacle chain under any stream of calls. A second chain gets only the
// calls whose arguments are all finite: a call with one that is not must
// leave the first exactly as it was, so the two stay equal to the bit. Every
// call must leave the chain finite, banked within its limit and framed by
// unit normals, and each operation must keep its own promise.

#include "fuzz_input.h"
#include "tentacle_chain.h"

#include <array>
#include <initializer_list>

namespace {

// Each call reads at least one byte, so a short input ends the loop first; this bounds the time a
// long one takes.
constexpr int kMostCalls = 300;
constexpr float kTamePosition = 4.0f;
constexpr float kTameAngle = 4.0f;
constexpr float kTameTime = 100.0f;
// A normal is rebuilt from single-precision joints; this leaves room for
// the rounding of its division, no more.
constexpr float kUnitTolerance = 1e-3f;
// Below these a reset cannot overflow, so a non-positive length surely made
// the arm inert.
constexpr float kSafeCoordinate = 1e6f;
constexpr float kSafeNegativeLength = -1.0f;

using Joints = TentacleChain::Joints;

// The :: is needed here: inside this namespace the overloads for Vec3 and Joints hide the global
// ones that take a float.
bool sameBits(const Vec3 &a, const Vec3 &b)
{
    return ::sameBits(a.x, b.x) && ::sameBits(a.y, b.y) && ::sameBits(a.z, b.z);
}

// std::equal reads as many joints from b as a has, so b must not be the shorter one.
bool sameBits(const Joints &a, const Joints &b)
{
    return std::equal(a.cbegin(), a.cend(), b.cbegin(),
                      [](const Vec3 &u, const Vec3 &v) { return sameBits(u, v); });
}

bool sameChain(const TentacleChain &a, const TentacleChain &b)
{
    return sameBits(a.jointPositions(), b.jointPositions())
        && sameBits(a.frameNormals(), b.frameNormals()) && ::sameBits(a.roll(), b.roll());
}

// An empty list counts as finite, which lets pushOutside pass no vectors.
bool allFinite(std::initializer_list<Vec3> vectors, std::initializer_list<float> reals)
{
    return std::all_of(vectors.begin(), vectors.end(), [](const Vec3 &v) { return v.isFinite(); })
        && std::all_of(reals.begin(), reals.end(), [](float r) { return std::isfinite(r); });
}

bool isZero(const Vec3 &v)
{
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

// A NaN coordinate fails the comparison and so is not small.
bool isSmall(const Vec3 &v)
{
    return std::abs(v.x) <= kSafeCoordinate && std::abs(v.y) <= kSafeCoordinate
        && std::abs(v.z) <= kSafeCoordinate;
}

void checkChain(const TentacleChain &chain)
{
    const Joints &joints = chain.jointPositions();
    const Joints &normals = chain.frameNormals();
    require(std::all_of(joints.cbegin(), joints.cend(), [](const Vec3 &j) { return j.isFinite(); }),
            "joints finite");
    require(std::isfinite(chain.roll()) && std::abs(chain.roll()) <= TentacleChain::kRollLimit,
            "roll within the bank limit");
    // Before the first reset there is no frame at all.
    if (std::all_of(normals.cbegin(), normals.cend(), isZero))
        return;
    // One unset normal among set ones fails here, since its length 0 is a whole 1 away from unit.
    // A length of 1.0005 passes, 1.002 does not.
    for (const Vec3 &n : normals)
        require(n.isFinite() && std::abs(n.length() - 1.0f) <= kUnitTolerance, "unit normals");
}

// Drives the two chains in step. Each operation reads its arguments from the input, applies them
// through both() and checks its own promise; run() then checks what must hold after any call.
class Calls
{
public:
    explicit Calls(FuzzInput &in) : in(in) {}

    void run()
    {
        for (int call = 0; call < kMostCalls && !in.atEnd(); ++call) {
            // The byte modulo 5 picks the operation: 7 gives 2, a coil.
            switch (in.below(5)) {
            case 0:
                reset();
                break;
            case 1:
                step();
                break;
            case 2:
                coil();
                break;
            case 3:
                pushOutside();
                break;
            case 4:
                settle();
                break;
            }
            checkChain(spelt);
            require(sameChain(spelt, meant), "a call with an argument not finite changes nothing");
        }
    }

private:
    // Each component has a kind byte of its own, so one vector can mix tame values with an
    // infinity or NaN.
    Vec3 vec(float tameLimit)
    {
        const float x = in.real(tameLimit);
        const float y = in.real(tameLimit);
        return {x, y, in.real(tameLimit)};
    }

    // The call may run twice, so its arguments must be read from the input beforehand; reading
    // inside it would give the chains different values.
    template <typename Call>
    void both(bool finite, Call &&call)
    {
        call(spelt);
        if (finite)
            call(meant);
    }

    void reset()
    {
        const Vec3 root = vec(kTamePosition);
        const Vec3 direction = vec(1.0f);
        const float length = in.real(kTamePosition);
        const bool finite = allFinite({root, direction}, {length});
        both(finite, [&](TentacleChain &c) { c.reset(root, direction, length); });
        // A reset that is not finite is ignored, so the flag keeps its earlier value. With a small
        // root, a length of -0.5 sets it; -2 clears it, which only means that step() then demands
        // nothing.
        if (finite)
            inert = length <= 0.0f && length >= kSafeNegativeLength && isSmall(root);
    }

    void step()
    {
        const Vec3 root = vec(kTamePosition);
        const Vec3 holeDir = vec(1.0f);
        const Vec3 target = vec(kTamePosition);
        const float time = in.real(kTameTime);
        const float phase = in.real(kTameAngle);
        const float wave = in.real(1.0f);
        const float maxBend = in.real(1.0f);
        const TentacleChain before = spelt;
        both(allFinite({root, holeDir, target}, {time, phase, wave, maxBend}),
             [&](TentacleChain &c) { c.step(root, holeDir, target, time, phase, wave, maxBend); });
        if (inert)
            require(sameChain(spelt, before), "an inert arm does not step");
    }

    void coil()
    {
        const Vec3 root = vec(kTamePosition);
        const Vec3 holeDir = vec(1.0f);
        const float curl = in.real(kTameAngle);
        const float amount = in.real(1.0f);
        const TentacleChain before = spelt;
        both(allFinite({root, holeDir}, {curl, amount}),
             [&](TentacleChain &c) { c.coil(root, holeDir, curl, amount); });
        // Minus infinity comes here too, as an ignored call moves nothing either; NaN fails the
        // comparison. Normals and roll are left out of this promise.
        if (amount <= 0.0f)
            require(sameBits(spelt.jointPositions(), before.jointPositions()),
                    "a coil of amount 0 or less moves nothing");
    }

    void pushOutside()
    {
        const float top = in.real(kTamePosition);
        const float depth = in.real(kTamePosition);
        const float halfWidth = in.real(kTamePosition);
        const float halfDepth = in.real(kTamePosition);
        const float bottomScale = in.real(2.0f);
        // Tame values run from -(kJoints + 2) to kJoints + 2, so they fall on both sides of the
        // valid indices. An int is always finite and needs no place in allFinite.
        const int firstJoint = in.integer(TentacleChain::kJoints + 2);
        const TentacleChain before = spelt;
        both(allFinite({}, {top, depth, halfWidth, halfDepth, bottomScale}), [&](TentacleChain &c) {
            c.pushOutside(top, depth, halfWidth, halfDepth, bottomScale, firstJoint);
        });
        // Joint 0 must stay whatever the index: -3 gives 1, so only joint 0 is held in place,
        // while 5 holds joints 0 to 4. An index past the end holds them all.
        const int firstMoved = std::max(firstJoint, 1);
        for (int i = 0; i < TentacleChain::kJoints; ++i) {
            const Vec3 &now = spelt.jointPositions()[i];
            const Vec3 &was = before.jointPositions()[i];
            require(::sameBits(now.y, was.y), "pushing out never changes a joint's y");
            if (i < firstMoved)
                require(sameBits(now, was), "joints before the first one pushed stay");
        }
        require(sameBits(spelt.frameNormals(), before.frameNormals())
                    && ::sameBits(spelt.roll(), before.roll()),
                "pushing out moves joints only");
    }

    // Has no promise of its own; the checks in run() cover it.
    void settle()
    {
        const Vec3 root = vec(kTamePosition);
        const Vec3 holeDir = vec(1.0f);
        const float maxBend = in.real(1.0f);
        both(allFinite({root, holeDir}, {maxBend}),
             [&](TentacleChain &c) { c.settle(root, holeDir, maxBend); });
    }

    // Held by reference, so the input must outlive this object.
    FuzzInput &in;
    TentacleChain spelt;
    TentacleChain meant;
    // True from the start, because a chain that was never reset must not step either.
    bool inert = true;
};

} // namespace

// Both chains are new for each input, so no state carries over and a failure can be replayed from
// its bytes alone.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in(data, size);
    Calls(in).run();
    return 0;
}
