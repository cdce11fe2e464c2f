// SPDX-License-Identifier: GPL-3.0-or-later
// Edge cases of the distance-field builder: its bytes against the plain
// cell-by-cell computation, in both widths of its passes, the encoding next to the outline and at
// saturation, masks without one of the sides, ranges below 1 and huge ones,
// the arguments that give a null image, and a build without the memory for it.

#include "cell_by_cell_distance_field.h"
#include "distance_field.h"
#include "distance_field_passes.inl"
#include "fake_bin_silhouette.h"

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

class TstDistanceFieldEdges : public QObject
{
    Q_OBJECT

private slots:
    void fakeBin_hasTheTaperedBody_data();
    void fakeBin_hasTheTaperedBody();
    void build_matchesTheCellByCellField_data();
    void build_matchesTheCellByCellField();
    void encoding_nextToTheOutlineAndAtSaturation_data();
    void encoding_nextToTheOutlineAndAtSaturation();
    void uniformMask_holdsTheFarValue_data();
    void uniformMask_holdsTheFarValue();
    void range_belowOneActsAsOne_data();
    void range_belowOneActsAsOne();
    void range_infiniteIsMidGrey();
    void range_hugeKeepsTheSidesApart_data();
    void range_hugeKeepsTheSidesApart();
    void build_readsOnlyTheBytesItNeeds();
    void build_rejectsWhatItCannotHold_data();
    void build_rejectsWhatItCannotHold();
    void build_outOfMemoryGivesANullImage_data();
    void build_outOfMemoryGivesANullImage();
    void build_outOfMemoryChild();
};

// Set for the child process that builds under a memory limit: the MiB of
// address space it may take beyond what it holds.
static const char kRoomVariable[] = "DREGWELL_TEST_ADDRESS_SPACE_ROOM";

// The bytes of address space the process holds now, or 0 if unknown.
static qint64 addressSpaceInUse()
{
    long long pages = 0;
    FILE *statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return 0;
    if (std::fscanf(statm, "%lld", &pages) != 1)
        pages = 0;
    std::fclose(statm);
    return pages * sysconf(_SC_PAGESIZE);
}

// A mask of the given side with every cell set to value.
static QByteArray uniformMask(int width, int height, char value)
{
    return QByteArray(qsizetype(width) * height, value);
}

// A fixed pseudo-random mask with about one cell in two inside, using several
// non-zero byte values: many short runs on both sides.
static QByteArray scatteredMask(int width, int height, quint32 seed)
{
    QByteArray mask(qsizetype(width) * height, 0);
    quint32 state = seed;
    for (char &cell : mask) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        cell = (state >> 8) % 2 ? char(state >> 24 | 1) : 0;
    }
    return mask;
}

// The top half of a 1 x 2 mask inside: at any output size, straight rows of
// cells whose distances are whole numbers.
static QByteArray topHalfMask()
{
    return QByteArray("\1\0", 2);
}

static QImage uniformImage(int size, int value)
{
    QImage image(size, size, QImage::Format_Grayscale8);
    image.fill(value);
    return image;
}

// Where two images first differ, or an empty string when they are equal.
static QByteArray firstDifference(const QImage &actual, const QImage &expected)
{
    if (actual.size() != expected.size() || actual.format() != expected.format())
        return "size or format differs";
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            if (actual.constScanLine(y)[x] != expected.constScanLine(y)[x])
                return QByteArray::number(actual.constScanLine(y)[x]) + " instead of "
                    + QByteArray::number(expected.constScanLine(y)[x]) + " at ("
                    + QByteArray::number(x) + ", " + QByteArray::number(y) + ")";
    return {};
}

void TstDistanceFieldEdges::fakeBin_hasTheTaperedBody_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("cells");
    QTest::addColumn<int>("firstRow");
    QTest::addColumn<int>("lastRow");
    QTest::newRow("24") << 24 << 235 << 4 << 22;
    QTest::newRow("50 has both bounds inside") << 50 << -1 << 7 << 47;
    QTest::newRow("2") << 2 << 1 << 1 << 1;
    QTest::newRow("1") << 1 << 0 << -1 << -1;
}

void TstDistanceFieldEdges::fakeBin_hasTheTaperedBody()
{
    QFETCH(int, n);
    QFETCH(int, cells);
    QFETCH(int, firstRow);
    QFETCH(int, lastRow);
    const QByteArray mask = fakeBinSilhouette(n);
    QCOMPARE(mask.size(), n * n);
    int set = 0;
    int first = -1;
    int last = -1;
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            QVERIFY2(mask[r * n + c] == 0 || mask[r * n + c] == 1,
                     "a mask byte is neither 0 nor 1");
            if (mask[r * n + c]) {
                ++set;
                last = r;
                if (first < 0)
                    first = r;
            }
        }
    }
    if (cells >= 0)
        QCOMPARE(set, cells);
    QCOMPARE(first, firstRow);
    QCOMPARE(last, lastRow);
}

// Masks of every shape, and sizes around the widths of the vectors.
void TstDistanceFieldEdges::build_matchesTheCellByCellField_data()
{
    QTest::addColumn<QByteArray>("mask");
    QTest::addColumn<int>("maskWidth");
    QTest::addColumn<int>("maskHeight");
    QTest::addColumn<int>("size");
    QTest::addColumn<float>("range");
    const QByteArray bin = fakeBinSilhouette(24);
    QTest::newRow("fake bin at 128") << bin << 24 << 24 << 128 << 20.0f;
    QTest::newRow("fake bin at its own size") << bin << 24 << 24 << 24 << 3.0f;
    QTest::newRow("fake bin shrunk to 7") << bin << 24 << 24 << 7 << 2.0f;
    QTest::newRow("fake bin at 301, range below 1") << bin << 24 << 24 << 301 << 0.25f;
    QTest::newRow("scattered 37 x 53 at 64") << scatteredMask(37, 53, 7) << 37 << 53 << 64 << 4.0f;
    QTest::newRow("scattered 200 x 90 shrunk to 128")
        << scatteredMask(200, 90, 99) << 200 << 90 << 128 << 6.5f;
    QTest::newRow("one inside cell")
        << QByteArray(81, 0).replace(40, 1, "\1") << 9 << 9 << 40 << 30.0f;
    QTest::newRow("one column") << scatteredMask(1, 20, 3) << 1 << 20 << 33 << 5.0f;
    QTest::newRow("one row") << scatteredMask(20, 1, 5) << 20 << 1 << 33 << 5.0f;
    // Rows whose inner cells fill whole vectors of four and of eight, and
    // some that leave a few over.
    QTest::newRow("scattered at 6") << scatteredMask(11, 13, 17) << 11 << 13 << 6 << 3.0f;
    QTest::newRow("scattered at 9") << scatteredMask(11, 13, 19) << 11 << 13 << 9 << 3.0f;
    QTest::newRow("scattered at 10") << scatteredMask(11, 13, 23) << 11 << 13 << 10 << 3.0f;
    QTest::newRow("scattered at 18") << scatteredMask(11, 13, 29) << 11 << 13 << 18 << 3.0f;
    QTest::newRow("size 1") << bin << 24 << 24 << 1 << 1.0f;
    // Ranges at which single precision rounds the cells next to the outline onto it.
    QTest::newRow("fake bin, range 1.7e7") << bin << 24 << 24 << 128 << 1.7e7f;
    QTest::newRow("scattered, largest range")
        << scatteredMask(37, 53, 7) << 37 << 53 << 64 << std::numeric_limits<float>::max();
    QTest::newRow("size 2") << scatteredMask(3, 3, 11) << 3 << 3 << 2 << 1.0f;
}

// The builder, with the passes it picks for this processor, and the passes
// four cells at a time, which processors without AVX2 run.
void TstDistanceFieldEdges::build_matchesTheCellByCellField()
{
    QFETCH(QByteArray, mask);
    QFETCH(int, maskWidth);
    QFETCH(int, maskHeight);
    QFETCH(int, size);
    QFETCH(float, range);
    const QImage expected = cellByCellDistanceField(mask, maskWidth, maskHeight, size, range);

    const QImage field = buildDistanceField(mask, maskWidth, maskHeight, size, range);
    QCOMPARE(field.format(), QImage::Format_Grayscale8);
    QByteArray difference = firstDifference(field, expected);
    QVERIFY2(difference.isEmpty(), difference.constData());

    QImage narrow(size, size, QImage::Format_Grayscale8);
    std::vector<float> grid(size_t(size) * size);
    std::vector<std::int32_t> starts(size);
    passes::resample(mask.constData(), maskWidth, maskHeight, size, grid.data());
    passes::chamferAndEncode<4>(grid.data(), size, starts.data(), range, narrow.bits(),
                                narrow.bytesPerLine());
    difference = firstDifference(narrow, expected);
    QVERIFY2(difference.isEmpty(), ("four at a time: " + difference).constData());
}

void TstDistanceFieldEdges::encoding_nextToTheOutlineAndAtSaturation_data()
{
    QTest::addColumn<QByteArray>("mask");
    QTest::addColumn<int>("maskWidth");
    QTest::addColumn<int>("maskHeight");
    QTest::addColumn<float>("range");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("value");
    const QByteArray bin = fakeBinSilhouette(24);
    QTest::newRow("bin: first row inside the lid") << bin << 24 << 24 << 20.0f << 64 << 22 << 124;
    QTest::newRow("bin: last row above the lid") << bin << 24 << 24 << 20.0f << 64 << 21 << 131;
    QTest::newRow("bin: high above the lid") << bin << 24 << 24 << 20.0f << 64 << 2 << 252;
    QTest::newRow("bin: its centre") << bin << 24 << 24 << 20.0f << 64 << 76 << 0;
    QTest::newRow("bin: far beside it") << bin << 24 << 24 << 20.0f << 2 << 76 << 255;
    QTest::newRow("bin: 2.5 cells inside") << bin << 24 << 24 << 20.0f << 64 << 24 << 112;
    QTest::newRow("bin: 17.5 cells inside") << bin << 24 << 24 << 20.0f << 64 << 39 << 16;
    QTest::newRow("bin: 7.5 cells above") << bin << 24 << 24 << 20.0f << 64 << 14 << 175;
    // Whole-number distances: d = -0.5 at row 63 down to -20.5 at row 43.
    const QByteArray half = topHalfMask();
    QTest::newRow("half: inside next to the outline") << half << 1 << 2 << 20.0f << 0 << 63 << 124;
    QTest::newRow("half: outside next to the outline") << half << 1 << 2 << 20.0f << 0 << 64 << 131;
    QTest::newRow("half: 19.5 inside") << half << 1 << 2 << 20.0f << 0 << 44 << 3;
    QTest::newRow("half: 20.5 inside saturates") << half << 1 << 2 << 20.0f << 0 << 43 << 0;
    QTest::newRow("half: 19.5 outside") << half << 1 << 2 << 20.0f << 0 << 83 << 252;
    QTest::newRow("half: 20.5 outside saturates") << half << 1 << 2 << 20.0f << 0 << 84 << 255;
    // With a range of 1.25 these two encode as 76.5 and 178.5 exactly.
    QTest::newRow("half: a half inside rounds up") << half << 1 << 2 << 1.25f << 0 << 63 << 77;
    QTest::newRow("half: a half outside rounds up") << half << 1 << 2 << 1.25f << 0 << 64 << 179;
}

void TstDistanceFieldEdges::encoding_nextToTheOutlineAndAtSaturation()
{
    QFETCH(QByteArray, mask);
    QFETCH(int, maskWidth);
    QFETCH(int, maskHeight);
    QFETCH(float, range);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, value);
    const QImage field = buildDistanceField(mask, maskWidth, maskHeight, 128, range);
    QCOMPARE(int(field.constScanLine(y)[x]), value);
}

void TstDistanceFieldEdges::uniformMask_holdsTheFarValue_data()
{
    QTest::addColumn<char>("cell");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("value");
    QTest::newRow("all outside at 128") << char(0) << 128 << 255;
    QTest::newRow("all inside at 128") << char(1) << 128 << 0;
    // At side 4 the far value, 16, lies within the range of 20.
    QTest::newRow("all outside at 4") << char(0) << 4 << 226;
    QTest::newRow("all inside at 4") << char(1) << 4 << 29;
}

void TstDistanceFieldEdges::uniformMask_holdsTheFarValue()
{
    QFETCH(char, cell);
    QFETCH(int, size);
    QFETCH(int, value);
    const QImage field = buildDistanceField(uniformMask(5, 3, cell), 5, 3, size, 20.0f);
    const QByteArray difference = firstDifference(field, uniformImage(size, value));
    QVERIFY2(difference.isEmpty(), difference.constData());
}

void TstDistanceFieldEdges::range_belowOneActsAsOne_data()
{
    QTest::addColumn<float>("range");
    QTest::newRow("0.5") << 0.5f;
    QTest::newRow("0") << 0.0f;
    QTest::newRow("negative") << -3.0f;
    QTest::newRow("minus infinity") << -std::numeric_limits<float>::infinity();
    QTest::newRow("NaN") << std::numeric_limits<float>::quiet_NaN();
}

void TstDistanceFieldEdges::range_belowOneActsAsOne()
{
    QFETCH(float, range);
    const QImage one = buildDistanceField(topHalfMask(), 1, 2, 128, 1.0f);
    // With a range of 1 only the two rows beside the outline are not saturated.
    QCOMPARE(int(one.constScanLine(62)[0]), 0);
    QCOMPARE(int(one.constScanLine(63)[0]), 64);
    QCOMPARE(int(one.constScanLine(64)[0]), 191);
    QCOMPARE(int(one.constScanLine(65)[0]), 255);
    const QByteArray difference = firstDifference(
        buildDistanceField(topHalfMask(), 1, 2, 128, range), one);
    QVERIFY2(difference.isEmpty(), difference.constData());
}

void TstDistanceFieldEdges::range_infiniteIsMidGrey()
{
    const QImage field = buildDistanceField(fakeBinSilhouette(24), 24, 24, 32,
                                            std::numeric_limits<float>::infinity());
    const QByteArray difference = firstDifference(field, uniformImage(32, 128));
    QVERIFY2(difference.isEmpty(), difference.constData());
}

void TstDistanceFieldEdges::range_hugeKeepsTheSidesApart_data()
{
    QTest::addColumn<float>("range");
    QTest::newRow("1.7e7") << 1.7e7f;
    QTest::newRow("1e30") << 1e30f;
    QTest::newRow("largest, twice which overflows") << std::numeric_limits<float>::max();
}

// Every cell inside lies below the outline's 127.5 and encodes as 127 at
// most, every cell outside as 128 or more, however far the range puts them
// from 0 and 255.
void TstDistanceFieldEdges::range_hugeKeepsTheSidesApart()
{
    QFETCH(float, range);
    const QImage field = buildDistanceField(topHalfMask(), 1, 2, 128, range);
    QImage expected = uniformImage(128, 128);
    for (int y = 0; y < 64; ++y)
        std::memset(expected.scanLine(y), 127, 128);
    const QByteArray difference = firstDifference(field, expected);
    QVERIFY2(difference.isEmpty(), difference.constData());
}

void TstDistanceFieldEdges::build_readsOnlyTheBytesItNeeds()
{
    const QByteArray bin = fakeBinSilhouette(24);
    const QByteArray difference = firstDifference(
        buildDistanceField(bin + QByteArray(100, 1), 24, 24, 64, 8.0f),
        buildDistanceField(bin, 24, 24, 64, 8.0f));
    QVERIFY2(difference.isEmpty(), difference.constData());
}

void TstDistanceFieldEdges::build_rejectsWhatItCannotHold_data()
{
    QTest::addColumn<QByteArray>("mask");
    QTest::addColumn<int>("maskWidth");
    QTest::addColumn<int>("maskHeight");
    QTest::addColumn<int>("size");
    const QByteArray bin = fakeBinSilhouette(24);
    const int most = std::numeric_limits<int>::max();
    QTest::newRow("size 0") << bin << 24 << 24 << 0;
    QTest::newRow("size negative") << bin << 24 << 24 << -128;
    QTest::newRow("size above the largest") << bin << 24 << 24 << kMaxDistanceFieldSize + 1;
    QTest::newRow("size of the largest int") << bin << 24 << 24 << most;
    QTest::newRow("width 0") << bin << 0 << 24 << 128;
    QTest::newRow("width negative") << bin << -24 << 24 << 128;
    QTest::newRow("height 0") << bin << 24 << 0 << 128;
    QTest::newRow("height negative") << bin << 24 << -1 << 128;
    QTest::newRow("both negative") << bin << -24 << -24 << 128;
    QTest::newRow("mask one byte short") << bin.left(bin.size() - 1) << 24 << 24 << 128;
    QTest::newRow("empty mask") << QByteArray() << 1 << 1 << 128;
    // 65536 x 65536 is 0 in 32-bit arithmetic.
    QTest::newRow("width x height wraps a 32-bit int") << bin << 65536 << 65536 << 128;
    QTest::newRow("width x height of the largest ints") << bin << most << most << 128;
}

void TstDistanceFieldEdges::build_rejectsWhatItCannotHold()
{
    QFETCH(QByteArray, mask);
    QFETCH(int, maskWidth);
    QFETCH(int, maskHeight);
    QFETCH(int, size);
    QVERIFY(buildDistanceField(mask, maskWidth, maskHeight, size, 20.0f).isNull());
}

void TstDistanceFieldEdges::build_outOfMemoryGivesANullImage_data()
{
    QTest::addColumn<int>("room");
    // The image of the largest side takes 256 MiB, its working storage 1 GiB more.
    QTest::newRow("no room for the image") << 64;
    QTest::newRow("room for the image only") << 512;
}

// The largest field in a child process whose address space has only room
// MiB to spare: it must come back null, not die of std::bad_alloc.
void TstDistanceFieldEdges::build_outOfMemoryGivesANullImage()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("AddressSanitizer reserves more address space than any limit leaves");
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    QSKIP("AddressSanitizer reserves more address space than any limit leaves");
#endif
#endif
    QFETCH(int, room);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kRoomVariable, QString::number(room));
    env.insert("QTEST_DISABLE_STACK_TRACE", "1");
    env.insert("QTEST_DISABLE_CORE_DUMP", "1");
    QProcess child;
    child.setProcessEnvironment(env);
    child.start(QStringLiteral(QT_TESTCASE_BUILDDIR "/distance_field_edge_test"),
                {"build_outOfMemoryChild"});
    QVERIFY(child.waitForFinished(60000));
    const QByteArray output = child.readAllStandardOutput() + child.readAllStandardError();
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
             output.constData());
    QVERIFY2(output.contains("PASS   : TstDistanceFieldEdges::build_outOfMemoryChild()"),
             output.constData());
}

// Run by build_outOfMemoryGivesANullImage in a child process: bounds the
// address space, then builds.
void TstDistanceFieldEdges::build_outOfMemoryChild()
{
    if (!qEnvironmentVariableIsSet(kRoomVariable))
        QSKIP("runs in a child process of build_outOfMemoryGivesANullImage");
    const qint64 inUse = addressSpaceInUse();
    QVERIFY(inUse > 0);
    const QByteArray bin = fakeBinSilhouette(24);
    const rlim_t bound = rlim_t(
        inUse + qEnvironmentVariableIntValue(kRoomVariable) * qint64(1024 * 1024));
    const rlimit limit{bound, bound};
    QCOMPARE(setrlimit(RLIMIT_AS, &limit), 0);
    const bool isNull = buildDistanceField(bin, 24, 24, kMaxDistanceFieldSize, 20.0f).isNull();
    QVERIFY(isNull);
}

QTEST_APPLESS_MAIN(TstDistanceFieldEdges)
#include "tst_distance_field_edges.moc"
