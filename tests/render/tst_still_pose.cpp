// SPDX-License-Identifier: GPL-3.0-or-later
// The infestation posed at rest: what a still scene shows, drawn by the
// renderer, and that being still leaves the simulations as they were.
#include <fly_size.h>
#include <ooze_coating.h>
#include <overlay_renderer.h>
#include <overlay_scene.h>
#include <standard_arm.h>

#include <QtTest>

#include <cmath>
#include <cstring>

namespace {

constexpr OverlayElements kEverything = OverlayElement::Flies | OverlayElement::Tentacle
    | OverlayElement::Ooze;
constexpr float kFrame = 1.0f / 60;

void run(OverlayScene &scene, float seconds)
{
    for (int i = 0; i < int(seconds * 60); ++i)
        scene.step(kFrame);
}

bool sameBits(const QList<Fly> &a, const QList<Fly> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].id != b[i].id || std::memcmp(&a[i].pos, &b[i].pos, sizeof(QPointF)) != 0
            || std::memcmp(&a[i].vel, &b[i].vel, sizeof(QPointF)) != 0
            || a[i].heading != b[i].heading || a[i].mode != b[i].mode || a[i].alpha != b[i].alpha)
            return false;
    return true;
}

} // namespace

class StillPoseTest : public QObject
{
    Q_OBJECT

private slots:
    void pose_followsTheFillAlone_data();
    void pose_followsTheFillAlone();
    void pose_isAtRest();
    void heldDrips_neitherMoveNorLetGo();
    void simulations_goOnWhereTheyStopped();
};

void StillPoseTest::pose_followsTheFillAlone_data()
{
    QTest::addColumn<float>("fill");
    QTest::addColumn<int>("maxFlies");
    QTest::addColumn<int>("flies");
    QTest::addColumn<bool>("arm");
    // The swarm's own counts: none below 0.02, the cap at a full bin.
    QTest::newRow("empty") << 0.0f << 6 << 0 << false;
    QTest::newRow("first fly") << 0.03f << 6 << 1 << false;
    QTest::newRow("few") << 0.35f << 3 << 2 << true;
    QTest::newRow("too many, full") << 1.0f << 24 << 24 << true;
}

// Equal scenes pose alike however long and with whatever pointer each ran:
// the flies on the bin's silhouette, apart from one another, the coating at
// its settled level, the arm only where the fill shows it.
void StillPoseTest::pose_followsTheFillAlone()
{
    QFETCH(float, fill);
    QFETCH(int, maxFlies);
    QFETCH(int, flies);
    QFETCH(bool, arm);
    const OverlayRenderer renderer(96, 1, 7);
    OverlayScene fresh(renderer.geometry(), 7, kEverything);
    OverlayScene lived(renderer.geometry(), 7, kEverything);
    for (OverlayScene *scene : {&fresh, &lived}) {
        scene->setFill(fill);
        scene->setMaxFlies(maxFlies);
    }
    lived.setPointer(renderer.binRect().center(), true);
    run(lived, 7);
    fresh.setStill(true);
    lived.setStill(true);
    QVERIFY(fresh.isIdle() && lived.isIdle());

    const OverlayFrame pose = fresh.frame();
    QCOMPARE(renderer.render(lived.frame()), renderer.render(pose));
    QCOMPARE(pose.flies.size(), flies);
    // Three quarters of a fly apart: no fly sits on another.
    const double minimumSpace = 0.75 * flySize(96, 1.0f);
    for (const Fly &fly : pose.flies) {
        QVERIFY(fresh.flies().isOnArtwork(fly.pos));
        QCOMPARE(fly.mode, Fly::Crawling);
        QCOMPARE(fly.alpha, 1.0f);
        for (const Fly &other : pose.flies)
            QVERIFY(&other == &fly || QLineF(fly.pos, other.pos).length() >= minimumSpace);
    }
    QCOMPARE(pose.arm != nullptr, arm);
    QCOMPARE(pose.oozeLevel, fresh.ooze().targetLevel());
    QVERIFY(pose.dripsHeld);
}

// Still means still: stepping changes no pixel, and the arm's pose is one it
// would keep, not one caught mid-swing.
void StillPoseTest::pose_isAtRest()
{
    const OverlayRenderer renderer(96, 1, 7);
    OverlayScene scene(renderer.geometry(), 7, kEverything);
    scene.setFill(1);
    scene.setMaxFlies(12);
    scene.setStill(true);
    const QImage posed = renderer.render(scene.frame());
    run(scene, 2);
    QCOMPARE(renderer.render(scene.frame()), posed);

    using namespace standardArm;
    TentacleChain arm = *scene.frame().arm;
    const TentacleChain::Joints before = arm.jointPositions();
    arm.step(kRoot, kHole, before.back(), 100, 1, 0, kBend);
    arm.settle(kRoot, kHole, kBend);
    float moved = 0;
    for (int j = 0; j < TentacleChain::kJoints; ++j)
        moved = std::max(moved, (arm.jointPositions()[size_t(j)] - before[size_t(j)]).length());
    QVERIFY2(moved < 0.01f * kLength, qPrintable(QString::number(moved)));
}

// Held drips keep their shape at every clock, so no drop falls; let go, the
// same drips swell and fall.
void StillPoseTest::heldDrips_neitherMoveNorLetGo()
{
    const OverlayRenderer renderer(96, 1, 7);
    OozeCoating coating(renderer.geometry(), 96, 1, 7);
    coating.prepare(1, 0, true);
    const auto held = coating.dripBoxes();
    QVERIFY(!held[0].isEmpty());
    bool movesWhenLetGo = false;
    for (float clock = 0.25f; clock < 6; clock += 0.25f) {
        coating.prepare(1, clock, true);
        QVERIFY(coating.dripBoxes() == held);
        coating.prepare(1, clock, false);
        movesWhenLetGo |= coating.dripBoxes() != held;
    }
    QVERIFY(movesWhenLetGo);
}

// The still time is no time for the simulations: a scene that was still for
// a while goes on as one that never was, bit for bit.
void StillPoseTest::simulations_goOnWhereTheyStopped()
{
    const OverlayRenderer renderer(96, 1, 7);
    OverlayScene paused(renderer.geometry(), 7, kEverything);
    OverlayScene straight(renderer.geometry(), 7, kEverything);
    for (OverlayScene *scene : {&paused, &straight}) {
        scene->setFill(0.8f);
        scene->setMaxFlies(12);
        run(*scene, 3);
    }
    paused.setStill(true);
    run(paused, 2);
    paused.setStill(false);
    QVERIFY(!paused.isIdle());
    run(paused, 3);
    run(straight, 3);
    QCOMPARE(paused.time(), straight.time());
    QVERIFY(sameBits(paused.flies().flies(), straight.flies().flies()));
    QCOMPARE(paused.ooze().level(), straight.ooze().level());
    QVERIFY(std::memcmp(paused.arm().jointPositions().data(),
                        straight.arm().jointPositions().data(), sizeof(TentacleChain::Joints))
            == 0);
    QCOMPARE(renderer.render(paused.frame()), renderer.render(straight.frame()));
}

QTEST_GUILESS_MAIN(StillPoseTest)
#include "tst_still_pose.moc"
