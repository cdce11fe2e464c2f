// SPDX-License-Identifier: GPL-3.0-or-later
#include <fly_drawing.h>
#include <fly_sim.h>

#include <QtTest>

#include <algorithm>
#include <cstdlib>
#include <vector>

// A fly is painted part by part over the rows each part may cover, a few
// pixels at a time; these tests turn it through every direction, wing beat
// and sub-pixel place and check where its pixels land and that each comes
// out the same however the clip cuts its rows.
class FlyDrawingTest : public QObject
{
    Q_OBJECT

private slots:
    void staysInItsBoxTheClipAndTheMask_data();
    void staysInItsBoxTheClipAndTheMask();
    void paintsTheSamePixelsInStripsAsWhole_data();
    void paintsTheSamePixelsInStripsAsWhole();
    void readsAsAFlyOnSmallIcons_data();
    void readsAsAFlyOnSmallIcons();
};

namespace {

constexpr QRgb kBackground = 0xff336699;

struct Sweep
{
    int painted = 0; // flies that changed a pixel
    int strayed = 0; // changed pixels off the box, the clip or the mask
    int flies = 0;
};

constexpr int kTurns = 24;
constexpr int kSteps = 5;

// The fly of one turn and wing beat of a sweep, a little off the pixel grid.
Fly sweptFly(int turn, int step, double ratio, Fly::Mode mode)
{
    Fly fly{};
    fly.pos = QPointF(80.0 + 0.23 * step, 80.0 + 0.37 * turn / kTurns) / ratio;
    fly.heading = float(turn * 2 * M_PI / kTurns + 0.05);
    fly.animPhase = float(step * 1.3);
    fly.sizeScale = 1.1f;
    fly.alpha = step % 2 ? 1.0f : 0.6f;
    fly.mode = mode;
    return fly;
}

QImage blankImage()
{
    QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(kBackground);
    return image;
}

// Every other column is off the bin.
std::vector<uchar> stripedMask(const QImage &image)
{
    std::vector<uchar> mask(size_t(image.width() * image.height()));
    for (size_t i = 0; i < mask.size(); ++i)
        mask[i] = i % 2;
    return mask;
}

// Paints one fly after another, each on a fresh canvas, and counts where
// the pixels changed.
Sweep sweep(double iconSide, double ratio, Fly::Mode mode, bool clipped, bool masked)
{
    const FlyDrawing drawing(iconSide, ratio);
    QImage image = blankImage();
    const std::vector<uchar> mask = stripedMask(image);
    Sweep result;
    for (int turn = 0; turn < kTurns; ++turn) {
        for (int step = 0; step < kSteps; ++step) {
            const Fly fly = sweptFly(turn, step, ratio, mode);
            const QRect box = drawing.box(fly);
            // A clip through the fly's middle cuts every part somewhere.
            const QRect clip = clipped ? QRect(box.center(), box.bottomRight() + QPoint(5, 5))
                                       : image.rect();
            image.fill(kBackground);
            const PixelCanvas canvas = PixelCanvas::of(image, clip);
            if (masked)
                drawing.paint(canvas, fly, mask.data(), image.rect());
            else
                drawing.paint(canvas, fly);
            bool changed = false;
            for (int y = 0; y < image.height(); ++y) {
                const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
                for (int x = 0; x < image.width(); ++x) {
                    if (row[x] == kBackground)
                        continue;
                    changed = true;
                    const bool allowed = box.contains(x, y) && clip.contains(x, y)
                        && (!masked || mask[size_t(y * image.width() + x)]);
                    result.strayed += !allowed;
                }
            }
            result.painted += changed;
            ++result.flies;
        }
    }
    return result;
}

// The flies of a sweep that paint a pixel differently when the clip cuts
// their box into strips of the given width, each painted on its own, than
// when the whole box is painted at once.
int differingInStrips(double iconSide, Fly::Mode mode, bool masked, int stripWidth)
{
    const FlyDrawing drawing(iconSide, 1.0);
    const std::vector<uchar> mask = stripedMask(blankImage());
    auto paint = [&](QImage &image, const Fly &fly, const QRect &clip) {
        const PixelCanvas canvas = PixelCanvas::of(image, clip);
        if (masked)
            drawing.paint(canvas, fly, mask.data(), image.rect());
        else
            drawing.paint(canvas, fly);
    };
    int differing = 0;
    for (int turn = 0; turn < kTurns; ++turn) {
        for (int step = 0; step < kSteps; ++step) {
            const Fly fly = sweptFly(turn, step, 1.0, mode);
            const QRect box = drawing.box(fly);
            QImage whole = blankImage();
            paint(whole, fly, box);
            QImage strips = blankImage();
            for (int left = box.left(); left <= box.right(); left += stripWidth)
                paint(strips, fly, QRect(left, box.top(), stripWidth, box.height()));
            differing += whole != strips;
        }
    }
    return differing;
}

// A pixel a fly moved this far from the background in some channel shows
// it; fainter ones do not tell a fly from a speck of dust.
constexpr int kShows = 48;
// The pixels that show the smallest fly (size factor 0.9) on a small icon,
// flying or crawling, at any turn, on any background: a body of five and a
// wing of two either side, the least that reads as a fly rather than a dot.
constexpr int kFlyPixels = 9;

int showingPixels(const QImage &image, QRgb background)
{
    int showing = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int moved = std::max({std::abs(qRed(row[x]) - qRed(background)),
                                        std::abs(qGreen(row[x]) - qGreen(background)),
                                        std::abs(qBlue(row[x]) - qBlue(background))});
            showing += moved >= kShows;
        }
    }
    return showing;
}

} // namespace

void FlyDrawingTest::staysInItsBoxTheClipAndTheMask_data()
{
    QTest::addColumn<double>("iconSide");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("clipped");
    QTest::addColumn<bool>("masked");
    // Small flies without legs, flies with legs, and HiDPI.
    for (const double side : {40.0, 96.0, 256.0}) {
        for (const double ratio : {1.0, 2.0}) {
            for (const int mode : {int(Fly::Flying), int(Fly::Crawling)}) {
                const QByteArray name = QByteArray::number(side) + " px at "
                    + QByteArray::number(ratio) + (mode == Fly::Flying ? ", flying" : ", crawling");
                QTest::newRow(name) << side << ratio << mode << false << false;
                QTest::newRow(name + ", clipped") << side << ratio << mode << true << false;
                QTest::newRow(name + ", masked") << side << ratio << mode << false << true;
            }
        }
    }
}

void FlyDrawingTest::staysInItsBoxTheClipAndTheMask()
{
    QFETCH(double, iconSide);
    QFETCH(double, ratio);
    QFETCH(int, mode);
    QFETCH(bool, clipped);
    QFETCH(bool, masked);
    const Sweep result = sweep(iconSide, ratio, Fly::Mode(mode), clipped, masked);
    QCOMPARE(result.strayed, 0);
    QCOMPARE(result.painted, result.flies);
}

void FlyDrawingTest::paintsTheSamePixelsInStripsAsWhole_data()
{
    QTest::addColumn<double>("iconSide");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("masked");
    for (const double side : {40.0, 96.0, 256.0}) {
        for (const int mode : {int(Fly::Flying), int(Fly::Crawling)}) {
            const QByteArray name = QByteArray::number(side) + " px"
                + (mode == Fly::Flying ? ", flying" : ", crawling");
            QTest::newRow(name) << side << mode << false;
            QTest::newRow(name + ", masked") << side << mode << true;
        }
    }
}

void FlyDrawingTest::paintsTheSamePixelsInStripsAsWhole()
{
    QFETCH(double, iconSide);
    QFETCH(int, mode);
    QFETCH(bool, masked);
    // Strips narrower than the pixels worked out at once, and wider.
    for (const int width : {1, 2, 3, 5, 6}) {
        QVERIFY2(differingInStrips(iconSide, Fly::Mode(mode), masked, width) == 0,
                 qPrintable(QString("in strips %1 px wide").arg(width)));
    }
}

void FlyDrawingTest::readsAsAFlyOnSmallIcons_data()
{
    QTest::addColumn<double>("iconSide");
    QTest::addColumn<QRgb>("background");
    // A light and a dark desktop, and the bin's green.
    for (const double side : {40.0, 48.0}) {
        const QByteArray name = QByteArray::number(side) + " px on ";
        QTest::newRow(name + "a light desktop") << side << QRgb(0xffececec);
        QTest::newRow(name + "a dark desktop") << side << QRgb(0xff262a30);
        QTest::newRow(name + "the bin") << side << QRgb(0xff6da23c);
    }
}

void FlyDrawingTest::readsAsAFlyOnSmallIcons()
{
    QFETCH(double, iconSide);
    QFETCH(QRgb, background);
    const FlyDrawing drawing(iconSide, 1.0);
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    int fewest = image.width() * image.height();
    for (const Fly::Mode mode : {Fly::Flying, Fly::Crawling}) {
        for (int turn = 0; turn < kTurns; ++turn) {
            for (int step = 0; step < kSteps; ++step) {
                Fly fly = sweptFly(turn, step, 1.0, mode);
                fly.pos -= QPointF(60.0, 60.0);
                fly.sizeScale = 0.9f;
                fly.alpha = 1.0f;
                image.fill(background);
                drawing.paint(PixelCanvas::of(image, image.rect()), fly);
                fewest = std::min(fewest, showingPixels(image, background));
            }
        }
    }
    qInfo("%g px: at least %d pixels show a fly", iconSide, fewest);
    QVERIFY2(fewest >= kFlyPixels, "a fly reads as a dot");
}

QTEST_APPLESS_MAIN(FlyDrawingTest)
#include "tst_fly_drawing.moc"
