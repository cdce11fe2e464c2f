// Edge cases of the ooze coating: the target level around the fill onset and
// along the curve, fill levels and time increments outside their ranges or
// not finite, the course of a coating that fills and empties, and the bottom
// margins, down to the smallest and beyond int.

#include "ooze_sim.h"

#include <QtTest>

#include <cmath>
#include <limits>

class TstOozeSimEdges : public QObject
{
    Q_OBJECT

private slots:
    void target_followsTheFillCurve_data();
    void target_followsTheFillCurve();
    void step_ignoresIncrementsItCannotUse_data();
    void step_ignoresIncrementsItCannotUse();
    void step_appliesAtMostATenthOfASecond();
    void binRect_ignoresOneThatIsNotFinite_data();
    void binRect_ignoresOneThatIsNotFinite();
    void level_creepsOnAndSnapsOntoAFullCoating();
    void level_recedesToExactlyZeroAndRests();
    void level_staysAtZeroWithSpeedLeftOver();
    void level_atTheEmptyThresholdCountsAsEmpty();
    void level_belowTheOnsetNeverShows();
    void margins_coverTheDripDownToTheMinimum_data();
    void margins_coverTheDripDownToTheMinimum();
};

static constexpr float kInfinity = std::numeric_limits<float>::infinity();
static constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A coating whose level is on its way up to a full bin's, with a speed.
static OozeSim risingOoze()
{
    OozeSim o;
    o.setBinRect(QRectF(500, 500, 40, 28));
    o.setFill(1.0f);
    for (int i = 0; i < 5; ++i)
        o.step(0.05f);
    return o;
}

static bool sameState(const OozeSim &a, const OozeSim &b)
{
    return a.level() == b.level() && a.velocity == b.velocity && a.clock() == b.clock() && a.fill == b.fill;
}

void TstOozeSimEdges::target_followsTheFillCurve_data()
{
    QTest::addColumn<float>("fill");
    QTest::addColumn<float>("target");
    QTest::addColumn<float>("tolerance");
    QTest::newRow("empty") << 0.0f << 0.0f << 0.0f;
    QTest::newRow("below the onset") << 0.05f << 0.0f << 0.0f;
    QTest::newRow("at the onset") << 0.15f << 0.0f << 0.0f;
    QTest::newRow("just above the onset jumps to base level") << std::nextafter(0.15f, 1.0f) << 0.7f << 0.0001f;
    QTest::newRow("0.16") << 0.16f << 0.707f << 0.001f;
    QTest::newRow("0.2") << 0.2f << 0.727f << 0.001f;
    QTest::newRow("0.3") << 0.3f << 0.769f << 0.001f;
    QTest::newRow("0.5") << 0.5f << 0.841f << 0.001f;
    QTest::newRow("0.75") << 0.75f << 0.923f << 0.001f;
    QTest::newRow("full") << 1.0f << 1.0f << 0.0f;
    QTest::newRow("above full counts as full") << 1.7f << 1.0f << 0.0f;
    QTest::newRow("negative counts as empty") << -2.0f << 0.0f << 0.0f;
    QTest::newRow("NaN counts as empty") << kNaN << 0.0f << 0.0f;
    QTest::newRow("infinity counts as empty") << kInfinity << 0.0f << 0.0f;
    QTest::newRow("minus infinity counts as empty") << -kInfinity << 0.0f << 0.0f;
}

void TstOozeSimEdges::target_followsTheFillCurve()
{
    QFETCH(float, fill);
    QFETCH(float, target);
    QFETCH(float, tolerance);
    OozeSim o;
    o.setFill(fill);
    QVERIFY(o.fill >= 0.0f && o.fill <= 1.0f);
    QVERIFY2(std::fabs(o.targetLevel() - target) <= tolerance, qPrintable(QString::number(o.targetLevel())));
}

void TstOozeSimEdges::step_ignoresIncrementsItCannotUse_data()
{
    QTest::addColumn<float>("dt");
    QTest::newRow("zero") << 0.0f;
    QTest::newRow("negative") << -1.0f;
    QTest::newRow("NaN") << kNaN;
    QTest::newRow("infinity") << kInfinity;
    QTest::newRow("minus infinity") << -kInfinity;
}

void TstOozeSimEdges::step_ignoresIncrementsItCannotUse()
{
    QFETCH(float, dt);
    const OozeSim before = risingOoze();
    QVERIFY(before.velocity != 0.0f && before.clock() > 0.0f);
    OozeSim o = before;
    o.step(dt);
    QVERIFY(sameState(o, before));
}

void TstOozeSimEdges::step_appliesAtMostATenthOfASecond()
{
    OozeSim once = risingOoze();
    OozeSim capped = risingOoze();
    once.step(0.1f);
    capped.step(1.0f);
    QVERIFY(sameState(capped, once));
    QCOMPARE(capped.clock(), risingOoze().clock() + 0.1f);
}

void TstOozeSimEdges::binRect_ignoresOneThatIsNotFinite_data()
{
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<QRectF>("kept");
    const QRectF bin(500, 500, 40, 28);
    QTest::newRow("moved") << QRectF(10, 20, 95, 66.5) << QRectF(10, 20, 95, 66.5);
    QTest::newRow("null") << QRectF() << QRectF();
    QTest::newRow("nan x") << QRectF(double(kNaN), 500, 40, 28) << bin;
    QTest::newRow("infinite y") << QRectF(500, double(kInfinity), 40, 28) << bin;
    QTest::newRow("infinite width") << QRectF(500, 500, double(kInfinity), 28) << bin;
    QTest::newRow("nan height") << QRectF(500, 500, 40, double(kNaN)) << bin;
}

void TstOozeSimEdges::binRect_ignoresOneThatIsNotFinite()
{
    QFETCH(QRectF, rect);
    QFETCH(QRectF, kept);
    OozeSim o = risingOoze();
    o.setBinRect(rect);
    QCOMPARE(o.binRect, kept);
}

void TstOozeSimEdges::level_creepsOnAndSnapsOntoAFullCoating()
{
    OozeSim o;
    o.setFill(1.0f);
    int steps = 0;
    float afterHalfASecond = 0.0f;
    float afterOneSecond = 0.0f;
    while (o.level() != 1.0f && steps < 1000) {
        const float previous = o.level();
        o.step(0.05f);
        ++steps;
        QVERIFY2(o.level() >= previous, "the coating falls back while it rises");
        if (steps == 1)
            QVERIFY(std::fabs(o.level() - 0.029f) < 0.001f);
        if (steps == 10)
            afterHalfASecond = o.level();
        if (steps == 20)
            afterOneSecond = o.level();
    }
    QVERIFY(std::fabs(afterHalfASecond - 0.55f) < 0.01f);
    QVERIFY(std::fabs(afterOneSecond - 0.86f) < 0.01f);
    QCOMPARE(steps, 56);
    QCOMPARE(o.velocity, 0.0f);
    QVERIFY(!o.isEmpty() && !o.isAtRest());
}

void TstOozeSimEdges::level_recedesToExactlyZeroAndRests()
{
    OozeSim o;
    o.setFill(1.0f);
    for (int i = 0; i < 400; ++i)
        o.step(0.05f);
    const float clockWhenFull = o.clock();
    o.setFill(0.0f);
    int steps = 0;
    while (!o.isEmpty() && steps < 1000) {
        o.step(0.05f);
        ++steps;
    }
    QCOMPARE(steps, 40);
    QCOMPARE(o.level(), 0.0f);
    QVERIFY(o.isEmpty() && o.isAtRest());
    const float clockWhenEmpty = o.clock();
    QVERIFY(clockWhenEmpty > clockWhenFull);
    for (int i = 0; i < 100; ++i)
        o.step(0.05f);
    QCOMPARE(o.level(), 0.0f);
    QCOMPARE(o.clock(), clockWhenEmpty);
}

void TstOozeSimEdges::level_staysAtZeroWithSpeedLeftOver()
{
    OozeSim o;
    o.currentLevel = 0.001f;
    o.velocity = -1.0f;
    o.step(0.05f);
    QCOMPARE(o.level(), 0.0f);
    QVERIFY(o.velocity < 0.0f);
    QVERIFY(o.isEmpty() && o.isAtRest());
    for (int i = 0; i < 20; ++i)
        o.step(0.05f);
    QCOMPARE(o.level(), 0.0f);
    QCOMPARE(o.clock(), 0.0f);
}

void TstOozeSimEdges::level_atTheEmptyThresholdCountsAsEmpty()
{
    // A peak of kEmptyLevel makes a full bin's target exactly kEmptyLevel.
    OozeSim o;
    o.peakLevel = OozeSim::kEmptyLevel;
    o.setFill(1.0f);
    o.currentLevel = OozeSim::kEmptyLevel;
    for (int i = 0; i < 10; ++i)
        o.step(0.05f);
    QCOMPARE(o.level(), OozeSim::kEmptyLevel);
    QVERIFY(o.isEmpty() && o.isAtRest());
    QCOMPARE(o.clock(), 0.0f);
}

void TstOozeSimEdges::level_belowTheOnsetNeverShows()
{
    OozeSim o;
    o.setFill(0.15f);
    for (int i = 0; i < 400; ++i) {
        o.step(0.05f);
        QCOMPARE(o.level(), 0.0f);
    }
    QCOMPARE(o.clock(), 0.0f);
    QVERIFY(o.isEmpty() && o.isAtRest());
}

void TstOozeSimEdges::margins_coverTheDripDownToTheMinimum_data()
{
    QTest::addColumn<double>("icon");
    QTest::addColumn<int>("margin");
    const int most = std::numeric_limits<int>::max();
    QTest::newRow("28px") << 28.0 << 24;
    QTest::newRow("40px") << 40.0 << 35;
    QTest::newRow("95px") << 95.0 << 83;
    QTest::newRow("10px has the minimum") << 10.0 << 20;
    QTest::newRow("22.8px has the minimum") << 22.8 << 20;
    QTest::newRow("24px") << 24.0 << 21;
    QTest::newRow("0px") << 0.0 << 20;
    QTest::newRow("negative") << -40.0 << 20;
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << 20;
    QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity() << 20;
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << most;
    QTest::newRow("beyond int") << 1e300 << most;
}

void TstOozeSimEdges::margins_coverTheDripDownToTheMinimum()
{
    QFETCH(double, icon);
    QFETCH(int, margin);
    QCOMPARE(OozeSim::bottomMargin(icon), margin);
}

QTEST_APPLESS_MAIN(TstOozeSimEdges)
#include "tst_ooze_sim_edges.moc"
