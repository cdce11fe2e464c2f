// SPDX-License-Identifier: GPL-3.0-or-later
#include "overlay_renderer.h"

#include "bin_painting.h"

#include <fly_sim.h>
#include <ooze_sim.h>

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Draws a bin with its slime, arm and flies into an image in device pixels and, from frame to
// frame, repaints just the boxes that changed. The bin's layers are painted once at construction;
// after that update() prepares the coating and arm, gathers changed boxes by comparing the frame
// with the one drawn before, refreshes the kept coated bin, merges the boxes and composes each
// from the bottom up. The changed boxes, the largest move and the record of what was last drawn
// are shared by these steps, so their order matters. render() composes a frame into an image of
// its own and leaves that record alone.
struct Layout
{
    QSize frame;
    QRectF bin;
};

// The room the swarm may use around the bin's centre (sideways, upwards and
// downwards, each widened by a fly's drawn size), and below the bin the room
// a fully stretched drip needs.
Layout layoutFor(int side)
{
    const double reach = flySize(side, 1.2f) + 2.0;
    const int across = int(std::max(reach + side * 0.98, 30.0)) + 2;
    const int up = int(std::max(reach + side * 1.12, 34.0)) + 2;
    // The bin's centre is the origin of all three reaches, so the room below counts half the bin's
    // height, 0.35 of the side, before the drips' margin. Truncating loses less than a pixel, and
    // the 2 added leaves at least one spare.
    const int down = int(std::max(
                         {reach + side * 0.62, 24.0, 0.35 * side + OozeSim::bottomMargin(side)}))
        + 2;
    const QPointF centre(across, up);
    return {QSize(2 * across, up + down),
            QRectF(centre - QPointF(0.5 * side, 0.35 * side), QSizeF(side, 0.7 * side))};
}

constexpr double kLeastRatio = 0.125;
constexpr double kGreatestRatio = 8;
// Room for the boxes of a frame's flies, arm and drips, and for its flies,
// before any allocation.
constexpr size_t kBoxesReserved = 64;
constexpr size_t kFliesReserved = 16;

// An unusable ratio falls back to 1 instead of the nearest limit: 8 stays 8, but 8.5, 0 and NaN
// all give 1.
double usableRatio(double ratio)
{
    return std::isfinite(ratio) && ratio >= kLeastRatio && ratio <= kGreatestRatio ? ratio : 1.0;
}

// Rounds outward so that partly covered pixels are included: at ratio 1.5 a span from 1 to 3
// becomes 1.5 to 4.5, and so pixels 1 to 4.
QRect deviceRect(const QRectF &rect, double ratio)
{
    return QRectF(rect.topLeft() * ratio, rect.size() * ratio).toAlignedRect();
}

// An image of the device pixels of area (frame pixels) with paint on it.
template <class Paint>
PlacedImage paintedImage(const QRectF &area, double ratio, QImage::Format format, Paint paint)
{
    const QRect pixels = deviceRect(area, ratio);
    // An empty area still gets one pixel, so a null image below means that allocation failed.
    PlacedImage placed{QImage(pixels.size().expandedTo(QSize(1, 1)), format), pixels.topLeft()};
    if (placed.image.isNull())
        return {};
    // A new QImage holds undefined pixels, and the painter blends onto them.
    placed.image.fill(0);
    QPainter painter(&placed.image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Set before the scale, so the shift counts in device pixels. At ratio 2 with pixels starting
    // at 20, frame position 10 lands at 10 * 2 - 20 = 0.
    painter.translate(-pixels.topLeft());
    painter.scale(ratio, ratio);
    paint(painter);
    return placed;
}

// Joins overlapping rectangles until none overlap.
void mergeOverlapping(std::vector<QRect> &rects)
{
    // A union can grow over a rectangle already passed, so passes repeat until one merges nothing.
    // With spans 0-9, 20-29 and 8-21, the first pass joins the first and third into 0-21, and the
    // second pass takes in 20-29. Each merge removes a rectangle, so this ends.
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < rects.size(); ++i)
            for (size_t j = i + 1; j < rects.size();) {
                if (rects[i].intersects(rects[j])) {
                    rects[i] |= rects[j];
                    // The last rectangle fills the gap and j stays put, since the one moved in is
                    // still to be tested. The order of the list is not kept.
                    rects[j] = rects.back();
                    rects.pop_back();
                    merged = true;
                } else {
                    ++j;
                }
            }
    }
}

// A canvas of the pixels of image, where it lies.
PixelCanvas canvasOf(PlacedImage &placed)
{
    // In pixels, not bytes, which holds just for formats of 32 bits a pixel. The base pointer is
    // moved back by the origin so that frame coordinates index it directly: with origin (20, 10)
    // and stride 64 it lies 660 pixels before the image's first.
    const qsizetype stride = placed.image.bytesPerLine() / 4;
    return {reinterpret_cast<QRgb *>(placed.image.bits()) - placed.origin.x()
                - qsizetype(placed.origin.y()) * stride,
            stride, placed.rect()};
}

// The artwork goes in before the geometry is handed on, because the coating samples the silhouette
// once, when it is constructed.
BinGeometry geometryFor(const QRectF &bin, const QImage &artwork)
{
    BinGeometry geometry(bin);
    geometry.useArtwork(artwork);
    return geometry;
}

} // namespace

// Every bit the arm's drawing reads.
OverlayRenderer::ArmLook OverlayRenderer::ArmLook::of(const OverlayFrame &frame)
{
    ArmLook look;
    if (frame.arm) {
        look.shown = true;
        look.opacity = frame.armOpacity;
        look.joints = frame.arm->jointPositions();
        look.normals = frame.arm->frameNormals();
    }
    return look;
}

// Compares bits, not values: a NaN equals itself and so does not force a repaint every frame,
// while 0 and -0 differ. Joints and normals must hold their values in place, without padding or
// pointers to storage elsewhere.
bool OverlayRenderer::ArmLook::operator==(const ArmLook &other) const
{
    return shown == other.shown && std::memcmp(&opacity, &other.opacity, sizeof opacity) == 0
        && std::memcmp(&joints, &other.joints, sizeof joints) == 0
        && std::memcmp(&normals, &other.normals, sizeof normals) == 0;
}

bool OverlayRenderer::drawnAlike(const Fly &a, const Fly &b)
{
    return FlyDrawing::paintsAlike(a, b) && sameLayer(a, b);
}

// Stricter than the choice of layer in paintFlies(): a fly that goes from inFront to onBin is
// still painted over the bin, yet counts as changed here.
bool OverlayRenderer::sameLayer(const Fly &a, const Fly &b)
{
    return a.inFront == b.inFront && a.onBin == b.onBin && a.clipToBin == b.clipToBin;
}

// The coating and the tentacle are built from m_geometry, which must therefore be declared ahead
// of them: members initialise in declaration order, whatever the order written here.
OverlayRenderer::OverlayRenderer(int iconSide, double devicePixelRatio, quint32 seed,
                                 const QImage &binArtwork)
    : m_iconSide(std::max(1, iconSide))
    , m_ratio(usableRatio(devicePixelRatio))
    , m_frameSize(layoutFor(m_iconSide).frame)
    , m_deviceRect(deviceRect(QRectF(QPointF(), QSizeF(m_frameSize)), m_ratio))
    , m_binArtwork(binArtwork)
    , m_geometry(geometryFor(layoutFor(m_iconSide).bin, binArtwork))
    , m_flies(m_iconSide, m_ratio)
    , m_coating(m_geometry, m_iconSide, m_ratio, seed)
    , m_tentacle(m_geometry, m_ratio)
    , m_image(m_deviceRect.size(), QImage::Format_ARGB32_Premultiplied)
{
    m_changed.reserve(kBoxesReserved);
    m_drawnFlies.reserve(kFliesReserved);
    buildBin();
    m_tentacle.clear();
    // An empty level shows no slime, so the look recorded next agrees with the uncoated bin that
    // buildBin() has just kept.
    m_coating.prepare(0, 0);
    m_layerLook = m_coating.layerLook();
    if (m_image.isNull())
        return;
    m_image.setDevicePixelRatio(m_ratio);
    // The whole image is painted once with an empty frame, so that later updates need to repaint
    // nothing but differences from it.
    paintArea(PixelCanvas::of(m_image, m_image.rect()), OverlayFrame{}, CoatedBin::Kept);
}

// Limits the side as the constructor does, so both arrive at the same size, also for a side of
// zero or less.
QSize OverlayRenderer::frameSizeFor(int iconSide)
{
    return layoutFor(std::max(1, iconSide)).frame;
}

void OverlayRenderer::buildBin()
{
    const BinPainting bin(m_geometry, m_binArtwork);
    const QRectF outline = m_geometry.silhouette().boundingRect();
    const QRectF shadow = bin.shadowRect();
    m_binShadow = paintedImage(shadow, m_ratio, QImage::Format_ARGB32_Premultiplied,
                               [&](QPainter &painter) { bin.paintShadow(painter); });
    m_binInside = paintedImage(outline, m_ratio, QImage::Format_ARGB32_Premultiplied,
                               [&](QPainter &painter) { bin.paintInside(painter); });
    m_binWall = paintedImage(outline, m_ratio, QImage::Format_ARGB32_Premultiplied,
                             [&](QPainter &painter) { bin.paintWall(painter); });
    // Opaque black in an alpha-only image stores the occluder's antialiased coverage, 0 to 255.
    m_wallCover = paintedImage(outline, m_ratio, QImage::Format_Alpha8, [&](QPainter &painter) {
        painter.fillPath(m_geometry.occluder(), Qt::black);
    });

    // With nothing between its layers the bin is one image.
    const QRect all = m_binShadow.rect() | m_binInside.rect();
    m_binComposed = {QImage(all.size(), QImage::Format_ARGB32_Premultiplied), all.topLeft()};
    if (m_binComposed.image.isNull()) {
        m_binComposed = {};
        return;
    }
    const PixelCanvas composed = canvasOf(m_binComposed);
    pixel::copyImage(composed, m_binShadow);
    pixel::blendImage(composed, m_binInside);
    pixel::blendImage(composed, m_binWall);
    // No coating yet; the layer's look is kept with it from then on.
    m_coatedBin = {m_binComposed.image.copy(), m_binComposed.origin};
    if (m_coatedBin.image.isNull())
        m_coatedBin = {};

    // A clip made of whole pixels: a clipped fly leaves no pixel whose
    // centre is off the silhouette, as an antialiased clip edge would.
    m_maskArea = deviceRect(outline, m_ratio);
    // The area was rounded outward, so its frame rectangle is worked out anew to make one mask
    // cell exactly one device pixel. At ratio 2 an outline from 10.3 to 20.2 covers pixels 20 to
    // 40; the mask then spans 10 to 20.5 in 21 columns.
    const QRectF maskFrame(QPointF(m_maskArea.topLeft()) / m_ratio,
                           QSizeF(m_maskArea.size()) / m_ratio);
    m_silhouetteMask = m_geometry.silhouetteMask(maskFrame, m_maskArea.width(),
                                                 m_maskArea.height());
    if (m_silhouetteMask.isEmpty())
        m_maskArea = {};
}

// Const, yet it changes the coating and tentacle that update() and render() share: they hold
// whichever frame was prepared last, and painting must follow with that same frame.
void OverlayRenderer::prepare(const OverlayFrame &frame) const
{
    m_coating.prepare(frame.oozeLevel, frame.oozeClock, frame.dripsHeld);
    if (frame.arm)
        m_tentacle.prepare(*frame.arm, frame.armOpacity);
    else
        m_tentacle.clear();
}

// Needs the frame prepared, as the arm's and drips' boxes come from there. For each change both
// the old box, to erase, and the new one, to draw, are added; afterwards the m_drawn members
// describe this frame.
void OverlayRenderer::addChangedBoxes(const OverlayFrame &frame)
{
    auto add = [&](const QRect &box) {
        const QRect onFrame = box & m_deviceRect;
        if (!onFrame.isEmpty())
            m_changed.push_back(onFrame);
    };
    auto moved = [&](double pixels) { m_largestMove = std::max(m_largestMove, pixels); };
    // A fly is compared with the one drawn at its place in the list: the
    // flies are drawn in the list's order.
    const size_t drawnFlies = m_drawnFlies.size();
    const size_t flies = size_t(frame.flies.size());
    for (size_t i = 0; i < std::max(drawnFlies, flies); ++i) {
        const Fly *drawn = i < drawnFlies ? &m_drawnFlies[i] : nullptr;
        const Fly *fly = i < flies ? &frame.flies[i] : nullptr;
        if (drawn && fly && drawnAlike(*drawn, *fly))
            continue;
        // Motion is measured only for the same fly in the same layer. If flies A, B become just B,
        // place 0 compares A with B and place 1 has B alone, so both count as sudden.
        moved(drawn && fly && drawn->id == fly->id && sameLayer(*drawn, *fly)
                  ? m_flies.motion(*drawn, *fly)
                  : kSuddenMotion);
        if (drawn)
            add(m_flies.box(*drawn));
        if (fly)
            add(m_flies.box(*fly));
    }
    m_drawnFlies.assign(frame.flies.begin(), frame.flies.end());

    const ArmLook arm = ArmLook::of(frame);
    const ArmBoxes armBoxes{m_tentacle.behindWallBox(), m_tentacle.inFrontBox()};
    if (!(arm == m_drawnArm)) {
        // A change of opacity is no movement that could be measured, so it counts as sudden even
        // if the joints stay still.
        moved(
            arm.shown && m_drawnArm.shown && arm.opacity == m_drawnArm.opacity
                ? m_tentacle.motion(m_drawnArm.joints, m_drawnArm.normals, arm.joints, arm.normals)
                : kSuddenMotion);
        for (const QRect &box : m_drawnArmBoxes)
            add(box);
        for (const QRect &box : armBoxes)
            add(box);
    }
    m_drawnArm = arm;
    m_drawnArmBoxes = armBoxes;

    moved(m_coating.dripMotion());
    // Drips are added without comparing them, so a resting drip adds its box twice; merging joins
    // the equal boxes.
    for (const QRect &box : m_drawnDrips)
        add(box);
    m_drawnDrips = m_coating.dripBoxes();
    for (const QRect &box : m_drawnDrips)
        add(box);
}

void OverlayRenderer::update(const OverlayFrame &frame)
{
    // Cleared ahead of the null check, so that without an image no stale boxes remain for
    // paintChanged() or changedRegion().
    m_changed.clear();
    m_largestMove = 0;
    if (m_image.isNull())
        return;
    prepare(frame);
    addChangedBoxes(frame);
    // Comes before merging because it may add a box, and before painting because paintArea()
    // copies from the coated bin it refreshes.
    keepLayer();
    mergeOverlapping(m_changed);
    for (const QRect &rect : m_changed)
        paintArea(PixelCanvas::of(m_image, rect), frame, CoatedBin::Kept);
}

void OverlayRenderer::keepLayer()
{
    const OozeCoating::LayerLook look = m_coating.layerLook();
    if (look == m_layerLook)
        return;
    // A reach going from 4 to 4.5 pixels counts as a move of 0.5. A ripple step alone counts as 0
    // but still repaints the layer.
    m_largestMove = std::max(m_largestMove,
                             look.showing == m_layerLook.showing
                                 ? double(std::abs(look.reach - m_layerLook.reach))
                                 : kSuddenMotion);
    // The layer changes as a whole: what it covered and what it covers now.
    const QRect box = m_coating.layerBox() & m_deviceRect;
    const QRect repainted = m_layerBox | box;
    if (!repainted.isEmpty())
        m_changed.push_back(repainted);
    m_layerBox = box;
    m_layerLook = look;
    if (m_coatedBin.image.isNull())
        return;
    const PixelCanvas coated = canvasOf(m_coatedBin);
    // Starts again from the bare bin: slime painted over the previous layer would build up, and a
    // shrinking reach would leave its old edge behind.
    pixel::copyImage(coated, m_binComposed);
    m_coating.paintLayer(coated);
}

// A rect of device pixels in frame pixels, widened to whole pixels.
QRect OverlayRenderer::framePixels(const QRect &device) const
{
    // The ratio of 1 leaves only the outward rounding: at ratio 1.5, device pixels 1 to 3 span
    // 0.67 to 2.67 and give frame pixels 0 to 2.
    return deviceRect(QRectF(QPointF(device.topLeft()) / m_ratio, QSizeF(device.size()) / m_ratio),
                      1);
}

QRegion OverlayRenderer::changedRegion() const
{
    QRegion region;
    for (const QRect &rect : m_changed)
        region += framePixels(rect);
    return region;
}

void OverlayRenderer::paintChanged(QPainter &painter) const
{
    painter.save();
    // Replaces the target's pixels, transparency included; blending would leave the old frame
    // visible through translucent parts.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect &rect : m_changed)
        painter.drawImage(QRectF(QPointF(rect.topLeft()) / m_ratio, QSizeF(rect.size()) / m_ratio),
                          m_image, QRectF(rect));
    painter.restore();
}

QImage OverlayRenderer::render(const OverlayFrame &frame) const
{
    QImage image(m_deviceRect.size(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    image.setDevicePixelRatio(m_ratio);
    prepare(frame);
    // The kept coated bin shows the look of the last update, which may not be this frame's, so the
    // layer is painted directly.
    paintArea(PixelCanvas::of(image, image.rect()), frame, CoatedBin::Painted);
    return image;
}

void OverlayRenderer::paint(QPainter &painter, const OverlayFrame &frame)
{
    update(frame);
    painter.drawImage(QPointF(0, 0), m_image);
}

void OverlayRenderer::paintArea(const PixelCanvas &canvas, const OverlayFrame &frame,
                                CoatedBin coated) const
{
    // Copies over whatever the canvas held, so the steps after it can blend onto a repainted area
    // without doubling its old content. Their order decides what covers what, with the flies over
    // the bin last.
    paintCoatedBin(canvas, frame, coated);
    m_coating.paintDrips(canvas);
    m_tentacle.paintInFront(canvas);
    paintFlies(canvas, frame, FlyLayer::OverBin);
}

void OverlayRenderer::paintCoatedBin(const PixelCanvas &canvas, const OverlayFrame &frame,
                                     CoatedBin coated) const
{
    // If the coated copy could not be allocated, even a Kept request takes the other branch and
    // paints the layer each time.
    if (coated == CoatedBin::Kept && !m_coatedBin.image.isNull()) {
        pixel::copyImage(canvas, m_coatedBin);
    } else {
        pixel::copyImage(canvas, m_binComposed);
        m_coating.paintLayer(canvas);
    }
    // Where something lies between the bin's layers they are laid again,
    // from the shadow up, with it between them.
    auto layAgain = [&](const QRect &box) {
        // Only the copy's clip is narrowed, so the caller's canvas keeps its own. Where two boxes
        // overlap, the second pass starts from the shadow again and draws all flies behind the bin
        // within its clip, so the shared pixels are not blended twice.
        PixelCanvas area = canvas;
        area.clip &= box;
        if (area.clip.isEmpty())
            return;
        pixel::copyImage(area, m_binShadow);
        paintFlies(area, frame, FlyLayer::BehindBin);
        pixel::blendImage(area, m_binInside);
        m_tentacle.paintBehindWall(area, m_wallCover);
        pixel::blendImage(area, m_binWall);
        m_coating.paintLayer(area);
    };
    // The same test by which paintFlies() puts a fly behind the bin; the two must agree, or a fly
    // would be left out or cut off at another's box.
    for (const Fly &fly : frame.flies)
        if (!(fly.inFront || fly.onBin))
            layAgain(m_flies.box(fly));
    layAgain(m_tentacle.behindWallBox());
}

void OverlayRenderer::paintFlies(const PixelCanvas &canvas, const OverlayFrame &frame,
                                 FlyLayer layer) const
{
    const uchar *mask = reinterpret_cast<const uchar *>(m_silhouetteMask.constData());
    // The list's order decides which fly covers which within one layer; between layers a fly over
    // the bin covers one behind it, wherever they stand in the list.
    for (const Fly &fly : frame.flies) {
        const FlyLayer flyLayer = fly.inFront || fly.onBin ? FlyLayer::OverBin
                                                           : FlyLayer::BehindBin;
        if (flyLayer != layer)
            continue;
        if (fly.clipToBin)
            m_flies.paint(canvas, fly, mask, m_maskArea);
        else
            m_flies.paint(canvas, fly);
    }
}
