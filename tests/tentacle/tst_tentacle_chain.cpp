/*
 * Drives a TentacleChain through fixed motions and checks bounds on what can be seen of it:
 * segment lengths, bends, travel per frame, twist and joints left in the bin. Each test resets a
 * chain of its own, then calls step and, where the motion needs them, coil, pushOutside and settle
 * in that order before it reads the joints. Time comes from the frame number at 0.016 s a frame,
 * so a run does not depend on the machine's speed. Most tests keep the worst value over a run, log
 * it and compare it with a share of the arm's length.
 */
#include "tentacle_chain.h"

#include <QMessageLogger>
#include <QObject>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace {

constexpr float kLen = 414.0f;
// Sixteen joints bound 15 segments, so each is 414 / 15 = 27.6 long.
constexpr float kSeg = kLen / 15.0f;
constexpr float kBend = 0.384f;

const Vec3 root(0.0f, -60.0f, 0.0f);
const Vec3 hole(0.0f, 1.0f, 0.0f);

float frameTime(int i)
{
    return float(i) * 0.016f;
}

// Eases from 0 to 1 with zero slope at both ends; smooth(0.5) is 0.5. x must already lie in 0..1,
// as the cubic turns back outside that range.
float smooth(float x)
{
    return (3.0f - 2.0f * x) * x * x;
}

// Rises over the first 34 % of the window, holds at 1, falls over the last 24 %.
float coilEnvelope(float p)
{
    // a is the fall and b the rise. At p = 0.17, b is 0.5 and a is 0, which gives 0.5; at p =
    // 0.88, a is 0.5 and b is 1, which gives 0.5 again. The two ramps do not overlap, so their
    // product holds 1 between them.
    const float a = std::clamp((p - 0.76f) / 0.24f, 0.0f, 1.0f);
    const float b = std::clamp(p / 0.34f, 0.0f, 1.0f);
    return (1.0f - smooth(a)) * smooth(b);
}

// One frame of reaching, coiling and pushing out of the bin.
void driveArm(TentacleChain &c, int i, float coilAmount)
{
    const float t = frameTime(i);
    // Normalising first keeps the target at 0.85 of the arm's length from the root, 351.9,
    // whichever way it points, so it stays within reach.
    const Vec3 reach = Vec3(0.75f * std::sin(1.3f * t), 0.85f, 0.45f * std::cos(0.9f * t)).normalized();
    const Vec3 target = root + reach * (kLen * 0.85f);
    c.step(root, hole, target, t, 1.0f, 1.0f, kBend);
    c.coil(root, hole, 1.3f, coilAmount);
    c.pushOutside(0.0f, 300.0f, 150.0f, 110.0f, 0.8f, 5);
    c.settle(root, hole, kBend);
}

// The 900 frames of reaching with a coil in the middle third.
template <typename Inspect>
void driveArmWithCoil(TentacleChain &c, Inspect inspect)
{
    // Outside frames 300 to 599 coil is still called, with amount 0. The window's first frame has
    // amount 0 too, so the coil starts without a jump.
    for (int i = 0; i < 900; ++i) {
        const float coilAmount = i >= 300 && i < 600 ? coilEnvelope(float(i - 300) / 300.0f) : 0.0f;
        driveArm(c, i, coilAmount);
        inspect();
    }
}

// How often a second the tip's sideways motion turns back, measured from
// `seconds` on under a fixed target with the full wave.
float tipReversalsPerSecond(float seconds)
{
    // The run starts straight at the given clock time instead of stepping up to it: 600 s means
    // frame 37500 or so on a fresh chain. A wave whose speed grew with the clock would show in the
    // count.
    TentacleChain c;
    c.reset(root, hole, kLen);
    const int start = int(seconds / 0.016f);
    const Vec3 reach = Vec3(0.1f, 0.95f, 0.2f).normalized();
    const Vec3 target = root + reach * (kLen * 0.85f);
    const auto stepAt = [&](int i) { c.step(root, hole, target, frameTime(i), 1.0f, 1.0f, kBend); };

    // Forty frames let the arm leave its straight start before anything is counted.
    for (int i = start; i < start + 40; ++i)
        stepAt(i);
    float xPrev = c.jointPositions()[15].x;
    float last = 0.0f;
    int count = 0;
    // Both ends are included, which makes 6875 steps, the number the result is divided by: 110
    // seconds of motion.
    for (int i = start + 40; i <= start + 6914; ++i) {
        stepAt(i);
        const float x = c.jointPositions()[15].x;
        const float delta = x - xPrev;
        // last starts at 0, so the first movement cannot count as a reversal.
        if (delta * last < 0.0f)
            ++count;
        // Moves of 1e-4 or less do not replace last, so later moves are compared with the last
        // clear direction.
        if (std::abs(delta) > 1e-4f)
            last = delta;
        xPrev = x;
    }
    return float(count) / (6875.0f * 0.016f);
}

} // namespace

class TstTentacleChain : public QObject
{
    Q_OBJECT

private slots:
    void length_armDoesNotGrowOrShrink();
    void bend_noJointFoldsThroughItsNeighbour();
    void rootHold_armLeavesAlongTheHole();
    void roll_doesNotLurch();
    void roll_armBanksAsOnePiece_data();
    void roll_armBanksAsOnePiece();
    void wave_doesNotAccelerateOrChatter();
    void settling_stillArmGoesStill();
    void pushOutside_armGetsOutOfTheBin();
};

// Checks each segment and the whole arm separately: errors of opposite sign cancel in the total,
// while a small error of one sign in every segment adds up there. The bounds are 5.52 for a
// segment and 12.42 for the arm.
void TstTentacleChain::length_armDoesNotGrowOrShrink()
{
    TentacleChain c;
    c.reset(root, hole, kLen);
    double sum = 0.0;
    int count = 0;
    float worst = 0.0f;
    float worstTotal = 0.0f;
    driveArmWithCoil(c, [&] {
        const auto &joints = c.jointPositions();
        float total = 0.0f;
        for (int j = 1; j < 16; ++j) {
            const float L = (joints[j] - joints[j - 1]).length();
            const float err = std::abs(L - kSeg);
            sum += err;
            ++count;
            worst = std::max(worst, err);
            total += L;
        }
        worstTotal = std::max(worstTotal, std::abs(total - kLen));
    });

    QMessageLogger().info("segment error mean %.2f worst %.2f of %.1f; whole arm %.2f of %.0f",
                          sum / count, double(worst), double(kSeg), double(worstTotal), double(kLen));
    QVERIFY2(worst <= kSeg * 0.20f, "tentacle segments stretch");
    QVERIFY2(worstTotal <= kLen * 0.03f, "the arm changes length as it moves");
}

void TstTentacleChain::bend_noJointFoldsThroughItsNeighbour()
{
    TentacleChain c;
    c.reset(root, hole, kLen);
    float worstBend = 0.0f;
    driveArmWithCoil(c, [&] {
        const auto &joints = c.jointPositions();
        for (int j = 1; j < 15; ++j) {
            const Vec3 a = (joints[j] - joints[j - 1]).normalized();
            const Vec3 b = (joints[j + 1] - joints[j]).normalized();
            // Rounding can take the dot product of two unit vectors just past 1, where acos gives
            // NaN. std::max would then drop that value unnoticed.
            const float bend = std::acos(std::clamp(dot(a, b), -1.0f, 1.0f));
            worstBend = std::max(worstBend, bend);
        }
    });

    QMessageLogger().info("worst bend %.3f rad against a limit of %.3f", double(worstBend),
                          double(kBend));
    QVERIFY2(worstBend <= TentacleChain::kCoilBend, "a tentacle joint folds through its neighbour");
}

// The target lies about 76 degrees off the hole's direction. The lean is taken from the root to
// joint 4, so it covers the first four segments as one, and it may reach 0.4 rad, about 23
// degrees, in no frame of the run.
void TstTentacleChain::rootHold_armLeavesAlongTheHole()
{
    TentacleChain c;
    c.reset(root, hole, kLen);
    const Vec3 reach = Vec3(0.97f, 0.24f, 0.0f).normalized();
    const Vec3 target = root + reach * (kLen * 0.92f);
    float worstLean = 0.0f;
    for (int i = 0; i < 400; ++i) {
        c.step(root, hole, target, frameTime(i), 1.0f, 1.0f, kBend);
        const Vec3 v = (c.jointPositions()[4] - root).normalized();
        const float lean = std::acos(std::clamp(dot(v, Vec3(0.0f, 1.0f, 0.0f)), -1.0f, 1.0f));
        worstLean = std::max(worstLean, lean);
    }

    QMessageLogger().info("emerging stretch leans %.3f rad under a hard sideways reach",
                          double(worstLean));
    QVERIFY2(worstLean <= 0.4f, "the arm does not leave its hole along the hole");
}

void TstTentacleChain::roll_doesNotLurch()
{
    TentacleChain c;
    c.reset(root, hole, kLen);
    const Vec3 d(0.0f, 1.0f, 0.0f);
    const auto driveRoll = [&](int i, float coilAmount) {
        const float t = frameTime(i);
        const float x = std::sin(0.4f * t) * 0.18f * kLen;
        const Vec3 far = root + d * (kLen * 0.8f) + Vec3(x, 0.0f, 0.0f);
        const Vec3 near = root + d * (kLen * 0.44f) + Vec3(x, 0.0f, 0.0f);
        // As the coil grows, the target sinks from 0.8 to 0.44 of the arm's length, while x sways
        // by up to 0.18 of it either way.
        const Vec3 target = far + (near - far) * coilAmount;
        c.step(root, hole, target, t, 1.0f, 0.45f, 1.32f);
        c.coil(root, hole, 1.3f, coilAmount);
        c.settle(root, hole, 1.32f);
    };

    for (int i = 0; i < 200; ++i)
        driveRoll(i, 0.0f);
    // This must be a copy: it holds the previous frame's joints while the chain moves on.
    TentacleChain::Joints recorded = c.jointPositions();
    float worstJump = 0.0f;
    for (int i = 200; i < 700; ++i) {
        driveRoll(i, coilEnvelope(float(i - 200) / 500.0f));
        for (int j = 0; j < 16; ++j) {
            const Vec3 &joint = c.jointPositions()[j];
            worstJump = std::max(worstJump, (joint - recorded[j]).length());
            recorded[j] = joint;
        }
    }

    QMessageLogger().info("roll: worst joint jump %.1f of a %.0f arm", double(worstJump), double(kLen));
    QVERIFY2(worstJump <= kLen * 0.08f, "a rolling tentacle lurches between frames");
}

void TstTentacleChain::roll_armBanksAsOnePiece_data()
{
    QTest::addColumn<float>("dx");
    QTest::addColumn<float>("dz");
    QTest::newRow("sweep +x") << 1.0f << 0.0f;
    QTest::newRow("sweep -x") << -1.0f << 0.0f;
    QTest::newRow("sweep +z") << 0.0f << 1.0f;
    QTest::newRow("sweep -z") << 0.0f << -1.0f;
}

void TstTentacleChain::roll_armBanksAsOnePiece()
{
    QFETCH(float, dx);
    QFETCH(float, dz);
    TentacleChain c;
    c.reset(root, hole, kLen);
    // The target moves over in 200 frames and then rests for 200. At the end it is 227.7 to the
    // side and 165.6 up.
    for (int i = 0; i < 400; ++i) {
        const float S = smooth(std::clamp(float(i) / 200.0f, 0.0f, 1.0f));
        const float side = S * (kLen * 0.55f);
        const float up = (0.85f - 0.45f * S) * kLen;
        const Vec3 target = root + Vec3(side * dx, up, side * dz);
        c.step(root, hole, target, frameTime(i), 1.0f, 0.3f, TentacleChain::kCoilBend);
        c.settle(root, hole, TentacleChain::kCoilBend);
    }

    const auto &joints = c.jointPositions();
    const auto &normals = c.frameNormals();
    float twist = 0.0f;
    for (int j = 1; j < 15; ++j) {
        const Vec3 t = (joints[j + 1] - joints[j]).normalized();
        // Normal j is first laid square to the segment from j to j + 1, which takes the bend out.
        // The angle left to normal j + 1 about that segment is pure twist, and absolute values
        // keep opposite twists from cancelling.
        Vec3 a = normals[j] - t * dot(normals[j], t);
        // A normal along the segment leaves nothing to measure an angle from.
        if (dot(a, a) < 1e-8f)
            continue;
        a = a.normalized();
        const Vec3 &b = normals[j + 1];
        twist += std::abs(std::atan2(dot(t, cross(a, b)), std::clamp(dot(a, b), -1.0f, 1.0f)));
    }
    const float pi = 3.14159265f;
    const float deg = twist * 180.0f / pi;

    QMessageLogger().info("total twist along the arm: %.1f degrees; bank %.1f", double(deg),
                          double(c.roll() * 180.0f / pi));
    QVERIFY2(deg < 5.0f, "the arm winds up along its length instead of banking");
    QVERIFY2(std::abs(c.roll()) <= TentacleChain::kRollLimit + 1e-3f, "the bank exceeded its limit");
}

void TstTentacleChain::wave_doesNotAccelerateOrChatter()
{
    const float early = tipReversalsPerSecond(10.0f);
    const float late = tipReversalsPerSecond(600.0f);

    QMessageLogger().info("wave: %.2f tip reversals/s at 10s, %.2f at 600s (x%.2f)", double(early),
                          double(late), double(late / std::max(1e-4f, early)));
    QVERIFY2(late <= early * 2.0f, "the wave gets faster the longer the app runs");
    QVERIFY2(early <= 6.0f, "the arm chatters: the solver is not being damped");
}

// With the wave amount at 0 and a fixed target, nothing drives the arm. After 400 frames to
// settle, no joint may move more than 0.828 in a frame.
void TstTentacleChain::settling_stillArmGoesStill()
{
    TentacleChain c;
    c.reset(root, hole, kLen);
    const Vec3 reach = Vec3(-0.3f, 0.9f, 0.15f).normalized();
    const Vec3 target = root + reach * (kLen * 0.85f);
    const auto stepAt = [&](int i) { c.step(root, hole, target, frameTime(i), 1.0f, 0.0f, kBend); };

    for (int i = 0; i < 400; ++i)
        stepAt(i);
    TentacleChain::Joints recorded = c.jointPositions();
    float worst = 0.0f;
    for (int i = 400; i < 500; ++i) {
        stepAt(i);
        for (int j = 0; j < 16; ++j) {
            const Vec3 &joint = c.jointPositions()[j];
            worst = std::max(worst, (joint - recorded[j]).length());
            recorded[j] = joint;
        }
    }

    QMessageLogger().info("settled arm still moves %.4f a frame", double(worst));
    QVERIFY2(worst <= kLen * 0.002f, "a tentacle shivers with nothing driving it");
}

void TstTentacleChain::pushOutside_armGetsOutOfTheBin()
{
    TentacleChain c;
    c.reset(root, hole, kLen);
    // The target is inside the bin, below the root, so the reach keeps drawing the arm into the
    // body that pushOutside must clear.
    const Vec3 target(0.0f, -240.0f, 0.0f);
    for (int i = 0; i < 400; ++i) {
        c.step(root, hole, target, frameTime(i), 1.0f, 1.0f, kBend);
        c.pushOutside(0.0f, 300.0f, 150.0f, 110.0f, 0.8f, 5);
        c.settle(root, hole, kBend);
    }

    int buried = 0;
    // Joints 0 to 4 are left out, because pushOutside is told to start at joint 5.
    for (int j = 5; j < 16; ++j) {
        const Vec3 &p = c.jointPositions()[j];
        if (p.y >= 0.0f)
            continue;
        const float d = std::clamp(-p.y / 300.0f, 0.0f, 1.0f);
        // The body narrows linearly to 0.8 at its bottom: at y = -150, s is 0.9 and the half-axes
        // are 135 and 99.
        const float s = 1.0f - d * (1.0f - 0.8f);
        const float hx = 150.0f * s;
        const float hz = 110.0f * s;
        const float u = p.x / hx;
        const float w = p.z / hz;
        if (u * u + w * w < 1.0f && p.z < std::sqrt(std::max(1.0f - u * u, 0.0f)) * hz)
            ++buried;
    }

    QMessageLogger().info("%d of %d joints left inside the bin's body", buried, 16);
    QCOMPARE(buried, 0);
}

// Runs the tests without creating an application object.
QTEST_APPLESS_MAIN(TstTentacleChain)
#include "tst_tentacle_chain.moc"
