// SPDX-License-Identifier: GPL-3.0-or-later
#include <bin_geometry.h>
#include <ooze_coating.h>
#include <overlay_renderer.h>
#include <overlay_scene.h>
#include <standard_arm.h>

#include <QPainter>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <limits>

// Checks drawn overlay frames pixel by pixel. Frames come either from a seeded scene stepped
// forward in time or from flies, arm and ooze values set by hand. They are drawn whole with
// render(), or with update(), which repaints only what changed since the frame before. The result
// is compared with the bare bin, with a whole frame, or with a second renderer that has no earlier
// frame behind it. Slots ending in _data fill the rows for the test of the same name, so
// OverlayFrame must be a metatype to travel in a column.
Q_DECLARE_METATYPE(OverlayFrame)

namespace {

constexpr OverlayElements kEverything = OverlayElement::Flies | OverlayElement::Tentacle
    | OverlayElement::Ooze;

// Builds a fresh scene on every call, so two calls with the same seed start from the same state.
// The scene takes its geometry from the renderer, which keeps its positions in the renderer's
// coordinates. Ninety steps of a thirtieth of a second make three seconds of animation.
QImage renderAfter(const OverlayRenderer &renderer, OverlayElements elements, float fill, int steps,
                   quint32 seed = 777)
{
    OverlayScene scene(renderer.geometry(), seed, elements);
    scene.setFill(fill);
    for (int i = 0; i < steps; ++i)
        scene.step(1.0f / 30);
    return renderer.render(scene.frame());
}

// Result of changedPixels(). The -1 in lowest means that nothing changed off the silhouette; a
// real pixel centre is at least 0.5, so the first one found replaces it.
struct PixelSplit
{
    int inside = 0;     // changed pixels whose centre is on the silhouette
    int outside = 0;    // changed pixels whose centre is off it
    double lowest = -1; // y of the lowest changed pixel off the silhouette
};

// Where an image differs from the bare bin, split by the silhouette.
PixelSplit changedPixels(const OverlayRenderer &renderer, const QImage &image)
{
    // The same renderer draws the bare bin, so its size, ratio and seed match the image and only
    // the frame's contents can differ.
    const QImage bare = renderer.render(OverlayFrame{});
    const QPainterPath &silhouette = renderer.geometry().silhouette();
    PixelSplit split;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Compares all four channels exactly: a pixel one level off already counts as changed.
            if (image.pixel(x, y) == bare.pixel(x, y))
                continue;
            // Pixel 3,7 is tested at its centre, 3.5,7.5. This takes one image pixel per unit of
            // geometry, so callers must pass a renderer of ratio 1.
            if (silhouette.contains(QPointF(x + 0.5, y + 0.5))) {
                ++split.inside;
            } else {
                ++split.outside;
                // Rows are visited from the top, and the maximum keeps the centre of the lowest
                // row reached, y growing downwards.
                split.lowest = std::max(split.lowest, y + 0.5);
            }
        }
    return split;
}

// A visible fly that sits on the bin and is cut off at its outline. Tests that need a flying one
// change mode, onBin and clipToBin together afterwards.
Fly crawler(const QPointF &pos, float heading)
{
    Fly fly{};
    fly.pos = pos;
    fly.heading = heading;
    fly.sizeScale = 1.1f;
    fly.alpha = 1;
    fly.mode = Fly::Crawling;
    fly.onBin = true;
    fly.clipToBin = true;
    return fly;
}

// An arm laid out straight up out of the hole, as the scene lays it.
const TentacleChain &straightArm()
{
    // Built once and kept for the whole run. Frames hold only a pointer to the arm, and rows made
    // in a _data slot are used after that slot has returned, so the arm must outlive both.
    static const TentacleChain arm = [] {
        TentacleChain chain;
        chain.reset(standardArm::kRoot, standardArm::kHole, standardArm::kLength);
        return chain;
    }();
    return arm;
}

} // namespace

// Each private slot runs as a test of its own. The tests share no members: each builds its own
// renderer, so they can be reordered or run singly.
class TstOverlayRenderer : public QObject
{
    Q_OBJECT

private slots:
    void artwork_opaqueAreaIsTheMask();
    void frames_followTheSeed();
    void emptyBin_drawsTheBareBin();
    void fullBin_fliesAroundOozeOverArmAbove();
    void drips_stayAboveTheRoomLeftBelowTheBin();
    void update_repaintsWhatChanged_asAWholeFrameWould();
    void update_leavesOnlyWhatLooksTheSame_data();
    void update_leavesOnlyWhatLooksTheSame();
    void coating_paintsTheSamePixelsInAnyStrips();
    void keptLayer_drawsWhatAWholeFrameWould();
    void hiDpi_drawsEveryDevicePixel();
    void clipToBin_leavesNoPixelOffTheSilhouette_data();
    void clipToBin_leavesNoPixelOffTheSilhouette();
    void badValues_drawTheBareBin_data();
    void badValues_drawTheBareBin();
    void arm_drawnAfterAnother_asOnItsOwn_data();
    void arm_drawnAfterAnother_asOnItsOwn();
    void arm_keepsAThicknessThatTapers_data();
    void arm_keepsAThicknessThatTapers();
    void largestMove_followsTheFastestPart_data();
    void largestMove_followsTheFastestPart();
};

// Compares the artwork's alpha with the geometry's silhouette mask, in both directions. Pixels
// that are partly transparent may fall on either side, since the edge runs through them.
void TstOverlayRenderer::artwork_opaqueAreaIsTheMask()
{
    for (const int side : {28, 40, 95}) {
        const OverlayRenderer renderer(side);
        const QRectF bin = renderer.binRect();
        const QImage bare = renderer.render(OverlayFrame{});
        // One mask cell per pixel of a bin placed on whole pixels.
        const QRect cells = bin.toAlignedRect();
        // Asking for exactly as many cells as the aligned rectangle has pixels makes cell and
        // pixel coincide, so no scaling is needed in the lookup below.
        const QByteArray mask = renderer.geometry().silhouetteMask(QRectF(cells), cells.width(),
                                                                   cells.height());
        int opaqueCells = 0;
        for (int y = 0; y < bare.height(); ++y)
            for (int x = 0; x < bare.width(); ++x) {
                const int alpha = qAlpha(bare.pixel(x, y));
                // Tested first so that the mask is indexed only inside its rectangle; a pixel
                // outside it counts as off the mask.
                const bool inCells = cells.contains(x, y);
                // The mask is stored row by row. With cells starting at 10,20 and 40 wide, pixel
                // 12,21 is entry 1 * 40 + 2 = 42.
                const bool onMask = inCells
                    && mask[(y - cells.top()) * cells.width() + (x - cells.left())] != 0;
                // The bool adds 0 or 1, so this counts the mask cells that are set, whatever the
                // pixel's alpha.
                opaqueCells += onMask;
                if (alpha == 255)
                    QVERIFY2(onMask,
                             qPrintable(
                                 QStringLiteral("opaque pixel %1,%2 off the mask").arg(x).arg(y)));
                if (alpha == 0)
                    QVERIFY2(
                        !onMask,
                        qPrintable(QStringLiteral("clear pixel %1,%2 on the mask").arg(x).arg(y)));
            }
        // The bin fills a fair part of its rectangle, as the swarm expects.
        QVERIFY2(opaqueCells > 0.3 * cells.width() * cells.height(),
                 "the artwork covers too little of the icon");
    }
}

// One renderer draws all three images, so any difference between them can come only from the
// scene's seed.
void TstOverlayRenderer::frames_followTheSeed()
{
    const OverlayRenderer renderer(40);
    const QImage first = renderAfter(renderer, kEverything, 1.0f, 90);
    QCOMPARE(renderAfter(renderer, kEverything, 1.0f, 90), first);
    QVERIFY2(renderAfter(renderer, kEverything, 1.0f, 90, 778) != first,
             "the seed does not reach the swarm");
}

// With fill 0 all elements are enabled and yet none may leave a trace after three seconds: the
// comparison is exact.
void TstOverlayRenderer::emptyBin_drawsTheBareBin()
{
    const OverlayRenderer renderer(40);
    const QImage bare = renderer.render(OverlayFrame{});
    QCOMPARE(renderAfter(renderer, kEverything, 0.0f, 90), bare);

    // A second scene checks the idle state after a single step, without time to settle.
    OverlayScene scene(renderer.geometry(), 777, kEverything);
    scene.step(0.05f);
    QVERIFY2(scene.isIdle(), "an empty bin keeps the overlay busy");
}

// Draws each element alone, so that pixels changed in one image cannot be credited to another
// element.
void TstOverlayRenderer::fullBin_fliesAroundOozeOverArmAbove()
{
    const OverlayRenderer renderer(40);
    const int steps = 90;

    const PixelSplit flies = changedPixels(
        renderer, renderAfter(renderer, OverlayElement::Flies, 1.0f, steps));
    QVERIFY2(flies.outside > 10, "no fly drawn around the bin");

    const PixelSplit ooze = changedPixels(renderer,
                                          renderAfter(renderer, OverlayElement::Ooze, 1.0f, steps));
    const QRectF silhouette = renderer.geometry().silhouette().boundingRect();
    // The ooze must change more than a fifth of the silhouette's bounding box. For a box of 30 by
    // 40 that is more than 240 pixels.
    QVERIFY2(ooze.inside > 0.2 * silhouette.width() * silhouette.height(),
             "no ooze drawn over the bin");
    // Both parts are needed: ooze may spill off the silhouette at its sides, and only a changed
    // pixel below the bounding box shows a hanging drip.
    QVERIFY2(ooze.outside > 0 && ooze.lowest > silhouette.bottom(), "no drip hangs below the bin");

    const QImage arm = renderAfter(renderer, OverlayElement::Tentacle, 1.0f, steps);
    const PixelSplit armPixels = changedPixels(renderer, arm);
    QVERIFY2(armPixels.outside > 10, "no tentacle drawn above the bin");
    // The arm's root lies inside the body, behind the front wall.
    const QPointF root = renderer.geometry().project(standardArm::kRoot);
    // The arm passes through this pixel, so equality with the bare bin shows that the front wall
    // is painted over it.
    const QImage bare = renderer.render(OverlayFrame{});
    QCOMPARE(arm.pixel(root.toPoint()), bare.pixel(root.toPoint()));
}

// Follows the drips through eight seconds at three sizes and three seeds. They must stay above the
// coating's own dripFloor() and yet stretch far enough to be seen moving.
void TstOverlayRenderer::drips_stayAboveTheRoomLeftBelowTheBin()
{
    for (const int side : {28, 40, 95}) {
        // Declared per size, because images of different sizes would differ without the seed
        // having any effect.
        QImage firstSeedDrips;
        for (const quint32 seed : {1u, 2u, 3u}) {
            const OverlayRenderer renderer(side, 1, seed);
            // Given the same geometry, side, ratio and seed as the renderer, so that its
            // dripFloor() speaks of the drips the renderer draws.
            const OozeCoating coating(renderer.geometry(), side, 1, seed);
            const double silhouetteBottom =
                renderer.geometry().silhouette().boundingRect().bottom();
            double deepest = 0;
            for (float clock = 0; clock < 8; clock += 0.1f) {
                OverlayFrame frame;
                // Only the ooze is set, so every changed pixel belongs to the coating.
                frame.oozeLevel = 1;
                frame.oozeClock = clock;
                const QImage image = renderer.render(frame);
                const PixelSplit drips = changedPixels(renderer, image);
                // A frame without a pixel off the silhouette has lowest at -1 and passes here; the
                // check on deepest after the loop catches drips that are missing throughout.
                QVERIFY2(drips.lowest <= coating.dripFloor(),
                         qPrintable(
                             QStringLiteral(
                                 "a drip hangs below the room left for it: %1 px at %2 s, seed %3")
                                 .arg(drips.lowest - coating.dripFloor())
                                 .arg(clock)
                                 .arg(seed)));
                deepest = std::max(deepest, drips.lowest - silhouetteBottom);
                // Seed 1 comes first and its image at clock 0 is kept; seeds 2 and 3 are then
                // compared with it at the same clock.
                if (clock == 0 && seed == 1)
                    firstSeedDrips = image;
                else if (clock == 0)
                    QVERIFY2(image != firstSeedDrips, "the seed does not reach the drips");
            }
            // Full stretch reaches most of the nominal drip length times the stretch.
            QVERIFY2(deepest > 0.5 * OozeSim::kDripLength * OozeSim::kDripStretch * side,
                     "drips do not stretch");
        }
    }
}

// The same renderer is updated on every step, so a patch left unpainted in one frame stays in its
// image and shows up in a later comparison.
void TstOverlayRenderer::update_repaintsWhatChanged_asAWholeFrameWould()
{
    // Everything comes and goes: flies arrive and leave, the arm rises and
    // fades, the coating creeps on and recedes.
    OverlayRenderer renderer(40);
    OverlayScene scene(renderer.geometry(), 777, kEverything);
    scene.setFill(1.0f);
    // The bin is full for 150 steps, five seconds, and is then emptied. The test on the step keeps
    // the loop from ending before that; 900 steps, thirty seconds, bound it if the scene does not
    // settle.
    for (int step = 0; step < 900 && !(step > 150 && scene.isIdle()); ++step) {
        if (step == 150)
            scene.setFill(0.0f);
        scene.step(1.0f / 30);
        const OverlayFrame frame = scene.frame();
        renderer.update(frame);
        // The whole frame is drawn only on every third step, but update() runs on all of them, so
        // errors from the steps between are still seen.
        if (step % 3 == 0)
            QVERIFY2(renderer.image() == renderer.render(frame),
                     qPrintable(QStringLiteral("step %1").arg(step)));
        // Reported rectangles must lie within the image. A null rectangle fails too, since
        // QRect::contains() gives false for it.
        for (const QRect &rect : renderer.changedRects())
            QVERIFY(renderer.image().rect().contains(rect));
    }
    QVERIFY2(scene.isIdle(), "the overlay never settles");
    renderer.update(scene.frame());
    // Compared with a new renderer that has drawn nothing before, so leftovers kept by the old one
    // cannot appear on both sides.
    QCOMPARE(renderer.image(), OverlayRenderer(40).render(OverlayFrame{}));
}

// Each row is a pair of frames that differ in one respect, apart from the first, whose frames are
// equal.
void TstOverlayRenderer::update_leavesOnlyWhatLooksTheSame_data()
{
    // A crawler at the bin's left edge, clipped to it, a fly in front of the
    // bin and the arm; no coating, whose drips would move on every frame.
    const OverlayRenderer renderer(96);
    const QRectF outline = renderer.geometry().silhouette().boundingRect();
    const QRectF bin = renderer.binRect();
    // A quarter of the bin's width to the right of its middle and not clipped, so it lies over the
    // bin as a flying fly.
    Fly flier = crawler(bin.center() + QPointF(0.25 * bin.width(), 0), 0.4f);
    flier.mode = Fly::Flying;
    flier.onBin = false;
    flier.clipToBin = false;
    OverlayFrame before;
    // The order matters to the rows below: index 0 is the clipped crawler, index 1 the flying fly.
    before.flies = {
        crawler(QPointF(outline.left() + 0.02 * outline.width(), outline.center().y()), 0.0f),
        flier};
    before.arm = &straightArm();
    before.armOpacity = 1;
    QTest::addColumn<OverlayFrame>("before");
    QTest::addColumn<OverlayFrame>("after");

    QTest::newRow("the same frame again") << before << before;
    OverlayFrame after = before;
    after.flies[1].animPhase += 1;
    QTest::newRow("wings beat") << before << after;
    after = before;
    after.flies[1].alpha = 0.5f;
    QTest::newRow("a fly fades") << before << after;
    after = before;
    after.flies[1].inFront = false;
    QTest::newRow("a fly goes behind the bin") << before << after;
    after = before;
    after.flies[0].clipToBin = false;
    QTest::newRow("a crawler is no longer clipped") << before << after;
    after = before;
    // The remaining fly moves from index 1 to index 0 while looking the same, so matching flies by
    // index alone would compare it with the crawler.
    after.flies.removeFirst();
    QTest::newRow("the fly before another leaves") << before << after;
    after = before;
    after.armOpacity = 0.5f;
    QTest::newRow("the arm fades") << before << after;
    after = before;
    after.arm = nullptr;
    QTest::newRow("the arm goes") << before << after;
}

void TstOverlayRenderer::update_leavesOnlyWhatLooksTheSame()
{
    // A fly or an arm that looks as it did is not repainted: each change of
    // what it looks like, or of the layer it lies in, must be.
    QFETCH(OverlayFrame, before);
    QFETCH(OverlayFrame, after);
    OverlayRenderer renderer(96);
    renderer.update(before);
    renderer.update(after);
    // A whole frame drawn from the same state is the reference for the partly repainted image.
    const QImage expected = renderer.render(after);
    QCOMPARE(renderer.image(), expected);
    // Works both ways: a picture that changed must report a rectangle, and one that did not must
    // report none. For equal frames both sides are true, so a needless repaint fails as well.
    QCOMPARE(renderer.changedRects().empty(), expected == renderer.render(before));
}

void TstOverlayRenderer::coating_paintsTheSamePixelsInAnyStrips()
{
    // The layer and the drips work whole groups and spans of pixels: cut
    // into strips of every width from one to seven, the coating must give
    // the pixels it gives in one piece, over a background that shows any
    // pixel laid twice or missed.
    const OverlayRenderer renderer(96, 2, 5);
    // Painted directly rather than through the renderer, which serves here only for its geometry
    // and frame size.
    OozeCoating coating(renderer.geometry(), 96, 2, 5);
    // Sized in device pixels, twice the logical frame size, to match the ratio of 2 given to the
    // coating.
    QImage background(renderer.frameSize() * 2, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < background.height(); ++y)
        for (int x = 0; x < background.width(); ++x)
            background.setPixel(x, y, qRgba(x % 256, y % 256, (x * y) % 256, 255));
    // Pixel 3,5 of the background is red 3, green 5, blue 15, so neighbours differ and a shifted
    // or skipped pixel is noticeable. Full alpha keeps these values valid in the premultiplied
    // format.
    for (const float level : {0.35f, 1.0f}) {
        for (const float clock : {0.0f, 1.3f, 2.9f}) {
            // Prepared once for each level and clock; the whole picture and all its strips are
            // then painted from this same state.
            coating.prepare(level, clock);
            QImage whole = background;
            coating.paint(PixelCanvas::of(whole, whole.rect()));
            // Without this the strips could match merely because nothing was painted at all.
            QVERIFY(whole != background);
            for (const bool across : {true, false}) {
                QImage strips = background;
                const int length = across ? strips.width() : strips.height();
                // The widths run 1, 2, up to 7 and then start again at 1, because 7 % 7 + 1 is 1.
                // The strips thus begin at 0, 1, 3, 6, 10, 15, 21, 28 and so on, at changing
                // offsets within any group of pixels. The position must advance before the width
                // changes, or strips would overlap or leave gaps.
                for (int from = 0, width = 1; from < length; from += width, width = width % 7 + 1) {
                    const QRect strip = across ? QRect(from, 0, width, strips.height())
                                               : QRect(0, from, strips.width(), width);
                    coating.paint(PixelCanvas::of(strips, strip));
                }
                QVERIFY2(strips == whole,
                         qPrintable(QStringLiteral("level %1, clock %2, %3")
                                        .arg(level)
                                        .arg(clock)
                                        .arg(across ? "columns" : "rows")));
            }
        }
    }
}

void TstOverlayRenderer::keptLayer_drawsWhatAWholeFrameWould()
{
    // update() keeps the coating's layer from frame to frame while it looks
    // the same, and lays it again only around a fly behind the bin. Through
    // several steps of the ripple, changes of level and the coating going
    // and coming back, what it keeps must be what a whole frame draws.
    OverlayRenderer renderer(96, 2, 5);
    // A twin of the renderer's coating, with the same side, ratio and seed, used only to learn
    // where the layer lies in each frame.
    OozeCoating coating(renderer.geometry(), 96, 2, 5);
    const QRectF bin = renderer.binRect();
    // Placed behind the bin near its left edge, a tenth of the way in, so that repainting the fly
    // touches the coating as well.
    Fly behind = crawler(QPointF(bin.left() + 0.1 * bin.width(), bin.center().y()), 0.3f);
    behind.mode = Fly::Flying;
    behind.inFront = false;
    behind.onBin = false;
    behind.clipToBin = false;
    OverlayFrame frame;
    frame.flies = {behind};
    // 38 frames in all. The level 0 span takes the coating away for two frames, and the last one
    // brings it back at a new level.
    const struct
    {
        float level;
        int frames;
    } spans[] = {{0.5f, 14}, {0.9f, 14}, {0.0f, 2}, {0.7f, 8}};
    int frames = 0;
    int layerRepaints = 0;
    for (const auto &span : spans)
        for (int i = 0; i < span.frames; ++i, ++frames) {
            frame.oozeLevel = span.level;
            // The clock runs on across the spans, from 1.9 in steps of a sixtieth: frame 14, the
            // first at level 0.9, is at about 2.13.
            frame.oozeClock = 1.9f + frames / 60.0f;
            renderer.update(frame);
            QVERIFY2(renderer.image() == renderer.render(frame),
                     qPrintable(QStringLiteral("level %1, frame %2").arg(span.level).arg(frames)));
            coating.prepare(span.level, frame.oozeClock);
            const QRect layer = coating.layerBox();
            // Counts a frame once if a single changed rectangle covers the whole layer. Frames
            // without a layer are left out.
            layerRepaints += std::any_of(
                renderer.changedRects().begin(), renderer.changedRects().end(),
                [&](const QRect &rect) { return !layer.isEmpty() && rect.contains(layer); });
        }
    // Fewer than half of the frames may repaint the layer: at most 18 of the 38. The image check
    // alone would pass even if nothing were ever kept.
    QVERIFY2(layerRepaints * 2 < frames, "the layer is repainted nearly every frame");
}

// Draws one scene frame at ratios 1 and 2. The logical sizes must agree, or the same frame would
// put its parts in different places.
void TstOverlayRenderer::hiDpi_drawsEveryDevicePixel()
{
    const OverlayRenderer plain(48);
    const OverlayRenderer sharp(48, 2.0);
    QCOMPARE(sharp.frameSize(), plain.frameSize());
    QCOMPARE(sharp.binRect(), plain.binRect());
    OverlayScene scene(plain.geometry(), 777, kEverything);
    scene.setFill(1.0f);
    for (int i = 0; i < 90; ++i)
        scene.step(1.0f / 30);
    const OverlayFrame frame = scene.frame();
    const QImage one = plain.render(frame);
    const QImage two = sharp.render(frame);
    QCOMPARE(two.size(), 2 * one.size());
    QCOMPARE(two.devicePixelRatio(), 2.0);

    // Averaged back down it is the same picture; but it is not the picture
    // doubled: edges fall inside blocks of four.
    double difference = 0;
    int unevenBlocks = 0;
    for (int y = 0; y < one.height(); ++y)
        for (int x = 0; x < one.width(); ++x) {
            const QRgb block[4] = {two.pixel(2 * x, 2 * y), two.pixel(2 * x + 1, 2 * y),
                                   two.pixel(2 * x, 2 * y + 1), two.pixel(2 * x + 1, 2 * y + 1)};
            const QRgb small = one.pixel(x, y);
            // The shifts pick blue, green, red and alpha out of a QRgb in turn.
            for (int shift : {0, 8, 16, 24}) {
                int sum = 0;
                for (const QRgb p : block)
                    sum += int((p >> shift) & 0xff);
                // Four values of 100, 100, 104 and 104 average 102; against 101 in the small image
                // this adds 1 to the difference.
                difference += std::abs(sum / 4.0 - int((small >> shift) & 0xff));
            }
            // A block counts as soon as one of its four pixels differs, which an image merely
            // enlarged from ratio 1 would not show.
            unevenBlocks += !(block[0] == block[1] && block[0] == block[2] && block[0] == block[3]);
        }
    // Divided by the four channels as well as the pixels, so the limit is in levels out of 255.
    const double meanDifference = difference / (4.0 * one.width() * one.height());
    QVERIFY2(meanDifference < 1.5,
             qPrintable(QStringLiteral("mean channel difference %1").arg(meanDifference)));
    QVERIFY2(unevenBlocks > 200,
             qPrintable(QStringLiteral("only %1 blocks of four show detail").arg(unevenBlocks)));

    // A painter at the screen's ratio puts it on the screen pixel for pixel.
    QImage screen(two.size(), QImage::Format_ARGB32_Premultiplied);
    screen.setDevicePixelRatio(2.0);
    // Over a clear background, drawing leaves exactly the source's pixels, which the exact
    // comparison below relies on.
    screen.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the image is compared.
        QPainter painter(&screen);
        painter.drawImage(QPointF(0, 0), two);
    }
    screen.setDevicePixelRatio(2.0);
    QCOMPARE(screen, two);
}

void TstOverlayRenderer::clipToBin_leavesNoPixelOffTheSilhouette_data()
{
    QTest::addColumn<QPointF>("where"); // in shares of the silhouette's bounding box
    QTest::addColumn<float>("heading");
    QTest::newRow("left wall") << QPointF(0.02, 0.5) << 0.0f;
    QTest::newRow("right wall") << QPointF(0.98, 0.6) << 1.2f;
    QTest::newRow("bottom rim") << QPointF(0.5, 0.99) << 1.57f;
    QTest::newRow("top rim") << QPointF(0.3, 0.02) << -2.5f;
}

// Draws the same fly twice, clipped and unclipped. The second image proves that the first had
// something to cut off.
void TstOverlayRenderer::clipToBin_leavesNoPixelOffTheSilhouette()
{
    QFETCH(QPointF, where);
    QFETCH(float, heading);
    const OverlayRenderer renderer(95);
    const QRectF box = renderer.geometry().silhouette().boundingRect();
    OverlayFrame frame;
    // The left wall row, 0.02 and 0.5, puts the fly a fiftieth of the box's width inside its left
    // edge, halfway down.
    frame.flies = {crawler(
        box.topLeft() + QPointF(where.x() * box.width(), where.y() * box.height()), heading)};

    const PixelSplit clipped = changedPixels(renderer, renderer.render(frame));
    QVERIFY2(clipped.inside > 0, "the fly is not drawn at all");
    QCOMPARE(clipped.outside, 0);

    frame.flies.first().clipToBin = false;
    QVERIFY2(changedPixels(renderer, renderer.render(frame)).outside > 0,
             "the fly does not reach past the edge");
}

// NaN is false in every ordered comparison, so a test such as level <= 0 lets it through. That is
// why the NaN rows stand beside those with zero or negative values.
void TstOverlayRenderer::badValues_drawTheBareBin_data()
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    const OverlayRenderer renderer(40);
    const QPointF onBin = renderer.binRect().center();
    QTest::addColumn<OverlayFrame>("frame");

    OverlayFrame frame;
    frame.oozeLevel = nan;
    QTest::newRow("ooze level not a number") << frame;
    frame.oozeLevel = -1;
    QTest::newRow("negative ooze level") << frame;
    // Clears the ooze level, so that the fly rows test the fly alone.
    frame = {};
    Fly fly = crawler(onBin, 0);
    fly.alpha = nan;
    frame.flies = {fly};
    QTest::newRow("fly alpha not a number") << frame;
    fly.alpha = 0;
    frame.flies = {fly};
    QTest::newRow("faded fly") << frame;
    fly = crawler(QPointF(nan, 3), 0);
    frame.flies = {fly};
    QTest::newRow("fly position not a number") << frame;
    frame = {};
    frame.arm = &straightArm();
    frame.armOpacity = nan;
    QTest::newRow("arm opacity not a number") << frame;
    // The arm is still set here; only its opacity keeps it from being drawn.
    frame.armOpacity = 0;
    QTest::newRow("arm faded out") << frame;
}

void TstOverlayRenderer::badValues_drawTheBareBin()
{
    QFETCH(OverlayFrame, frame);
    const OverlayRenderer renderer(40);
    QCOMPARE(renderer.render(frame), renderer.render(OverlayFrame{}));
}

// The bounds least and most are in device pixels. Infinity stands for a change that is no
// movement, such as a part fading, vanishing or changing layer.
void TstOverlayRenderer::largestMove_followsTheFastestPart_data()
{
    const double inf = std::numeric_limits<double>::infinity();
    const OverlayRenderer renderer(96);
    const QRectF bin = renderer.binRect();
    Fly sitter = crawler(bin.center(), 0.3f);
    sitter.id = 1;
    // Six tenths of the bin's height above its middle, so it hovers clear of the top edge.
    Fly flier = crawler(bin.center() + QPointF(0, -0.6 * bin.height()), 0.4f);
    flier.id = 2;
    flier.mode = Fly::Flying;
    flier.onBin = false;
    flier.clipToBin = false;
    OverlayFrame before;
    before.flies = {sitter, flier};
    before.arm = &straightArm();
    before.armOpacity = 1;
    QTest::addColumn<double>("ratio");
    QTest::addColumn<OverlayFrame>("before");
    QTest::addColumn<OverlayFrame>("after");
    QTest::addColumn<double>("least");
    QTest::addColumn<double>("most");

    QTest::newRow("the same frame again") << 1.0 << before << before << 0.0 << 0.0;
    OverlayFrame after = before;
    // A shift of 0.3 and 0.4 is a distance of 0.5, and 1.0 in device pixels at ratio 2. The narrow
    // bounds leave room for rounding only.
    after.flies[0].pos += QPointF(0.3, 0.4);
    QTest::newRow("a crawler slides") << 1.0 << before << after << 0.4999 << 0.5001;
    QTest::newRow("a crawler slides, ratio 2") << 2.0 << before << after << 0.9999 << 1.0001;
    after = before;
    after.flies[0].heading += 0.1f;
    // The body's ends and the folded wings' tips turn by a tenth of their
    // reach, under a fly's size.
    QTest::newRow("a crawler turns") << 1.0 << before << after << 0.05 << 2.0;
    after = before;
    after.flies[1].animPhase += 0.67f;
    QTest::newRow("wings beat for a frame") << 1.0 << before << after << 1.0 << 20.0;
    after = before;
    after.flies[1].alpha = 0.5f;
    QTest::newRow("a fly fades") << 1.0 << before << after << inf << inf;
    after = before;
    after.flies[1].inFront = false;
    QTest::newRow("a fly goes behind the bin") << 1.0 << before << after << inf << inf;
    after = before;
    after.flies[1].mode = Fly::Crawling;
    QTest::newRow("a fly lands") << 1.0 << before << after << inf << inf;
    after = before;
    after.flies.removeFirst();
    QTest::newRow("the fly before another leaves") << 1.0 << before << after << inf << inf;
    after = before;
    // One coordinate that is not a number is enough for the fly to count as gone, hence infinity
    // rather than a distance.
    after.flies[0].pos.setX(std::nan(""));
    QTest::newRow("a fly not drawn") << 1.0 << before << after << inf << inf;
    after = before;
    after.armOpacity = 0.5f;
    QTest::newRow("the arm fades") << 1.0 << before << after << inf << inf;
    after = before;
    after.arm = nullptr;
    QTest::newRow("the arm goes") << 1.0 << before << after << inf << inf;
    // Static for the same reason as the straight arm: the row stores its address and is read after
    // this slot returns.
    static const TentacleChain shorter = [] {
        TentacleChain chain;
        chain.reset(standardArm::kRoot, standardArm::kHole, 0.99f * standardArm::kLength);
        return chain;
    }();
    after = before;
    after.arm = &shorter;
    QTest::newRow("the arm draws in") << 1.0 << before << after << 0.1 << 10.0;

    // A frame with ooze only, so no fly or arm can add to the movement reported.
    OverlayFrame coated;
    coated.oozeLevel = 0.8f;
    coated.oozeClock = 10;
    after = coated;
    after.oozeClock += 1 / 60.0f;
    // A sixtieth of a second of a drip's swell and stretch: under a pixel, but
    // not nothing.
    QTest::newRow("the coating's drips swell") << 1.0 << coated << after << 1e-4 << 1.0;
    after = coated;
    after.oozeLevel = 0;
    QTest::newRow("the coating goes") << 1.0 << coated << after << inf << inf;
}

// The frame before is drawn first; what the second update() reports is the
// farthest any part moved between them.
void TstOverlayRenderer::largestMove_followsTheFastestPart()
{
    QFETCH(double, ratio);
    QFETCH(OverlayFrame, before);
    QFETCH(OverlayFrame, after);
    QFETCH(double, least);
    QFETCH(double, most);
    OverlayRenderer renderer(96, ratio);
    // Before any update there is no earlier frame, and the move is 0.
    QCOMPARE(renderer.largestMove(), 0.0);
    renderer.update(before);
    renderer.update(after);
    const double moved = renderer.largestMove();
    // With both bounds infinite only infinity passes; NaN fails in every row.
    QVERIFY2(moved >= least && moved <= most, qPrintable(QString::number(moved)));
}

// Runs the tests without creating an application object. The macro needs only the class
// declaration, so test bodies may follow it.
QTEST_APPLESS_MAIN(TstOverlayRenderer)
void TstOverlayRenderer::arm_drawnAfterAnother_asOnItsOwn_data()
{
    QTest::addColumn<float>("opacity");
    QTest::addColumn<float>("curl"); // 0 leaves the arm as it is
    QTest::newRow("the same arm") << 1.0f << 0.0f;
    QTest::newRow("the same arm fainter") << 0.5f << 0.0f;
    QTest::newRow("the arm curled a little") << 1.0f << 0.3f;
}

// The arm of one frame is changed in place for the next, as the scene does.
void TstOverlayRenderer::arm_drawnAfterAnother_asOnItsOwn()
{
    QFETCH(float, opacity);
    QFETCH(float, curl);
    // A copy, since curling the shared straight arm would change it for the other tests.
    TentacleChain arm = straightArm();
    OverlayFrame frame;
    // The frame keeps this address throughout, so a renderer that recognised an arm by its pointer
    // alone would miss the curl.
    frame.arm = &arm;
    frame.armOpacity = 1;
    const OverlayRenderer renderer(40);
    const QImage before = renderer.render(frame);
    if (curl > 0) {
        arm.coil(standardArm::kRoot, standardArm::kHole, curl, 1.0f);
        arm.settle(standardArm::kRoot, standardArm::kHole, 1.0f);
    }
    frame.armOpacity = opacity;
    const QImage after = renderer.render(frame);
    // The new renderer has not drawn the earlier arm, so anything reused wrongly from it shows as
    // a difference.
    QCOMPARE(after, OverlayRenderer(40).render(frame));
    // Only the row with opacity 1 and curl 0 may repeat the first image; the other two must
    // differ, which shows that their change is visible at all.
    QCOMPARE(after == before, opacity == 1 && curl == 0);
}

void TstOverlayRenderer::arm_keepsAThicknessThatTapers_data()
{
    QTest::addColumn<int>("side");
    for (const int side : {40, 48, 64, 96})
        QTest::newRow(qPrintable(QString::number(side) + " px")) << side;
}

// The straight arm, row by row above the bin, where it is all there is: it
// is at least a hairline all the way up, thick enough to read as an arm at
// the bottom, and never widens on its way up.
void TstOverlayRenderer::arm_keepsAThicknessThatTapers()
{
    QFETCH(int, side);
    // Opaque pixels across the arm just above the bin, at the least.
    constexpr int kWidestRow = 4;
    const OverlayRenderer renderer(side);
    OverlayFrame frame;
    frame.arm = &straightArm();
    frame.armOpacity = 1;
    const QImage image = renderer.render(frame);
    // The last joint is the tip. Its row is rounded up and then left out of the loop, so the
    // rounded end is not measured.
    const int tipRow = int(
        std::ceil(renderer.geometry().project(straightArm().jointPositions().back()).y()));
    // With the bin's top at 30.4 this is row 29, clear of the row the artwork may share.
    const int lowestRow = int(std::floor(renderer.binRect().top())) - 1;
    QVector<int> widths;
    for (int y = lowestRow; y > tipRow; --y) {
        int width = 0;
        for (int x = 0; x < image.width(); ++x)
            width += qAlpha(image.pixel(x, y)) >= 128;
        widths.append(width);
    }
    qInfo() << side << "px, widths from the bin up:" << widths;
    // Also stops the test before front() and min_element() are used on an empty list.
    QVERIFY(widths.size() > 4);
    QVERIFY2(widths.front() >= kWidestRow, "the arm is a thin stroke");
    QVERIFY2(*std::min_element(widths.begin(), widths.end()) >= 1, "the arm breaks up");
    // Index 0 is the row nearest the bin. Widths of 5, 5, 4, 4 pass; 4 followed by 5 fails.
    for (int i = 1; i < widths.size(); ++i)
        QVERIFY2(widths[i] <= widths[i - 1], "the arm widens on its way up");
}

#include "tst_overlay_renderer.moc"
