// SPDX-License-Identifier: GPL-3.0-or-later
#include "arm_drive.h"
#include "tentacle_chain.h"

#include <QObject>
#include <QTest>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

using ChainCall = std::function<void(TentacleChain &)>;
using Pose = TentacleChain::Joints;
// QTest data columns hold their values as metatypes, so these types must be declared, outside any
// namespace, before addColumn and QFETCH use them.
Q_DECLARE_METATYPE(Vec3)
Q_DECLARE_METATYPE(ChainCall)
Q_DECLARE_METATYPE(Pose)

using namespace armDrive;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
// The bank's full turning rate in radians a second, as the tests expect it from step: 0.0208 in a
// frame of 0.016 s.
constexpr float kRollRate = 1.3f;

QByteArray text(const Vec3 &v)
{
    return QString::asprintf("(%.6g, %.6g, %.6g)", double(v.x), double(v.y), double(v.z))
        .toLatin1();
}

// The bound is inclusive, so a tolerance of 0 accepts equal positions. A NaN coordinate makes the
// comparison false and so fails the check.
bool within(const Vec3 &a, const Vec3 &b, float tolerance)
{
    return (a - b).length() <= tolerance;
}

// Compares bytes, not values: 0 and -0 differ, and a NaN equals the same NaN. It covers just what
// the accessors show, so a test that cares about hidden state must also drive both chains further.
bool sameBits(const TentacleChain &a, const TentacleChain &b)
{
    const float rollA = a.roll();
    const float rollB = b.roll();
    return std::memcmp(&a.jointPositions(), &b.jointPositions(), sizeof(TentacleChain::Joints)) == 0
        && std::memcmp(&a.frameNormals(), &b.frameNormals(), sizeof(TentacleChain::Joints)) == 0
        && std::memcmp(&rollA, &rollB, sizeof(float)) == 0;
}

// A chain in the middle of a coil, banked and pushed out of the bin.
TentacleChain midRunChain()
{
    // The last frame driven is 449, about halfway through the coil's window of 300 to 599. A
    // caller that goes on must use frame 450 next to keep the clock running evenly.
    TentacleChain c;
    c.reset(kRoot, kHole, kLength);
    for (int i = 0; i < 450; ++i)
        driveFrame(c, i);
    return c;
}

// A straight arm along +y whose segments are 1 long, so its layout is exact.
TentacleChain unitArm()
{
    // Fifteen segments share the length of 15, so joint i sits at y = -60 + i, which a float holds
    // without rounding.
    TentacleChain c;
    c.reset(kRoot, kHole, 15.0f);
    return c;
}

// It lies about 398 from the root and some 72 degrees off the hole's direction, a hard sideways
// reach. Its z is 0, like the root's, so a still arm that reaches for it bends in the plane z = 0.
const Vec3 kFarRight(380.0f, 60.0f, 0.0f);

// Frame i of a slow sideways sway under the looser bend limit, coiling in the
// middle third of a 900-frame run.
void swayFrame(TentacleChain &c, int i)
{
    const float t = frameTime(i);
    const float coilAmount = coilWeight(i);
    const float x = std::sin(0.4f * t) * 0.18f * kLength;
    const Vec3 far = kRoot + Vec3(x, kLength * 0.8f, 0.0f);
    const Vec3 near = kRoot + Vec3(x, kLength * 0.44f, 0.0f);
    // The target sinks from 0.8 to 0.44 of the arm's length as the coil takes hold. Unlike
    // driveFrame, this run does not push the arm out of the bin.
    c.step(kRoot, kHole, far + (near - far) * coilAmount, t, 1.0f, 0.45f, 1.32f);
    c.coil(kRoot, kHole, kCoilCurl, coilAmount);
    c.settle(kRoot, kHole, 1.32f);
}

// The wave amount is 0, so what the arm does comes from the target and the clock alone.
void stepStill(TentacleChain &c, const Vec3 &target, float time)
{
    c.step(kRoot, kHole, target, time, 1.0f, 0.0f, kBend);
}

} // namespace

// Checks exact and boundary behaviour: where joints and normals must lie, how the clock turns the
// bank, what bad input must leave alone and which results two long runs must give. A slot ending
// in _data fills the rows for the slot of the same name without that ending, which runs once for
// each row.
class TstTentacleEdges : public QObject
{
    Q_OBJECT

private slots:
    void reset_laysArmOutStraight_data();
    void reset_laysArmOutStraight();
    void reset_inMidRunKeepsTheBank();
    void step_beforeResetDoesNothing();
    void step_bankTurnFollowsTheClock_data();
    void step_bankTurnFollowsTheClock();
    void roll_staysWithinItsLimitAndRate();
    void frame_holdsRootAndSquareNormals();
    void limitBend_foldedBackSegmentIsLaidStraight();
    void coil_fullWeightLaysTheCoiledPose();
    void coil_zeroWeightEndsTheCoil();
    void pushOutside_movesBuriedJoints_data();
    void pushOutside_movesBuriedJoints();
    void frameNormals_areThoseOfTheLastStepWheneverRead_data();
    void frameNormals_areThoseOfTheLastStepWheneverRead();
    void badInput_leavesChainAsItWas_data();
    void badInput_leavesChainAsItWas();
    void regression_fixedRunGivesKnownPose_data();
    void regression_fixedRunGivesKnownPose();
};

// The direction need not have unit length, and a zero direction must act like +y. The normal
// column is the one for a chain with no bank yet, which a new chain has.
void TstTentacleEdges::reset_laysArmOutStraight_data()
{
    QTest::addColumn<Vec3>("root");
    QTest::addColumn<Vec3>("direction");
    QTest::addColumn<Vec3>("axis");
    QTest::addColumn<Vec3>("normal");
    QTest::newRow("along +y") << kRoot << Vec3(0, 1, 0) << Vec3(0, 1, 0) << Vec3(1, 0, 0);
    QTest::newRow("unnormalised") << kRoot << Vec3(0, 5, 0) << Vec3(0, 1, 0) << Vec3(1, 0, 0);
    QTest::newRow("zero direction") << kRoot << Vec3() << Vec3(0, 1, 0) << Vec3(1, 0, 0);
    QTest::newRow("along +z") << Vec3(10, 0, 5) << Vec3(0, 0, 2) << Vec3(0, 0, 1) << Vec3(0, 1, 0);
    QTest::newRow("along +x") << Vec3() << Vec3(3, 0, 0) << Vec3(1, 0, 0) << Vec3(0, -1, 0);
}

void TstTentacleEdges::reset_laysArmOutStraight()
{
    QFETCH(Vec3, root);
    QFETCH(Vec3, direction);
    QFETCH(Vec3, axis);
    QFETCH(Vec3, normal);
    TentacleChain c;
    c.reset(root, direction, kLength);
    for (int i = 0; i < TentacleChain::kJoints; ++i) {
        // The segment length is the arm's length of 414 divided by its 15 segments.
        const Vec3 expected = root + axis * (27.6f * float(i));
        QVERIFY2(within(c.jointPositions()[i], expected, 1e-4f),
                 text(c.jointPositions()[i]) + " instead of " + text(expected));
        QVERIFY2(within(c.frameNormals()[i], normal, 1e-6f), text(c.frameNormals()[i]));
    }
}

void TstTentacleEdges::reset_inMidRunKeepsTheBank()
{
    TentacleChain c;
    c.reset(kRoot, kHole, kLength);
    // At the full rate, 40 frames could turn the bank by 0.832 rad, so the 0.1 asked for below
    // leaves ample room.
    for (int i = 0; i < 40; ++i)
        stepStill(c, kFarRight, frameTime(i));
    const float bank = c.roll();
    QVERIFY2(std::abs(bank) > 0.1f, "the sideways reach did not bank the arm");

    c.reset(kRoot, kHole, kLength);
    QCOMPARE(c.roll(), bank);
    // This is the unbanked normal +x turned by the bank about the arm's axis +y. A reset that
    // straightened the joints but forgot the bank would give plain +x here.
    const Vec3 banked(std::cos(bank), 0.0f, -std::sin(bank));
    for (const Vec3 &n : c.frameNormals())
        QVERIFY2(within(n, banked, 1e-6f), text(n) + " instead of " + text(banked));
}

// A chain that was never reset has all joints and normals at zero and no bank, and step must leave
// it so, although this step's arguments are all usable.
void TstTentacleEdges::step_beforeResetDoesNothing()
{
    TentacleChain c;
    c.step(kRoot, kHole, kFarRight, 49.95f, 1.0f, 1.0f, kBend);
    for (int i = 0; i < TentacleChain::kJoints; ++i) {
        QVERIFY(within(c.jointPositions()[i], Vec3(), 0.0f));
        QVERIFY(within(c.frameNormals()[i], Vec3(), 0.0f));
    }
    QCOMPARE(c.roll(), 0.0f);

    // Had the ignored step kept its time, this one would count 0.05 s.
    c.reset(kRoot, kHole, kLength);
    stepStill(c, kFarRight, 50.0f);
    // The first step after a reset counts a fixed 0.016 s, which gives 0.0208 rad. Counting from
    // the ignored step at 49.95 would give about 0.065.
    QCOMPARE(c.roll(), kRollRate * 0.016f);
}

// Under a hard sideways reach the bank turns at its full rate, so each
// step's turn shows the time increment the step counted.
void TstTentacleEdges::step_bankTurnFollowsTheClock_data()
{
    QTest::addColumn<float>("firstTime");
    QTest::addColumn<float>("secondTime");
    QTest::addColumn<float>("secondDt");
    QTest::newRow("ordinary frame") << 0.0f << 0.016f << 0.016f;
    // The expected increment is computed by float subtraction, as 50.05 cannot be held exactly:
    // floats near 50 lie about 4e-6 apart. Writing 0.05 would put that rounding into the
    // comparison.
    QTest::newRow("late first step") << 50.0f << 50.05f << 50.05f - 50.0f;
    QTest::newRow("same time") << 50.0f << 50.0f << 0.0f;
    QTest::newRow("clock goes backwards") << 50.0f << 49.0f << 0.0f;
    // A step counts at most 0.1 s, so after a pause of 5 s the bank turns by 0.13 rad and not by
    // 6.5.
    QTest::newRow("long pause") << 50.0f << 55.0f << 0.1f;
}

void TstTentacleEdges::step_bankTurnFollowsTheClock()
{
    QFETCH(float, firstTime);
    QFETCH(float, secondTime);
    QFETCH(float, secondDt);
    TentacleChain c;
    c.reset(kRoot, kHole, kLength);
    stepStill(c, kFarRight, firstTime);
    const float first = c.roll();
    // The first step has no earlier time to subtract, so its turn is the same whether the clock
    // starts at 0 or at 50.
    QCOMPARE(first, kRollRate * 0.016f);
    stepStill(c, kFarRight, secondTime);
    QCOMPARE(c.roll(), first + kRollRate * secondDt);
}

// Sweeps the target from side to side for about 32 s, so the bank has to run to its limit and
// back. Three things are checked: the limit holds in every frame, it is really reached, and no
// turn exceeds the rate.
void TstTentacleEdges::roll_staysWithinItsLimitAndRate()
{
    TentacleChain c;
    c.reset(kRoot, kHole, kLength);
    // A clock of float seconds rounds each frame's time, so a step's increment
    // differs from 0.016 s by up to an ulp of the clock; adding the turn to the
    // bank rounds by up to half an ulp of the bank.
    const float bankUlp = std::nextafter(TentacleChain::kRollLimit, 1.0f)
        - TentacleChain::kRollLimit;
    float previousBank = c.roll();
    // Excess is the turn made minus the turn allowed, so slower turns are negative. A frame
    // without any turn gives about -0.021, well above this start value.
    float worstExcess = -1.0f;
    bool reachedLimit = false;
    for (int i = 1; i < 2000; ++i) {
        const float t = frameTime(i);
        // Taking the difference of the two rounded times gives the increment the step itself sees,
        // not an ideal 0.016.
        const float dt = t - frameTime(i - 1);
        const float side = std::sin(0.9f * t) * 300.0f;
        c.step(kRoot, kHole, Vec3(side, 250.0f, 0.0f), t, 1.0f, 0.3f, TentacleChain::kCoilBend);
        const float bank = c.roll();
        QVERIFY2(std::abs(bank) <= TentacleChain::kRollLimit, "the bank exceeded its limit");
        worstExcess = std::max(worstExcess, std::abs(bank - previousBank) - kRollRate * dt);
        // Equality is meant: a bank stopped by its limit has exactly that value.
        reachedLimit = reachedLimit || std::abs(bank) == TentacleChain::kRollLimit;
        previousBank = bank;
    }
    QVERIFY2(reachedLimit, "the sweep never banked the arm to its limit");
    // Without this lower bound, a bank that turned too slowly all the time would pass the rate
    // check below.
    QVERIFY2(worstExcess >= -bankUlp, "the bank never turned at its full rate");
    QVERIFY2(worstExcess <= 2.0f * bankUlp, "the bank turned faster than 1.3 radians a second");
}

void TstTentacleEdges::frame_holdsRootAndSquareNormals()
{
    TentacleChain c;
    c.reset(kRoot, kHole, kLength);
    for (int i = 0; i < kCoilRunFrames; ++i) {
        driveFrame(c, i);
        const auto &joints = c.jointPositions();
        const auto &normals = c.frameNormals();
        // The root is compared by its bytes, so even a rounding error in putting it back would
        // fail.
        QVERIFY2(std::memcmp(&joints[0], &kRoot, sizeof(Vec3)) == 0, "the root left the hole");
        for (int j = 0; j < TentacleChain::kJoints; ++j) {
            // Normal j belongs to the segment that ends at joint j. Joint 0 ends none, so it is
            // checked against the first segment. The chain is read after settle, the last call of
            // driveFrame, so the normals must fit the joints as settle left them.
            const Vec3 segment = (joints[std::max(j, 1)] - joints[std::max(j, 1) - 1]).normalized();
            QVERIFY2(std::abs(normals[j].length() - 1.0f) <= 1e-5f,
                     "a normal is not of unit length");
            QVERIFY2(std::abs(dot(normals[j], segment)) <= 1e-5f,
                     "a normal is not across its segment");
        }
    }
}

// Reaching for joint 13 of a straight arm folds the last segment straight back.
void TstTentacleEdges::limitBend_foldedBackSegmentIsLaidStraight()
{
    // The arm is 1 per segment, so the tip at y = -45 is drawn back to joint 13 at y = -47. A
    // segment that points straight back has no bend plane to turn in, and the expected answer is
    // to go on straight. Whole-number positions let the result equal the starting arm bit for bit.
    TentacleChain c = unitArm();
    const TentacleChain straight = c;
    stepStill(c, c.jointPositions()[13], 0.0f);
    QVERIFY2(sameBits(c, straight), qPrintable("tip at " + text(c.jointPositions()[15])));
}

void TstTentacleEdges::coil_fullWeightLaysTheCoiledPose()
{
    const float curl = kCoilCurl;
    TentacleChain c;
    c.reset(kRoot, kHole, kLength);
    c.coil(kRoot, kHole, curl, 1.0f);

    // A straight arm along +y curls about +x, towards +z.
    const float seg = kLength / 15.0f;
    float turned = 0.0f;
    Vec3 expected = kRoot;
    for (int i = 1; i < TentacleChain::kJoints; ++i) {
        const float u = float(i) / 15.0f;
        // Each joint adds a turn of curl * u^1.5 to those before it, so the arm winds tighter
        // towards the tip: joint 1 adds about 0.017 of the curl, joint 15 all of it. The loop
        // builds the expected pose from the root outwards in the same way.
        turned += curl * u * std::sqrt(u);
        expected = expected + Vec3(0.0f, std::cos(turned), std::sin(turned)) * seg;
        const Vec3 &joint = c.jointPositions()[i];
        QVERIFY2(within(joint, expected, 1e-3f), text(joint) + " instead of " + text(expected));
        // At full weight the segments must keep their length too. Comparing neighbours catches a
        // stretch that two joint errors within tolerance could hide.
        QVERIFY2(std::abs((joint - c.jointPositions()[i - 1]).length() - seg) <= 1e-3f,
                 "a coiled segment is not one segment long");
    }
}

void TstTentacleEdges::coil_zeroWeightEndsTheCoil()
{
    TentacleChain c;
    c.reset(kRoot, kHole, kLength);
    c.coil(kRoot, kHole, kCoilCurl, 0.5f); // latches +x from the straight arm

    const TentacleChain before = c;
    // Weight 0 must leave the pose alone but still has an effect: it ends the coil, so that the
    // next one picks its axis anew.
    c.coil(kRoot, kHole, kCoilCurl, 0.0f);
    QVERIFY2(sameBits(c, before), "a coil of weight 0 moved the arm");

    // Bent towards +x in the plane z = 0, the arm latches a new axis and curls in that plane.
    c.reset(kRoot, kHole, kLength);
    for (int i = 0; i < 60; ++i)
        stepStill(c, kFarRight, frameTime(i));
    c.coil(kRoot, kHole, kCoilCurl, 1.0f);
    // Curling about an axis along z keeps z at exactly 0, while the earlier axis +x would carry
    // the joints out of the plane.
    for (const Vec3 &joint : c.jointPositions())
        QVERIFY2(joint.z == 0.0f, "the coil kept the axis latched before it ended");
    // Staying in the plane allows a curl to either side. A positive x at joint 1 shows that it
    // follows the bend towards the target.
    QVERIFY2(c.jointPositions()[1].x > 0.0f, "the arm curled against its bend");
}

// Arms with 200-long segments put one chosen joint inside the standard bin
// (rim y = 0, 300 deep, half-axes 150 and 110, bottom at 0.8) and the rest above it.
void TstTentacleEdges::pushOutside_movesBuriedJoints_data()
{
    QTest::addColumn<Vec3>("root");
    QTest::addColumn<Vec3>("direction");
    QTest::addColumn<int>("firstJoint");
    QTest::addColumn<int>("joint");
    QTest::addColumn<Vec3>("expected");
    const Vec3 up(0, 1, 0);
    const Vec3 down(0, -1, 0);
    // At y = -150, half the depth, the body is scaled to 0.9, so its half-axes are 135 and 99. x =
    // 27 is then 0.2 of the half-width, the wall lies at z = 97.0, and the joint is expected 4 %
    // beyond it, at about 100.88.
    const float wallAt27 = 1.04f * std::sqrt(1.0f - 0.2f * 0.2f) * 99.0f;
    // Below the bottom the scale stays at 0.8, with half-axes 120 and 88. x = 27 is 0.225 of the
    // half-width, which gives about 89.17.
    const float bottomWallAt27 = 1.04f * std::sqrt(1.0f - 0.225f * 0.225f) * 88.0f;
    // The root is at y = -1150, so joint 5 lands at y = -150. It leaves sideways to 1.02 * 135 =
    // 137.7, with z still 0.
    QTest::newRow("out through the wall")
        << Vec3(27, -1150, 0) << up << 5 << 5 << Vec3(137.7f, -150, 0);
    // Here x stays at 108, which is 0.8 of the half-width 135. The wall is at z = 0.6 * 99 = 59.4,
    // and 1.04 times that is 61.776.
    QTest::newRow("near a side wall")
        << Vec3(108, -350, 0) << up << 1 << 1 << Vec3(108, -150, 61.776f);
    // A joint on the axis has no sideways direction of its own and is expected to leave towards
    // +z, at 1.02 * 99 = 100.98.
    QTest::newRow("on the axis") << Vec3(0, -350, 0) << up << 1 << 1 << Vec3(0, -150, 100.98f);
    // The root must not be pushed, so a first joint of 0 or less counts as 1.
    QTest::newRow("firstJoint 0 starts at 1")
        << Vec3(27, -350, 0) << up << 0 << 1 << Vec3(137.7f, -150, 0);
    QTest::newRow("negative firstJoint")
        << Vec3(27, -350, 0) << up << -7 << 1 << Vec3(137.7f, -150, 0);
    QTest::newRow("before firstJoint") << Vec3(27, -350, 0) << up << 2 << 1 << Vec3(27, -150, 0);
    // There are 16 joints, 0 to 15, so a first joint of 16 means that none is moved.
    QTest::newRow("firstJoint 16") << Vec3(27, -350, 0) << up << 16 << 1 << Vec3(27, -150, 0);
    // A joint at exactly y = 0 counts as outside.
    QTest::newRow("on the rim") << Vec3(27, -200, 0) << up << 1 << 1 << Vec3(27, 0, 0);
    // The arm hangs down from y = 250: joint 1 is at 50, above the rim, and joint 2 at -150,
    // inside. With the joint before it outside, the joint keeps its x and comes out at the front
    // wall.
    QTest::newRow("after an outside joint")
        << Vec3(27, 250, 0) << down << 1 << 2 << Vec3(27, -150, wallAt27);
    // The body does not end at its bottom: 50 below it the joint still has to clear the bottom's
    // own width, 1.02 * 120 = 122.4.
    QTest::newRow("below the bottom") << Vec3(27, -550, 0) << up << 1 << 1 << Vec3(122.4f, -350, 0);
    QTest::newRow("below the bottom after an outside joint")
        << Vec3(27, 250, 0) << down << 1 << 3 << Vec3(27, -350, bottomWallAt27);
}

void TstTentacleEdges::pushOutside_movesBuriedJoints()
{
    QFETCH(Vec3, root);
    QFETCH(Vec3, direction);
    QFETCH(int, firstJoint);
    QFETCH(int, joint);
    QFETCH(Vec3, expected);
    TentacleChain c;
    // A length of 3000 makes each segment 200 long, which is what places the chosen joint at the
    // heights named in the rows.
    c.reset(root, direction, 3000.0f);
    const TentacleChain::Joints laid = c.jointPositions();
    pushOutside(c, kBody, firstJoint);

    const Vec3 &moved = c.jointPositions()[joint];
    QVERIFY2(within(moved, expected, 1e-3f), text(moved) + " instead of " + text(expected));
    for (int j = 0; j < TentacleChain::kJoints; ++j) {
        // Pushing works sideways only. Every joint must keep its height, whether it was moved or
        // not.
        QCOMPARE(c.jointPositions()[j].y, laid[j].y);
        if (laid[j].y >= 0.0f)
            QVERIFY2(within(c.jointPositions()[j], laid[j], 0.0f), "a joint above the rim moved");
        if (j < std::max(1, firstJoint))
            QVERIFY2(within(c.jointPositions()[j], laid[j], 0.0f),
                     "a joint before the first free one moved");
    }
}

void TstTentacleEdges::frameNormals_areThoseOfTheLastStepWheneverRead_data()
{
    // A body around the whole arm, so that every free joint is pushed.
    static constexpr BinBody kEverywhere{1000.0f, 2000.0f, 2000.0f, 2000.0f, 1.0f};
    QTest::addColumn<ChainCall>("next");
    // Coil and pushOutside move joints without renewing the frames, so the normals must stay those
    // of the step. A step makes new ones, so for its row only the two chains are compared.
    QTest::addColumn<bool>("keepsFrames");
    QTest::newRow("coil") << ChainCall([](TentacleChain &c) {
        c.coil(kRoot, kHole, kCoilCurl, 1.0f);
    }) << true;
    // kEverywhere is static, which lets this lambda use it without capturing it, even by
    // reference.
    QTest::newRow("pushOutside") << ChainCall([](TentacleChain &c) {
        pushOutside(c, kEverywhere, kFirstFreeJoint);
    }) << true;
    // Back from the right, with a bank short of its limits, so that it shows what it read.
    QTest::newRow("step, whose bank reads them") << ChainCall([](TentacleChain &c) {
        c.step(kRoot, kHole, kRoot + Vec3(0.0f, 0.8f * kLength, 0.0f), frameTime(451), 1.0f, 1.0f,
               kBend);
    }) << false;
}

// Two equal chains take the same step. One has its normals read at once, the other not until a
// further call has moved the joints. Frames worked out on reading must still come from the step's
// own joints, or the two would differ.
void TstTentacleEdges::frameNormals_areThoseOfTheLastStepWheneverRead()
{
    QFETCH(ChainCall, next);
    QFETCH(bool, keepsFrames);
    TentacleChain readEarly = midRunChain();
    TentacleChain readLate = readEarly;
    for (TentacleChain *c : {&readEarly, &readLate})
        c->step(kRoot, kHole, kFarRight, frameTime(450), 1.0f, 1.0f, kBend);
    // The copy is needed for the comparison at the end, and this read is the one that sets the two
    // chains apart.
    const Pose afterStep = readEarly.frameNormals();
    next(readEarly);
    next(readLate);
    QVERIFY2(sameBits(readEarly, readLate), "when the frames were read changed them");
    if (keepsFrames)
        QVERIFY2(std::memcmp(&readLate.frameNormals(), &afterStep, sizeof(Pose)) == 0,
                 "the frames followed joints moved after the step");
}

// Each row spoils one argument with NaN or an infinity, or uses finite ones whose results leave
// float's range. The other arguments are usable, so a row fails if the check for its own argument
// is lost.
void TstTentacleEdges::badInput_leavesChainAsItWas_data()
{
    QTest::addColumn<ChainCall>("call");
    const Vec3 bad(0.0f, kNaN, 0.0f);
    const Vec3 far(0.0f, 0.0f, -kInf);
    const float t = frameTime(450);
    const auto row = [](const char *name, ChainCall call) { QTest::newRow(name) << call; };
    row("reset root", [=](TentacleChain &c) { c.reset(bad, kHole, kLength); });
    row("reset direction", [=](TentacleChain &c) { c.reset(kRoot, far, kLength); });
    row("reset length", [=](TentacleChain &c) { c.reset(kRoot, kHole, kNaN); });
    // All values are finite, but a tip at 3e38 + 3e38 is past the largest float, about 3.4e38.
    // Checking the arguments alone would not catch this.
    row("reset overflowing",
        [=](TentacleChain &c) { c.reset(Vec3(3e38f, 0, 0), Vec3(1, 0, 0), 3e38f); });
    row("step root", [=](TentacleChain &c) { c.step(far, kHole, kRoot, t, 1, 1, kBend); });
    row("step holeDir", [=](TentacleChain &c) { c.step(kRoot, bad, kRoot, t, 1, 1, kBend); });
    row("step target", [=](TentacleChain &c) { c.step(kRoot, kHole, bad, t, 1, 1, kBend); });
    row("step time", [=](TentacleChain &c) { c.step(kRoot, kHole, kRoot, kInf, 1, 1, kBend); });
    // The time is finite, but any product of it with more than about 1.7 overflows.
    row("step overflowing time",
        [=](TentacleChain &c) { c.step(kRoot, kHole, kRoot, 2e38f, 1, 1, kBend); });
    row("step phase", [=](TentacleChain &c) { c.step(kRoot, kHole, kRoot, t, kNaN, 1, kBend); });
    row("step waveAmount",
        [=](TentacleChain &c) { c.step(kRoot, kHole, kRoot, t, 1, kNaN, kBend); });
    row("step maxBend", [=](TentacleChain &c) { c.step(kRoot, kHole, kRoot, t, 1, 1, kNaN); });
    row("coil root", [=](TentacleChain &c) { c.coil(bad, kHole, kCoilCurl, 1); });
    row("coil holeDir", [=](TentacleChain &c) { c.coil(kRoot, far, kCoilCurl, 1); });
    row("coil curl", [=](TentacleChain &c) { c.coil(kRoot, kHole, kInf, 1); });
    row("coil amount", [=](TentacleChain &c) { c.coil(kRoot, kHole, kCoilCurl, kNaN); });
    // An amount of minus infinity must be refused, and must not end the coil the way weight 0
    // does.
    row("coil amount -inf", [=](TentacleChain &c) { c.coil(kRoot, kHole, kCoilCurl, -kInf); });
    // Copies the standard body and replaces the one field that the member pointer selects, so each
    // row tests a single measure.
    const auto pushOutOfBodyWith = [&](const char *name, float BinBody::*measure, float value) {
        BinBody body = kBody;
        body.*measure = value;
        row(name, [=](TentacleChain &c) { pushOutside(c, body, kFirstFreeJoint); });
    };
    pushOutOfBodyWith("pushOutside top", &BinBody::top, kNaN);
    pushOutOfBodyWith("pushOutside depth", &BinBody::depth, kInf);
    pushOutOfBodyWith("pushOutside halfWidth", &BinBody::halfWidth, kNaN);
    pushOutOfBodyWith("pushOutside halfDepth", &BinBody::halfDepth, -kInf);
    pushOutOfBodyWith("pushOutside bottomScale", &BinBody::bottomScale, kNaN);
    row("settle root", [=](TentacleChain &c) { c.settle(bad, kHole, kBend); });
    row("settle holeDir", [=](TentacleChain &c) { c.settle(kRoot, far, kBend); });
    row("settle maxBend", [=](TentacleChain &c) { c.settle(kRoot, kHole, kNaN); });
}

// Compares after more frames too, so that state the accessors do not show
// (clock, sway, coil latch, the previous pose) is checked as well.
void TstTentacleEdges::badInput_leavesChainAsItWas()
{
    QFETCH(ChainCall, call);
    TentacleChain c = midRunChain();
    // The copy is taken before the bad call and then driven alongside as the reference.
    TentacleChain untouched = c;
    call(c);
    QVERIFY2(sameBits(c, untouched), "the bad call changed the arm");
    // Frames 450 to 479 carry on where midRunChain stopped and lie inside the coil's window, so a
    // lost or changed coil axis would show in the joints.
    for (int i = 450; i < 480; ++i) {
        driveFrame(c, i);
        driveFrame(untouched, i);
    }
    QVERIFY2(sameBits(c, untouched), "the bad call changed how the arm goes on");
}

// Two 900-frame runs: the reaching, coiling arm that is pushed out of the bin,
// and the sway under the looser bend limit.
void TstTentacleEdges::regression_fixedRunGivesKnownPose_data()
{
    QTest::addColumn<ChainCall>("frame");
    QTest::addColumn<Pose>("known");
    QTest::addColumn<float>("knownRoll");
    const auto frameAt = [](auto drive) {
        // The frame number lives in the lambda, which is mutable so that it can count up. Copying
        // a ChainCall copies the counter too, so the test's fetched copy starts at 0 and leaves
        // the row's own untouched.
        return ChainCall([drive, i = 0](TentacleChain &c) mutable { drive(c, i++); });
    };
    // Hexadecimal literals give each float exactly, with no decimal rounding: -0x1.ep+5 is -1.875
    // * 32 = -60, the root's height. In both tables joint 1 stands straight above it at about
    // -32.4, one segment of 27.6 higher.
    QTest::newRow("reach, coil and push")
        << frameAt(driveFrame)
        << Pose{{
               {0x0p+0f, -0x1.ep+5f, 0x0p+0f},
               {0x0p+0f, -0x1.033334p+5f, 0x0p+0f},
               {-0x1.559308p-9f, -0x1.3273f4p+2f, 0x1.83c048p-10f},
               {-0x1.cbedbcp-4f, 0x1.6d4974p+4f, 0x1.00795cp-4f},
               {-0x1.d66c1p+0f, 0x1.92ecb8p+5f, 0x1.f7743p-1f},
               {-0x1.b27cd2p+3f, 0x1.2bd00cp+6f, 0x1.c3cd88p+2f},
               {-0x1.00d31p+5f, 0x1.7443a4p+6f, 0x1.092864p+4f},
               {-0x1.98baa8p+5f, 0x1.bc17dcp+6f, 0x1.ab2106p+4f},
               {-0x1.12278cp+6f, 0x1.03eac6p+7f, 0x1.28b914p+5f},
               {-0x1.50ccc6p+6f, 0x1.2b6d2p+7f, 0x1.852a62p+5f},
               {-0x1.8583b4p+6f, 0x1.53978cp+7f, 0x1.f3783cp+5f},
               {-0x1.ac1dfp+6f, 0x1.7a5976p+7f, 0x1.3ea1bp+6f},
               {-0x1.bcfafp+6f, 0x1.9cf55ep+7f, 0x1.932b38p+6f},
               {-0x1.aca356p+6f, 0x1.b98c64p+7f, 0x1.f043e4p+6f},
               {-0x1.74a2a2p+6f, 0x1.d19f52p+7f, 0x1.212976p+7f},
               {-0x1.1e4b3cp+6f, 0x1.e7744cp+7f, 0x1.3bbee8p+7f},
           }}
        << 0x1.ae147ap-2f;
    QTest::newRow("sway with loose bends")
        << frameAt(swayFrame)
        << Pose{{
               {0x0p+0f, -0x1.ep+5f, 0x0p+0f},
               {0x0p+0f, -0x1.033334p+5f, 0x0p+0f},
               {0x1.18625p-13f, -0x1.33389cp+2f, 0x1.fb478p-17f},
               {0x1.b10498p-9f, 0x1.6cc958p+4f, 0x1.3c648cp-10f},
               {-0x1.a60b5cp-5f, 0x1.933044p+5f, 0x1.0c59a6p-7f},
               {0x1.6520f2p+4f, 0x1.091a62p+6f, 0x1.73c092p+1f},
               {0x1.37e3bep+5f, 0x1.603644p+6f, 0x1.81d3c2p+2f},
               {0x1.8eafc2p+5f, 0x1.c59dbap+6f, 0x1.cca744p+2f},
               {0x1.92882ap+5f, 0x1.19c7a6p+7f, 0x1.2f346ep+2f},
               {0x1.e6fec8p+4f, 0x1.3d839ep+7f, -0x1.124588p+1f},
               {0x1.2d0b0ep+2f, 0x1.4a7508p+7f, -0x1.379468p+3f},
               {-0x1.18be8ap+3f, 0x1.776616p+7f, -0x1.2687e6p+4f},
               {-0x1.bb0226p+3f, 0x1.ada82ep+7f, -0x1.2a706ap+4f},
               {-0x1.a6b9p+4f, 0x1.dae97ap+7f, -0x1.229f22p+3f},
               {-0x1.943b74p+5f, 0x1.ea4f94p+7f, 0x1.edd658p+0f},
               {-0x1.819e46p+5f, 0x1.107484p+8f, 0x1.50697ap+2f},
           }}
        << 0x1.f47f62p-5f;
}

// Pins the arithmetic to the bit, so that a faster build of the chain cannot
// change its results.
void TstTentacleEdges::regression_fixedRunGivesKnownPose()
{
    QFETCH(ChainCall, frame);
    QFETCH(Pose, known);
    QFETCH(float, knownRoll);
    TentacleChain c;
    c.reset(kRoot, kHole, kLength);
    // The chain carries its state from frame to frame, so a difference in any of the 900 frames
    // can show in the final pose.
    for (int i = 0; i < kCoilRunFrames; ++i)
        frame(c);
    for (int j = 0; j < TentacleChain::kJoints; ++j) {
        const Vec3 &joint = c.jointPositions()[j];
        // On a mismatch the joint is printed in the same hexadecimal form as the table, so the two
        // can be compared digit by digit.
        QVERIFY2(std::memcmp(&joint, &known[j], sizeof(Vec3)) == 0,
                 qPrintable(QString::asprintf("joint %d at (%a, %a, %a)", j, double(joint.x),
                                              double(joint.y), double(joint.z))));
    }
    QCOMPARE(c.roll(), knownRoll);
}

// The class with Q_OBJECT is defined in a .cpp, so the generated .moc has to be included after it.
QTEST_APPLESS_MAIN(TstTentacleEdges)
#include "tst_tentacle_edges.moc"
