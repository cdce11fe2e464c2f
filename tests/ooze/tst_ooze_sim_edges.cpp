// SPDX-License-Identifier: GPL-3.0-or-later
// Edge cases of the ooze coating: the target level around the fill onset and
// along the curve, fill levels and time increments outside their ranges or
// not finite, the course of a coating that fills and empties, the bottom
// margins, down to the smallest and beyond int, ten pinned minutes, the clock
// past its bound, hostile tuning and stiff springs at long steps.

#include "ooze_sim.h"

#include <QtTest>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

// Drives OozeSim one step at a time and compares its level, speed and clock with exact values,
// narrow bands or pinned hashes. A slot ending in _data fills a table, and Qt Test then runs the
// slot of the same name once for each row, which reads its values with QFETCH. The tests make
// their coatings anew, so no state passes from one test or row to the next and their order does
// not matter. Several write public fields such as currentLevel, peakLevel or visibleTime directly,
// to reach states that stepping would reach late or not at all. Loops that wait for a level are
// capped at 1000 steps, so a coating that never gets there fails instead of hanging.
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
    void regression_tenMinutesAsPinned_data();
    void regression_tenMinutesAsPinned();
    void clock_pastItsBoundAnimatesOn_data();
    void clock_pastItsBoundAnimatesOn();
    void clock_keepsPaceForTwelveHours_data();
    void clock_keepsPaceForTwelveHours();
    void tuning_hostileValuesKeepTheCoatingSound_data();
    void tuning_hostileValuesKeepTheCoatingSound();
    void spring_stiffRatesSettleAtLongSteps_data();
    void spring_stiffRatesSettleAtLongSteps();
};

static constexpr float kInfinity = std::numeric_limits<float>::infinity();
static constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A coating whose level is on its way up to a full bin's, with a speed.
static OozeSim risingOoze()
{
    // The rectangle is set so that a test can tell a rejected one from a default one: after a bad
    // setBinRect this value must still be there.
    OozeSim o;
    o.setBinRect(QRectF(500, 500, 40, 28));
    o.setFill(1.0f);
    // Five steps make 0.25 s, well before the level settles, so the speed is not zero and the
    // clock has started.
    for (int i = 0; i < 5; ++i)
        o.step(0.05f);
    return o;
}

// Compares with plain equality, not within a tolerance, so a difference of one bit in a value
// counts. A NaN in either coating makes the result false, as NaN equals nothing. The bin rectangle
// and the tuning are not compared.
static bool sameState(const OozeSim &a, const OozeSim &b)
{
    return a.level() == b.level() && a.velocity == b.velocity && a.clock() == b.clock()
        && a.clockCarry == b.clockCarry && a.fill == b.fill;
}

void TstOozeSimEdges::target_followsTheFillCurve_data()
{
    QTest::addColumn<float>("fill");
    QTest::addColumn<float>("target");
    QTest::addColumn<float>("tolerance");
    QTest::newRow("empty") << 0.0f << 0.0f << 0.0f;
    QTest::newRow("below the onset") << 0.05f << 0.0f << 0.0f;
    QTest::newRow("at the onset") << 0.15f << 0.0f << 0.0f;
    // The next float above 0.15 is the smallest fill past the onset. The target leaps there from 0
    // to about 0.7, so no coating settles at a level in between.
    QTest::newRow("just above the onset jumps to base level")
        << std::nextafter(0.15f, 1.0f) << 0.7f << 0.0001f;
    QTest::newRow("0.16") << 0.16f << 0.707f << 0.001f;
    // The curve flattens as the bin fills: the target gains 0.027 over the first 0.05 of fill past
    // the onset, but only 0.077 over the last 0.25.
    QTest::newRow("0.2") << 0.2f << 0.727f << 0.001f;
    QTest::newRow("0.3") << 0.3f << 0.769f << 0.001f;
    QTest::newRow("0.5") << 0.5f << 0.841f << 0.001f;
    QTest::newRow("0.75") << 0.75f << 0.923f << 0.001f;
    QTest::newRow("full") << 1.0f << 1.0f << 0.0f;
    QTest::newRow("above full counts as full") << 1.7f << 1.0f << 0.0f;
    QTest::newRow("negative counts as empty") << -2.0f << 0.0f << 0.0f;
    QTest::newRow("NaN counts as empty") << kNaN << 0.0f << 0.0f;
    // Infinity is not clamped to full as 1.7 is: a fill that is not finite is taken as no fill at
    // all, whatever its sign.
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
    // The stored fill itself must be within range, not only the target derived from it. A NaN
    // would fail here, as both comparisons are false for it.
    QVERIFY(o.fill >= 0.0f && o.fill <= 1.0f);
    // With a tolerance of 0 the comparison holds only for the exact target, which the rows for
    // empty, full and out-of-range fills ask for.
    QVERIFY2(std::fabs(o.targetLevel() - target) <= tolerance,
             qPrintable(QString::number(o.targetLevel())));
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
    // The start must be in motion, or an ignored step could not be told from one that had nothing
    // to move.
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
    // The two coatings would also agree if both steps were ignored, so the clock shows that 0.1 s
    // was really applied.
    QCOMPARE(capped.clock(), risingOoze().clock() + 0.1f);
}

void TstOozeSimEdges::binRect_ignoresOneThatIsNotFinite_data()
{
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<QRectF>("kept");
    // Equal to the rectangle risingOoze() sets, so it is what must remain when a row's rectangle
    // is refused. One bad coordinate is enough to refuse all four.
    const QRectF bin(500, 500, 40, 28);
    QTest::newRow("moved") << QRectF(10, 20, 95, 66.5) << QRectF(10, 20, 95, 66.5);
    // A null rectangle is all zeros, which are finite, so it is taken over and replaces the old
    // one.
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
    // Ends only on exactly 1. A level that merely crept ever closer would run into the cap and
    // fail the step count below.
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
    // 56 steps of 0.05 s are 2.8 s from empty to full, the last of them landing on the target
    // itself.
    QCOMPARE(steps, 56);
    QCOMPARE(o.velocity, 0.0f);
    // A full coating has no speed left but is not at rest, because its clock must go on to animate
    // it.
    QVERIFY(!o.isEmpty() && !o.isAtRest());
}

void TstOozeSimEdges::level_recedesToExactlyZeroAndRests()
{
    OozeSim o;
    o.setFill(1.0f);
    // 400 steps are 20 s, far more than the 56 steps a rise takes, so the fall starts from a
    // settled full coating.
    for (int i = 0; i < 400; ++i)
        o.step(0.05f);
    const float clockWhenFull = o.clock();
    o.setFill(0.0f);
    int steps = 0;
    while (!o.isEmpty() && steps < 1000) {
        o.step(0.05f);
        ++steps;
    }
    // 40 steps are 2 s, so with the initial tuning the coating recedes faster than it rises.
    QCOMPARE(steps, 40);
    // QCOMPARE is approximate for floats, but against 0 its relative tolerance shrinks to nothing,
    // so only a true zero passes.
    QCOMPARE(o.level(), 0.0f);
    QVERIFY(o.isEmpty() && o.isAtRest());
    const float clockWhenEmpty = o.clock();
    QVERIFY(clockWhenEmpty > clockWhenFull);
    for (int i = 0; i < 100; ++i)
        o.step(0.05f);
    QCOMPARE(o.level(), 0.0f);
    // The clock ran on during the fall, but a hundred steps at rest must not move it.
    QCOMPARE(o.clock(), clockWhenEmpty);
}

void TstOozeSimEdges::level_staysAtZeroWithSpeedLeftOver()
{
    OozeSim o;
    o.currentLevel = 0.001f;
    // At this speed one step of 0.05 s would carry the level from 0.001 to about -0.049, so it has
    // to be stopped at 0.
    o.velocity = -1.0f;
    o.step(0.05f);
    QCOMPARE(o.level(), 0.0f);
    // The speed is still negative here, so the coating must count as at rest by its level and
    // target even while some speed is left.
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
    // The level starts on its target, so the spring has nothing to move and the steps test the
    // threshold alone.
    o.currentLevel = OozeSim::kEmptyLevel;
    for (int i = 0; i < 10; ++i)
        o.step(0.05f);
    // The level stays at the threshold instead of being set to 0, and yet counts as empty: the
    // limit itself belongs to the empty side.
    QCOMPARE(o.level(), OozeSim::kEmptyLevel);
    QVERIFY(o.isEmpty() && o.isAtRest());
    QCOMPARE(o.clock(), 0.0f);
}

void TstOozeSimEdges::level_belowTheOnsetNeverShows()
{
    OozeSim o;
    // The fill sits exactly on the onset, which still gives a target of 0. For 20 s neither the
    // level nor the clock may move.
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
    // Above the minimum the margin is roughly 0.87 of the icon's size: 40 gives 35 and 95 gives
    // 83.
    QTest::newRow("28px") << 28.0 << 24;
    QTest::newRow("40px") << 40.0 << 35;
    QTest::newRow("95px") << 95.0 << 83;
    QTest::newRow("10px has the minimum") << 10.0 << 20;
    // Just under the size where the proportional margin overtakes the minimum of 20; at 24 it is
    // already 21.
    QTest::newRow("22.8px has the minimum") << 22.8 << 20;
    QTest::newRow("24px") << 24.0 << 21;
    QTest::newRow("0px") << 0.0 << 20;
    QTest::newRow("negative") << -40.0 << 20;
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << 20;
    QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity() << 20;
    // Converting a double beyond int's range to int is undefined in C++, so such sizes must be
    // capped before the conversion.
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << most;
    QTest::newRow("beyond int") << 1e300 << most;
}

void TstOozeSimEdges::margins_coverTheDripDownToTheMinimum()
{
    QFETCH(double, icon);
    QFETCH(int, margin);
    QCOMPARE(OozeSim::bottomMargin(icon), margin);
}

// The fill levels of a ten-minute run: filling, part-emptying, emptying, just
// above the onset, full again.
static float scriptedFill(float time)
{
    // Each stage lasts at least 60 s, while a full rise takes 2.8 s and a full fall 2 s at 0.05 s
    // steps. Each bound belongs to the next stage: at exactly 120 s the fill is already 0.5.
    if (time < 120.0f)
        return 1.0f;
    if (time < 200.0f)
        return 0.5f;
    if (time < 260.0f)
        return 0.0f;
    if (time < 400.0f)
        return 0.9f;
    if (time < 500.0f)
        return 0.16f;
    return 1.0f;
}

// FNV-1a over the bits of every step's level, velocity and clock.
static std::uint64_t tenMinuteFingerprint(const QList<float> &increments)
{
    OozeSim o;
    o.setBinRect(QRectF(500, 500, 40, 28));
    std::uint64_t hash = 14695981039346656037u;
    const auto mix = [&hash](float value) {
        // The bits are hashed lowest byte first by shifting, so the result does not depend on the
        // machine's byte order. Unlike a comparison, this tells 0 from -0.
        std::uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        for (int i = 0; i < 4; ++i, bits >>= 8)
            hash = (hash ^ (bits & 0xffu)) * 1099511628211u;
    };
    double time = 0.0;
    for (int i = 0; time < 600.0; ++i) {
        // Goes round the increments: the uneven row's four steps apply 0.016, 0.033, 0.1 and 0.001
        // s, together 0.15 s.
        const float dt = increments[i % increments.size()];
        o.setFill(scriptedFill(float(time)));
        o.step(dt);
        // Counts the time the coating really applies, so an increment of 0.25 s adds no more than
        // the cap. Otherwise the script would run ahead of the coating and the run would end
        // early.
        time += std::min(double(dt), double(OozeSim::kMaxStep));
        mix(o.level());
        mix(o.velocity);
        mix(o.clock());
    }
    return hash;
}

void TstOozeSimEdges::regression_tenMinutesAsPinned_data()
{
    QTest::addColumn<QList<float>>("increments");
    QTest::addColumn<quint64>("pinned");
    QTest::newRow("60 Hz") << QList<float>{1.0f / 60.0f} << quint64(3722248283103960305u);
    QTest::newRow("240 Hz") << QList<float>{1.0f / 240.0f} << quint64(9833232065674521781u);
    QTest::newRow("0.05 s") << QList<float>{0.05f} << quint64(13517691525656212142u);
    QTest::newRow("uneven, some capped")
        << QList<float>{0.016f, 0.033f, 0.25f, 0.001f} << quint64(15392644791565714355u);
}

// The coating's first ten minutes with the initial tuning, pinned to the bit.
void TstOozeSimEdges::regression_tenMinutesAsPinned()
{
    QFETCH(QList<float>, increments);
    QFETCH(quint64, pinned);
    // Reordering float operations in the simulation can be enough to change the hash. A mismatch
    // tells that some step differs, not which one.
    QCOMPARE(tenMinuteFingerprint(increments), pinned);
}

void TstOozeSimEdges::clock_pastItsBoundAnimatesOn_data()
{
    QTest::addColumn<float>("dt");
    QTest::newRow("60 Hz") << 1.0f / 60.0f;
    QTest::newRow("240 Hz") << 1.0f / 240.0f;
}

// A coating that has shown for nearly the clock's bound, stepped across it
// and on for a minute: the clock goes back once, by the period, and advances
// at the frame rate all along, as it does in the first minute.
void TstOozeSimEdges::clock_pastItsBoundAnimatesOn()
{
    QFETCH(float, dt);
    OozeSim o;
    o.setFill(1.0f);
    for (int i = 0; i < 400; ++i)
        o.step(0.05f);
    // Puts the clock one second below its bound, so the step back comes early in the minute and
    // hours of stepping are spared.
    o.visibleTime = OozeSim::kClockRebase - 1.0f;
    const int frames = int(std::lround(60.0f / dt));
    int rebases = 0;
    double counted = 0.0;
    for (int i = 0; i < frames; ++i) {
        const float before = o.clock();
        o.step(dt);
        QVERIFY(o.clock() < OozeSim::kClockRebase);
        float advance = o.clock() - before;
        // A negative advance can only be the step back. Adding the period again gives the time
        // this step really added.
        if (advance < 0.0f) {
            ++rebases;
            advance += OozeSim::kClockPeriod;
        }
        counted += double(advance);
        // Checked for every frame, because at 240 Hz a step of 0.0042 s is barely more than a
        // float's spacing of 1/256 s there.
        QVERIFY2(advance > 0.0f, "the coating's clock stands still");
    }
    QCOMPARE(rebases, 1);
    const double rate = counted / (double(frames) * double(dt));
    qInfo("clock past its bound at %.0f Hz: %.4f s per second", 1.0 / double(dt), rate);
    QVERIFY2(std::fabs(rate - 1.0) <= 0.1, "the coating's clock drifts");
}

void TstOozeSimEdges::clock_keepsPaceForTwelveHours_data()
{
    QTest::addColumn<float>("dt");
    QTest::newRow("60 Hz") << 1.0f / 60.0f;
    QTest::newRow("144 Hz") << 1.0f / 144.0f;
    QTest::newRow("240 Hz") << 1.0f / 240.0f;
}

// A coating that shows for twelve hours, past its clock's bound, where a
// float's spacing is 1/256 s: over the whole run and over its last minute
// the clock advances by the steps' time within 0.1 %.
void TstOozeSimEdges::clock_keepsPaceForTwelveHours()
{
    QFETCH(float, dt);
    OozeSim o;
    o.setFill(1.0f);
    // At 240 Hz this comes to 10,368,000 frames.
    const qint64 frames = std::llround(12 * 3600 / double(dt));
    const qint64 lastMinute = frames - std::llround(60 / double(dt));
    double counted = 0.0;
    double countedInLastMinute = 0.0;
    for (qint64 i = 0; i < frames; ++i) {
        const float before = o.clock();
        o.step(dt);
        // Subtracting and summing in double keeps the measurement free of the float rounding it is
        // meant to detect.
        double advance = double(o.clock()) - double(before);
        if (advance < 0.0)
            advance += double(OozeSim::kClockPeriod);
        counted += advance;
        if (i >= lastMinute)
            countedInLastMinute += advance;
    }
    const double rate = counted / (double(frames) * double(dt));
    const double lastRate = countedInLastMinute / (double(frames - lastMinute) * double(dt));
    qInfo("clock after 12 h at %.0f Hz: %.5f s per second, %.5f in the last minute",
          1.0 / double(dt), rate, lastRate);
    // After going back by the period the clock is at or above this value, so a lower one would
    // mean that it was reset or fell behind.
    QVERIFY(o.clock() > OozeSim::kClockRebase - OozeSim::kClockPeriod);
    // 0.1 % of twelve hours is 43 s, ample for the first steps before the clock starts. Simply
    // rounding each step to the spacing of 1/256 s would fail: at 240 Hz it would give 0.9375 s
    // per second, at 144 Hz 1.125.
    QVERIFY2(std::fabs(rate - 1.0) <= 0.001, "the coating's clock drifts");
    // Over one minute the tolerance is 0.06 s, about fifteen float spacings. An error that arises
    // only at a high clock shows here, while the average over the whole run could hide it.
    QVERIFY2(std::fabs(lastRate - 1.0) <= 0.001, "the coating's clock drifts late on");
}

void TstOozeSimEdges::tuning_hostileValuesKeepTheCoatingSound_data()
{
    QTest::addColumn<int>("member");
    QTest::addColumn<float>("value");
    // The order must match the array of pointers in the test itself, as a row passes only the
    // index.
    const char *names[] = {"onsetFill", "peakLevel", "curveExponent",
                           "baseLevel", "riseRate",  "fallRate"};
    const struct
    {
        // The huge value lies close to the largest float, about 3.4e38, so even multiplying it by
        // 1.2 overflows to infinity.
        const char *name;
        float value;
    } values[] = {
        {"NaN", kNaN},
        {"infinity", kInfinity},
        {"minus infinity", -kInfinity},
        {"negative", -3.0f},
        {"huge", 3e38f},
        {"zero", 0.0f},
        {"just past 1", 1.0001f},
        {"9", 9.0f},
        {"17.5", 17.5f},
    };
    for (int m = 0; m < 6; ++m)
        for (const auto &v : values)
            QTest::addRow("%s %s", names[m], v.name) << m << v.value;
}

// One tuning value set to something hostile: over fill levels that rise, hold
// and fall, at long and short steps, the level stays within 0..1 and
// everything finite, and the caller's tuning is left as it was set.
void TstOozeSimEdges::tuning_hostileValuesKeepTheCoatingSound()
{
    QFETCH(int, member);
    QFETCH(float, value);
    OozeSim o;
    float *const tuning[] = {&o.onsetFill, &o.peakLevel, &o.curveExponent,
                             &o.baseLevel, &o.riseRate,  &o.fallRate};
    *tuning[member] = value;
    const float fills[] = {1.0f, 0.16f, 0.5f, 0.0f, 1.0f, 0.3f, 0.0f};
    const float steps[] = {0.1f, 0.05f, 1.0f / 60.0f, 1.0f / 240.0f};
    for (float f : fills) {
        o.setFill(f);
        // The longest step comes first, so each new fill meets the coating at 0.1 s. The thirty
        // steps of each length add up to about 5 s per fill.
        for (float dt : steps)
            for (int i = 0; i < 30; ++i) {
                o.step(dt);
                QVERIFY2(o.level() >= 0.0f && o.level() <= 1.0f,
                         qPrintable(QString::number(o.level())));
                QVERIFY(std::isfinite(o.velocity) && std::isfinite(o.clock()));
                QVERIFY(o.targetLevel() >= 0.0f && o.targetLevel() <= 1.0f);
            }
    }
    // Compares bytes because a NaN is not equal to itself. It also shows that a bad value is dealt
    // with where it is used, not overwritten in the field.
    QCOMPARE(std::memcmp(tuning[member], &value, sizeof value), 0);
}

void TstOozeSimEdges::spring_stiffRatesSettleAtLongSteps_data()
{
    QTest::addColumn<float>("rate");
    QTest::addColumn<float>("dt");
    // Rate times step is 0.9 here, 0.875 in the next row and 1 in the third, so a single step
    // covers much of the spring's course.
    QTest::newRow("9 at 0.1 s") << 9.0f << 0.1f;
    QTest::newRow("17.5 at 0.05 s") << 17.5f << 0.05f;
    QTest::newRow("60 at 60 Hz") << 60.0f << 1.0f / 60.0f;
    QTest::newRow("the largest at 0.1 s") << OozeSim::kMaxSpringRate << 0.1f;
    QTest::newRow("beyond the largest") << 1e9f << 0.1f;
}

// A stiff spring fills and empties the coating without passing its target:
// no level flickering between 0 and 1, and at rest once empty.
void TstOozeSimEdges::spring_stiffRatesSettleAtLongSteps()
{
    QFETCH(float, rate);
    QFETCH(float, dt);
    OozeSim o;
    o.riseRate = rate;
    o.fallRate = rate;
    o.setFill(1.0f);
    for (int i = 0; i < 200; ++i) {
        const float previous = o.level();
        o.step(dt);
        // Equality is allowed, since the level holds still once it has arrived. An overshoot that
        // swung back would fail.
        QVERIFY2(o.level() >= previous, "a stiff spring falls back while it rises");
    }
    QCOMPARE(o.level(), 1.0f);
    o.setFill(0.0f);
    for (int i = 0; i < 200; ++i) {
        const float previous = o.level();
        o.step(dt);
        QVERIFY2(o.level() <= previous, "a stiff spring climbs back while it recedes");
    }
    // Both rates were set, so the fall is as stiff as the rise and must end at rest within the 200
    // steps too.
    QVERIFY(o.isEmpty() && o.isAtRest());
}

// Makes a main without an application object, as the tests need neither an event loop nor a
// window. The moc file is included below because the Q_OBJECT class is declared in a source file.
QTEST_APPLESS_MAIN(TstOozeSimEdges)
#include "tst_ooze_sim_edges.moc"
