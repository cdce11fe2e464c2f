#include "overlay_renderer.h"

#include "bin_painting.h"
#include "fly_drawing.h"

#include <fly_sim.h>
#include <ooze_sim.h>

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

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
    const int down = int(std::max({reach + side * 0.62, 24.0, 0.35 * side + OozeSim::bottomMargin(side)})) + 2;
    const QPointF centre(across, up);
    return {QSize(2 * across, up + down), QRectF(centre - QPointF(0.5 * side, 0.35 * side), QSizeF(side, 0.7 * side))};
}

} // namespace

OverlayRenderer::OverlayRenderer(int iconSide)
    : m_iconSide(std::max(1, iconSide))
    , m_frameSize(layoutFor(m_iconSide).frame)
    , m_geometry(layoutFor(m_iconSide).bin)
    , m_coating(m_geometry, m_iconSide)
    , m_tentacle(m_geometry, m_frameSize)
    , m_binInside(m_frameSize, QImage::Format_ARGB32_Premultiplied)
    , m_binWall(m_frameSize, QImage::Format_ARGB32_Premultiplied)
{
    // The bin never changes: paint it once.
    const BinPainting bin(m_geometry);
    for (auto [image, paintPart] : {std::pair{&m_binInside, &BinPainting::paintInside},
                                    std::pair{&m_binWall, &BinPainting::paintWall}}) {
        if (image->isNull())
            continue;
        image->fill(Qt::transparent);
        QPainter painter(image);
        painter.setRenderHint(QPainter::Antialiasing);
        (bin.*paintPart)(painter);
    }

    // A clip made of whole pixels: a clipped fly leaves no pixel whose
    // centre is off the silhouette, as an antialiased clip edge would.
    const QRect box = m_geometry.silhouette().boundingRect().toAlignedRect();
    const QByteArray mask = m_geometry.silhouetteMask(QRectF(box), box.width(), box.height());
    for (int y = 0; y < box.height(); ++y) {
        const char *row = mask.constData() + qsizetype(y) * box.width();
        for (int x = 0; x < box.width();) {
            if (!row[x]) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < box.width() && row[x])
                ++x;
            m_silhouettePixels += QRect(box.left() + start, box.top() + y, x - start, 1);
        }
    }
}

QSize OverlayRenderer::frameSizeFor(int iconSide)
{
    return layoutFor(std::max(1, iconSide)).frame;
}

QImage OverlayRenderer::render(const OverlayFrame &frame) const
{
    QImage image(m_frameSize, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull() || m_binInside.isNull() || m_binWall.isNull())
        return {};
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paint(painter, frame);
    return image;
}

void OverlayRenderer::paint(QPainter &painter, const OverlayFrame &frame) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    paintFlies(painter, frame, FlyLayer::BehindBin);
    painter.drawImage(0, 0, m_binInside);
    if (frame.arm)
        m_tentacle.paintBehindWall(painter, *frame.arm, frame.armOpacity);
    painter.drawImage(0, 0, m_binWall);
    m_coating.paint(painter, frame.oozeLevel, frame.oozeClock);
    if (frame.arm)
        m_tentacle.paintInFront(painter, *frame.arm, frame.armOpacity);
    paintFlies(painter, frame, FlyLayer::OverBin);
    painter.restore();
}

void OverlayRenderer::paintFlies(QPainter &painter, const OverlayFrame &frame, FlyLayer layer) const
{
    for (const Fly &fly : frame.flies) {
        const FlyLayer flyLayer = fly.inFront || fly.onBin ? FlyLayer::OverBin : FlyLayer::BehindBin;
        if (flyLayer != layer)
            continue;
        if (fly.clipToBin) {
            painter.save();
            painter.setClipRegion(m_silhouettePixels, Qt::IntersectClip);
            paintFly(painter, fly, m_iconSide);
            painter.restore();
        } else {
            paintFly(painter, fly, m_iconSide);
        }
    }
}
