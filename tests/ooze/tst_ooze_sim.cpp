/*
 * Steps an ooze coating by hand, 0.05 s at a time, and checks its coarse behaviour: how high the
 * level climbs for a given fill, how gradually it rises and recedes, and when the coating counts
 * as empty and at rest. The level tests start from makeOoze(), set a fill and then step, because
 * the level follows the fill only over time. One table-driven test instead compares the bottom
 * margin with the reach of a stretched drip.
 */
#include "ooze_sim.h"

#include <QtTest>

class TstOozeSim : public QObject
{
    Q_OBJECT

private slots:
    void level_nearlyEmptyBinStaysClean();
    void level_fullBinCreepsRatherThanSnapping();
    void level_growsWithTheTrash();
    void level_emptyingRecedesCompletely();
    void margins_leaveRoomForADripAtFullStretch_data();
    void margins_leaveRoomForADripAtFullStretch();
};

// A coating over the bin of a 40 px icon, with the initial tuning.
static OozeSim makeOoze()
{
    OozeSim o;
    o.setBinRect(QRectF(500, 500, 40, 28));
    return o;
}

// The level a coating settles at after 30 s at the fill level f.
static float settledLevel(float f)
{
    OozeSim o = makeOoze();
    o.setFill(f);
    for (int i = 0; i < 600; ++i)
        o.step(0.05f);
    return o.level();
}

void TstOozeSim::level_nearlyEmptyBinStaysClean()
{
    OozeSim o = makeOoze();
    o.setFill(0.05f);
    for (int i = 0; i < 400; ++i)
        o.step(0.05f);
    QVERIFY2(o.isEmpty(), "a nearly-empty bin oozes");
    QVERIFY2(o.isAtRest(), "a clean bin never rests");
}

void TstOozeSim::level_fullBinCreepsRatherThanSnapping()
{
    OozeSim o = makeOoze();
    o.setFill(1.0f);
    o.step(0.05f);
    const float afterOneStep = o.level();
    for (int i = 0; i < 400; ++i)
        o.step(0.05f);
    const float full = o.level();
    qInfo("coating: %.2f after one step, %.2f settled", afterOneStep, full);
    // Half the settled level is a loose bound: it catches a jump without pinning the speed of the
    // rise.
    QVERIFY2(afterOneStep < full * 0.5f, "the coating snaps on instead of creeping");
    QVERIFY2(full >= 0.5f, "a full bin is barely coated");
    QVERIFY2(!o.isEmpty(), "a full bin shows no ooze");
}

void TstOozeSim::level_growsWithTheTrash()
{
    const float half = settledLevel(0.5f);
    const float full = settledLevel(1.0f);
    qInfo("coating level: %.2f at half, %.2f at full", half, full);
    // The factor rejects token growth. Settled levels of about 0.84 at half and 1.0 at full differ
    // by a factor of 1.19, only a little above 1.15.
    QVERIFY2(full > half * 1.15f, "the coating does not grow with the trash");
}

void TstOozeSim::level_emptyingRecedesCompletely()
{
    OozeSim o = makeOoze();
    o.setFill(1.0f);
    for (int i = 0; i < 400; ++i)
        o.step(0.05f);
    o.setFill(0.0f);
    int steps = 0;
    // The cap of 2000 steps, or 100 s, turns a coating that never empties into a failure below
    // instead of an endless loop.
    while (!o.isEmpty() && steps < 2000) {
        o.step(0.05f);
        ++steps;
    }
    qInfo("emptied: receded in %.1fs", steps * 0.05);
    QVERIFY2(o.isEmpty(), "ooze never recedes");
    QVERIFY2(steps >= 4, "ooze vanishes instead of receding");
    QVERIFY2(o.isAtRest(), "receded ooze never rests");
}

void TstOozeSim::margins_leaveRoomForADripAtFullStretch_data()
{
    QTest::addColumn<double>("icon");
    QTest::newRow("28px") << 28.0;
    QTest::newRow("40px") << 40.0;
    QTest::newRow("95px") << 95.0;
}

void TstOozeSim::margins_leaveRoomForADripAtFullStretch()
{
    QFETCH(double, icon);
    const int mb = OozeSim::bottomMargin(icon);
    const double reach = icon * OozeSim::kDripLength * OozeSim::kDripStretch;
    qInfo("ooze %3.0fpx: drip reaches %.0f, margin %d", icon, reach, mb);
    QVERIFY2(mb >= reach, "the overlay is too short for a drip at full stretch");
}

QTEST_APPLESS_MAIN(TstOozeSim)
#include "tst_ooze_sim.moc"
