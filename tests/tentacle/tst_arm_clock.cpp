// SPDX-License-Identifier: GPL-3.0-or-later
// The scene's arm over time: it never lurches between frames, also while
// it coils up and uncoils; it curls into and out of a coil without a kink;
// after its clock's bound (the clock goes back by a fixed period once past
// it) the arm, stepped at 60 and at 240 Hz, moves on through the jump as in
// the first minute; and the clock keeps pace for hours.

#include "bin_geometry.h"
#include "overlay_scene.h"
#include "overlay_scene_p.h"
#include "standard_arm.h"

#include <QObject>
#include <QTest>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

const QRectF kBinRect(20.0, 40.0, 96.0, 67.2);
constexpr OverlayElements kArmOnly = OverlayElement::Tentacle;

struct Minute
{
    double meanTipTravel = 0.0;    // per frame
    double largestTipTravel = 0.0; // in the frames whose clock went on
    double jumpTipTravel = 0.0;    // in the frame whose clock went back
    double clockRate = 0.0;        // clock seconds per stepped second
    int rebases = 0;
    bool clockBelowBound = true;
};

// Steps the scene for a minute at dt and measures the tip and the clock.
Minute stepAMinute(OverlayScene &scene, float dt)
{
    Minute m;
    const int frames = int(std::lround(60.0 / double(dt)));
    double clockAdvance = 0.0;
    for (int i = 0; i < frames; ++i) {
        const float before = scene.time();
        const Vec3 tip = scene.arm().jointPositions().back();
        scene.step(dt);
        const double travel = (scene.arm().jointPositions().back() - tip).length();
        double advance = double(scene.time()) - double(before);
        if (advance < 0.0) {
            ++m.rebases;
            m.jumpTipTravel = travel;
            advance += double(OverlayScene::kClockPeriod);
        } else {
            m.largestTipTravel = std::max(m.largestTipTravel, travel);
        }
        m.meanTipTravel += travel / frames;
        clockAdvance += advance;
        m.clockBelowBound = m.clockBelowBound && scene.time() < OverlayScene::kClockRebase;
    }
    m.clockRate = clockAdvance / (double(frames) * double(dt));
    return m;
}

// How sharply the arm turns, over a stretch of frames.
struct Sharpness
{
    double worstTurn = 0.0; // the largest angle between successive segments
    // The largest change of that angle from one free joint to the next: a
    // kink turns one joint much further than its neighbours.
    double worstKink = 0.0;

    void add(const TentacleChain &arm)
    {
        const TentacleChain::Joints &j = arm.jointPositions();
        double before = 0.0;
        for (int i = 1; i + 1 < TentacleChain::kJoints; ++i) {
            const Vec3 in = (j[i] - j[i - 1]).normalized();
            const Vec3 out = (j[i + 1] - j[i]).normalized();
            const double turn = std::acos(std::clamp(double(dot(in, out)), -1.0, 1.0));
            worstTurn = std::max(worstTurn, turn);
            if (i > standardArm::kFirstFreeJoint)
                worstKink = std::max(worstKink, std::fabs(turn - before));
            before = turn;
        }
    }
};

} // namespace

class TstArmClock : public QObject
{
    Q_OBJECT

private slots:
    void scene_armNeverLurches_data();
    void scene_armNeverLurches();
    void scene_armMovesOnPastTheClockBound_data();
    void scene_armMovesOnPastTheClockBound();
    void scene_coilsWithoutKinks_data();
    void scene_coilsWithoutKinks();
    void scene_clockKeepsPaceForTwelveHours_data();
    void scene_clockKeepsPaceForTwelveHours();
};

void TstArmClock::scene_armNeverLurches_data()
{
    scene_armMovesOnPastTheClockBound_data();
}

// Over three coils, with the pointer away and then near the bin.
void TstArmClock::scene_armNeverLurches()
{
    QFETCH(float, dt);
    const BinGeometry geometry(kBinRect);
    OverlayScene scene(geometry, 1, kArmOnly);
    scene.setFill(1.0f);
    for (int i = 0; i < int(std::lround(1.0 / double(dt))); ++i)
        scene.step(dt); // the arm rises out of the bin
    float worstJump = 0.0f;
    TentacleChain::Joints before = scene.arm().jointPositions();
    const int frames = int(std::lround(33.0 / double(dt)));
    for (int i = 0; i < frames; ++i) {
        if (i == frames / 2)
            scene.setPointer(kBinRect.topLeft() + QPointF(10.0, -20.0), true);
        scene.step(dt);
        const TentacleChain::Joints &joints = scene.arm().jointPositions();
        for (size_t j = 0; j < joints.size(); ++j)
            worstJump = std::max(worstJump, (joints[j] - before[j]).length());
        before = joints;
    }
    qInfo("worst joint travel in a frame at %.0f Hz: %.1f of a %.0f arm", 1.0 / double(dt),
          double(worstJump), double(standardArm::kLength));
    QVERIFY2(worstJump <= 0.08f * standardArm::kLength, "the arm lurches between frames");
}

void TstArmClock::scene_armMovesOnPastTheClockBound_data()
{
    QTest::addColumn<float>("dt");
    QTest::newRow("60 Hz") << 1.0f / 60.0f;
    QTest::newRow("240 Hz") << 1.0f / 240.0f;
}

void TstArmClock::scene_armMovesOnPastTheClockBound()
{
    QFETCH(float, dt);
    const BinGeometry geometry(kBinRect);
    OverlayScene scene(geometry, 1, kArmOnly);
    scene.setFill(1.0f);
    stepAMinute(scene, dt); // the arm shows and settles into its motion
    const Minute first = stepAMinute(scene, dt);
    OverlayScene::TestAccess::setTime(scene, OverlayScene::kClockRebase - 40.0f);
    for (int i = 0; i < int(std::lround(10.0 / double(dt))); ++i)
        scene.step(dt); // the arm follows its target to where the clock put it
    const Minute past = stepAMinute(scene, dt);
    qInfo("tip per frame at %.0f Hz: %.4f in the second minute, %.4f across the bound "
          "(%.4f in the jump, up to %.4f otherwise); clock rate %.4f",
          1.0 / double(dt), first.meanTipTravel, past.meanTipTravel, past.jumpTipTravel,
          past.largestTipTravel, past.clockRate);
    QCOMPARE(past.rebases, 1);
    QVERIFY(past.clockBelowBound);
    QVERIFY2(std::fabs(past.clockRate - 1.0) <= 0.1, "the arm's clock drifts");
    QVERIFY2(past.meanTipTravel >= 0.5 * first.meanTipTravel
                 && past.meanTipTravel <= 2.0 * first.meanTipTravel,
             "the arm moves unlike in its first minutes");
    QVERIFY2(past.jumpTipTravel <= 2.0 * past.meanTipTravel, "the clock's jump jerks the arm");
}

void TstArmClock::scene_coilsWithoutKinks_data()
{
    QTest::addColumn<float>("dt");
    QTest::addColumn<bool>("pointerNear");
    QTest::newRow("60 Hz") << 1.0f / 60.0f << false;
    QTest::newRow("240 Hz") << 1.0f / 240.0f << false;
    QTest::newRow("60 Hz, pointer near") << 1.0f / 60.0f << true;
}

// Over two coils, the first from 5 s on, the next 11 s later: each curls up
// over 1.19 s, holds until 2.66 s in and lets go by 3.5 s.
void TstArmClock::scene_coilsWithoutKinks()
{
    QFETCH(float, dt);
    QFETCH(bool, pointerNear);
    const BinGeometry geometry(kBinRect);
    OverlayScene scene(geometry, 1, kArmOnly);
    scene.setFill(1.0f);
    if (pointerNear)
        scene.setPointer(kBinRect.topLeft() + QPointF(10.0, -20.0), true);
    Sharpness reach, onset, coil, release;
    for (int i = 0; i < int(std::lround(27.0 / double(dt))); ++i) {
        scene.step(dt);
        const float t = scene.time();
        const float intoCoil = std::fmod(t - 5.0f, 11.0f);
        if (t < 1.5f)
            continue; // the arm rises out of the bin
        if (t < 5.0f || intoCoil >= 3.5f)
            reach.add(scene.arm());
        else if (intoCoil < 1.19f)
            onset.add(scene.arm());
        else if (intoCoil < 2.66f)
            coil.add(scene.arm());
        else
            release.add(scene.arm());
    }
    qInfo("worst turn, kink (radians): reaching %.4f, %.4f; curling up %.4f, %.4f; coiled "
          "%.4f, %.4f; letting go %.4f, %.4f",
          reach.worstTurn, reach.worstKink, onset.worstTurn, onset.worstKink, coil.worstTurn,
          coil.worstKink, release.worstTurn, release.worstKink);
    const double steadyTurn = std::max(reach.worstTurn, coil.worstTurn);
    const double steadyKink = std::max(reach.worstKink, coil.worstKink);
    QVERIFY2(onset.worstTurn <= steadyTurn, "the arm turns sharper as it curls up");
    QVERIFY2(onset.worstKink <= steadyKink, "the arm kinks as it curls up");
    QVERIFY2(release.worstTurn <= steadyTurn, "the arm turns sharper as it lets go");
    QVERIFY2(release.worstKink <= steadyKink, "the arm kinks as it lets go");
}

void TstArmClock::scene_clockKeepsPaceForTwelveHours_data()
{
    QTest::addColumn<float>("dt");
    QTest::newRow("60 Hz") << 1.0f / 60.0f;
    QTest::newRow("144 Hz") << 1.0f / 144.0f;
    QTest::newRow("240 Hz") << 1.0f / 240.0f;
}

// Twelve hours of the clock alone (a scene of no elements steps nothing
// else), past the 2^15 s where a float's spacing is 1/256 s: the clock's
// last minute, and the hours before it, go at the steps' pace within 0.1 %.
void TstArmClock::scene_clockKeepsPaceForTwelveHours()
{
    QFETCH(float, dt);
    const BinGeometry geometry(kBinRect);
    OverlayScene scene(geometry, 1, OverlayElements{});
    const qint64 frames = std::llround(12 * 3600 / double(dt)) - std::llround(60 / double(dt));
    double clockAdvance = 0.0;
    for (qint64 i = 0; i < frames; ++i) {
        const float before = scene.time();
        scene.step(dt);
        const double advance = double(scene.time()) - double(before);
        clockAdvance += advance < 0.0 ? advance + double(OverlayScene::kClockPeriod) : advance;
    }
    const double hoursRate = clockAdvance / (double(frames) * double(dt));
    QVERIFY(scene.time() > 32768.0f);
    const Minute last = stepAMinute(scene, dt);
    qInfo("scene clock after 12 h at %.0f Hz: %.5f s per second, %.5f in the last minute",
          1.0 / double(dt), hoursRate, last.clockRate);
    QVERIFY2(std::fabs(hoursRate - 1.0) <= 0.001, "the scene's clock drifts");
    QVERIFY2(std::fabs(last.clockRate - 1.0) <= 0.001, "the scene's clock drifts late on");
}

QTEST_APPLESS_MAIN(TstArmClock)
#include "tst_arm_clock.moc"
