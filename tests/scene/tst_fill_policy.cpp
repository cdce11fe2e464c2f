// SPDX-License-Identifier: GPL-3.0-or-later
// The fill of the bin from the trash's size, the threshold and the density.

#include <fill_policy.h>

#include <QTest>

#include <cmath>
#include <limits>

using namespace dregwell;

// Checks trashFill(), which turns a byte count, a threshold and a density into a fill level and a
// cap on flies. A table pins single results: the edges of each threshold, the fixed levels of the
// other densities beside the relative one, and values outside the enums. A second test walks the
// relative curve between its two ends, which the table leaves open. The tests share no state, so
// they can run in any order.
class FillPolicyTest : public QObject
{
    Q_OBJECT

private slots:
    void mapsSizeThresholdAndDensity_data();
    void mapsSizeThresholdAndDensity();
    void growsWithTheLogarithmOfTheSize();
};

void FillPolicyTest::mapsSizeThresholdAndDensity_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<Settings::Threshold>("threshold");
    QTest::addColumn<Settings::Density>("density");
    // The column is a float, so the rows need the f suffix: QTest asserts that each streamed value
    // has its column's exact type.
    QTest::addColumn<float>("level");
    QTest::addColumn<int>("maxFlies");

    using T = Settings::Threshold;
    using D = Settings::Density;
    // The cap on flies follows the density even when the level is zero, so an empty trash still
    // expects 6 here.
    QTest::newRow("empty") << qint64(0) << T::OneMB << D::Relative << 0.0f << 6;
    QTest::newRow("negative") << qint64(-5) << T::OneMB << D::TooMany << 0.0f << 24;
    // With the next row this pins the threshold as inclusive: 999999 bytes give zero, 1000000 give
    // the first fly's level at once.
    QTest::newRow("1 byte short of 1 MB") << qint64(999999) << T::OneMB << D::Relative << 0.0f << 6;
    QTest::newRow("at 1 MB") << qint64(1000000) << T::OneMB << D::Relative << kFirstFlyLevel << 6;
    QTest::newRow("at 10 MB") << qint64(10000000) << T::OneMB << D::Relative << 1.0f << 6;
    // The leading qint64 makes the whole product 64-bit; 10^12 would overflow an int.
    QTest::newRow("far past 10x") << qint64(1000) * 1000 * 1000 * 1000 << T::OneMB << D::Relative
                                  << 1.0f << 6;
    QTest::newRow("huge") << std::numeric_limits<qint64>::max() << T::FiveGB << D::Relative << 1.0f
                          << 6;
    // 100 MB is 100000000 bytes here; counted in binary units it would be 104857600 and this row
    // would expect zero.
    QTest::newRow("100 MB is decimal")
        << qint64(100) * 1000 * 1000 << T::HundredMB << D::Relative << kFirstFlyLevel << 6;
    QTest::newRow("below 100 MB") << qint64(100) * 1000 * 1000 - 1 << T::HundredMB << D::Lots
                                  << 0.0f << 12;
    QTest::newRow("below 1 GB") << qint64(999) * 1000 * 1000 << T::OneGB << D::Few << 0.0f << 3;
    QTest::newRow("5 GB, few") << qint64(5) * 1000 * 1000 * 1000 << T::FiveGB << D::Few << 0.35f
                               << 3;
    // Ten times the threshold gives the same 0.35 as the row above: only the relative density
    // grows with the size.
    QTest::newRow("50 GB, few") << qint64(50) * 1000 * 1000 * 1000 << T::FiveGB << D::Few << 0.35f
                                << 3;
    QTest::newRow("1 GB, lots") << qint64(1000) * 1000 * 1000 << T::OneGB << D::Lots << 0.7f << 12;
    QTest::newRow("1 MB, too many") << qint64(1000000) << T::OneMB << D::TooMany << 1.0f << 24;
    QTest::newRow("unknown threshold counts as 100 MB")
        << qint64(100) * 1000 * 1000 << T(42) << D::Relative << kFirstFlyLevel << 6;
    QTest::newRow("unknown density counts as relative")
        << qint64(10000000) << T::OneMB << D(-1) << 1.0f << 6;
}

void FillPolicyTest::mapsSizeThresholdAndDensity()
{
    QFETCH(qint64, bytes);
    QFETCH(Settings::Threshold, threshold);
    QFETCH(Settings::Density, density);
    QFETCH(float, level);
    QFETCH(int, maxFlies);
    const TrashFill fill = trashFill(bytes, threshold, density);
    // QCOMPARE compares floats with a relative tolerance, which shrinks to nothing at zero, so the
    // rows expecting 0.0f need exactly zero.
    QCOMPARE(fill.level, level);
    QCOMPARE(fill.maxFlies, maxFlies);
}

void FillPolicyTest::growsWithTheLogarithmOfTheSize()
{
    // Each doubling adds the same step, from the first fly at 1x to full at 10x.
    const qint64 start = thresholdBytes(Settings::Threshold::OneGB);
    // Ten times the size spans the whole rise, so a doubling takes log10(2), about 0.301, of it.
    const float step = (1.0f - kFirstFlyLevel) * float(std::log10(2.0));
    float previous = trashFill(start, Settings::Threshold::OneGB, Settings::Density::Relative)
                         .level;
    // Checks 2x, 4x and 8x. Going on to 16x would fail, as the level stops at 1 from 10x on and
    // that step would be cut short.
    for (qint64 bytes = 2 * start; bytes <= 8 * start; bytes *= 2) {
        const float level =
            trashFill(bytes, Settings::Threshold::OneGB, Settings::Density::Relative).level;
        QVERIFY2(qAbs(level - previous - step) < 1e-5f,
                 "the fill does not follow the logarithm of the size");
        previous = level;
    }
    // At 9x about 0.954 of the rise is done, so a level already at 1 would mean the curve is too
    // steep near its end.
    QVERIFY2(trashFill(9 * start, Settings::Threshold::OneGB, Settings::Density::Relative).level
                 < 1.0f,
             "the bin is full before ten times the threshold");
}

QTEST_GUILESS_MAIN(FillPolicyTest)
#include "tst_fill_policy.moc"
