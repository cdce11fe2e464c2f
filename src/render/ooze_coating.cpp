#include "ooze_coating.h"

#include <bin_geometry.h>

#include <distance_field.h>
#include <ooze_sim.h>

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// The field's grid side and its saturation distance in cells: enough to
// measure the bin's deepest point, which lies about a quarter icon inside.
constexpr int kFieldSize = 128;
constexpr float kFieldRange = 40.0f;
// A full coating reaches this share of the deepest point: a thick rind that
// leaves the middle of the bin's face clean.
constexpr double kFullReachShare = 0.55;
constexpr float kCoatingOpacity = 0.93f;

struct Drip
{
    double across;  // anchor on the bottom rim, -1..1 of its half width
    double length;  // share of the nominal drip length
    float period;   // seconds of one stretch and recoil
    float offset;   // phase offset, share of the period
};
constexpr Drip kDrips[] = {
    {-0.55, 1.0, 3.1f, 0.0f},
    {0.08, 0.55, 2.3f, 0.37f},
    {0.6, 0.78, 2.7f, 0.71f},
};

struct Rgb
{
    float red, green, blue;
};

// From deep green at the outline to lime at the creeping front.
Rgb slimeColour(float towardsFront)
{
    const float t = std::clamp(towardsFront, 0.0f, 1.0f);
    return {0.22f + 0.36f * t, 0.46f + 0.36f * t, 0.09f + 0.14f * t};
}

QColor slimeColour(float towardsFront, float alpha)
{
    const Rgb c = slimeColour(towardsFront);
    return QColor::fromRgbF(c.red, c.green, c.blue, alpha);
}

float sampleBilinear(const QImage &field, double x, double y)
{
    const int last = field.width() - 1;
    x = std::clamp(x, 0.0, double(last));
    y = std::clamp(y, 0.0, double(last));
    const int x0 = std::min(int(x), last - 1);
    const int y0 = std::min(int(y), last - 1);
    const double fx = x - x0;
    const double fy = y - y0;
    const uchar *row0 = field.constScanLine(y0);
    const uchar *row1 = field.constScanLine(y0 + 1);
    const double top = row0[x0] + (row0[x0 + 1] - row0[x0]) * fx;
    const double bottom = row1[x0] + (row1[x0 + 1] - row1[x0]) * fx;
    return float(top + (bottom - top) * fy);
}

} // namespace

OozeCoating::OozeCoating(const BinGeometry &geometry, double iconSide)
    : m_geometry(geometry)
    , m_iconSide(iconSide)
    , m_dripFloor(geometry.binRect().bottom() + OozeSim::bottomMargin(iconSide))
{
    const QRectF bin = geometry.binRect();
    m_area = geometry.silhouette().boundingRect().toAlignedRect();
    if (bin.isEmpty() || m_area.isEmpty())
        return;

    // A square field keeps distances the same along both axes.
    const double side = std::max(bin.width(), bin.height());
    const QRectF square(bin.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
    const QByteArray mask = geometry.silhouetteMask(square, kFieldSize, kFieldSize);
    const QImage field = buildDistanceField(mask, kFieldSize, kFieldSize, kFieldSize, kFieldRange);
    if (field.isNull())
        return;

    QImage cover(m_area.size(), QImage::Format_Alpha8);
    if (cover.isNull())
        return;
    cover.fill(0);
    {
        QPainter painter(&cover);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(-m_area.topLeft());
        // The opening stays clear: the arm rises out of it.
        painter.fillPath(geometry.occluder(), Qt::black);
    }

    const double cellsPerPixel = kFieldSize / side;
    const size_t count = size_t(m_area.width()) * size_t(m_area.height());
    m_depth.resize(count);
    m_coverage.resize(count);
    float deepest = 0;
    for (int y = 0; y < m_area.height(); ++y) {
        const uchar *coverRow = cover.constScanLine(y);
        for (int x = 0; x < m_area.width(); ++x) {
            const double fx = (m_area.left() + x + 0.5 - square.left()) * cellsPerPixel - 0.5;
            const double fy = (m_area.top() + y + 0.5 - square.top()) * cellsPerPixel - 0.5;
            const float value = sampleBilinear(field, fx, fy);
            const float signedCells = (value / 255.0f * 2 - 1) * kFieldRange;
            const float depth = float(-signedCells / cellsPerPixel);
            const size_t i = size_t(y) * size_t(m_area.width()) + size_t(x);
            m_depth[i] = depth;
            m_coverage[i] = coverRow[x] / 255.0f;
            if (coverRow[x] > 0)
                deepest = std::max(deepest, depth);
        }
    }
    m_fullReach = kFullReachShare * deepest;
}

void OozeCoating::paint(QPainter &painter, float level, float clock) const
{
    if (!(level > OozeSim::kEmptyLevel) || m_depth.empty())
        return;
    level = std::min(level, 1.0f);
    if (!std::isfinite(clock))
        clock = 0;
    paintLayer(painter, level, clock);
    paintDrips(painter, level, clock);
}

void OozeCoating::paintLayer(QPainter &painter, float level, float clock) const
{
    const float unit = float(m_iconSide / 40.0);
    const float reach = float(level * m_fullReach);
    const int width = m_area.width();
    // The front creeps unevenly and keeps moving while the coating shows; each
    // ripple is a product of one wave across and one down.
    std::vector<float> slow(static_cast<size_t>(width));
    std::vector<float> fast(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x) {
        slow[size_t(x)] = std::sin(0.45f * x / unit + 1.2f * clock);
        fast[size_t(x)] = std::sin(1.3f * x / unit - 0.7f * clock);
    }

    QImage layer(m_area.size(), QImage::Format_ARGB32_Premultiplied);
    if (layer.isNull())
        return;
    for (int y = 0; y < m_area.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(layer.scanLine(y));
        const float slowDown = 0.16f * std::cos(0.38f * y / unit - 0.8f * clock);
        const float fastDown = 0.08f * std::cos(1.1f * y / unit + 0.9f * clock);
        for (int x = 0; x < width; ++x) {
            const size_t i = size_t(y) * size_t(width) + size_t(x);
            const float localReach = reach * (1 + slowDown * slow[size_t(x)] + fastDown * fast[size_t(x)]);
            const float edge = std::clamp(localReach - m_depth[i] + 0.5f, 0.0f, 1.0f);
            const float alpha = kCoatingOpacity * m_coverage[i] * edge;
            if (alpha <= 0) {
                row[x] = 0;
                continue;
            }
            const float share = m_depth[i] / std::max(localReach, 0.5f);
            // A soft sheen along the middle of the rind makes it read as a
            // bulging layer; the creeping front is lighter still.
            const float band = (share - 0.55f) / 0.2f;
            float sheen = 0.28f * std::exp(-band * band);
            if (localReach - m_depth[i] < 1.2f * unit)
                sheen += 0.2f;
            const Rgb colour = slimeColour(share);
            auto channel = [&](float c) { return int(255 * alpha * (c + (1 - c) * sheen) + 0.5f); };
            row[x] = qRgba(channel(colour.red), channel(colour.green), channel(colour.blue), int(255 * alpha + 0.5f));
        }
    }
    painter.drawImage(m_area.topLeft(), layer);
}

void OozeCoating::paintDrips(QPainter &painter, float level, float clock) const
{
    const QRectF bin = m_geometry.binRect();
    const BinBody &body = BinGeometry::kBody;
    const double halfBottom = body.halfWidth * body.bottomScale * m_geometry.modelScale();
    const double width = 0.075 * m_iconSide * (0.6 + 0.4 * level);
    const double nominal = OozeSim::kDripLength * m_iconSide * (0.3 + 0.7 * level);
    constexpr float kTwoPi = 6.2831855f;

    for (const Drip &drip : kDrips) {
        const double x = bin.center().x() + drip.across * halfBottom;
        const double top = m_geometry.bottomAt(x) - 0.6 * width;
        const float cycle = clock / drip.period + drip.offset;
        const float stretch = 1 + (OozeSim::kDripStretch - 1) * (0.5f - 0.5f * std::cos(kTwoPi * cycle));
        const double bulb = 0.48 * width * (0.85 + 0.15 * stretch / OozeSim::kDripStretch);
        const double tip = std::min(top + 0.6 * width + nominal * drip.length * stretch, m_dripFloor);
        const double centre = std::max(top + bulb, tip - bulb);
        // A drawn-out neck that thins as the drip stretches, above a round drop.
        const double neck = 0.4 * width / std::sqrt(stretch);
        const double length = centre - top;

        QPainterPath path;
        path.moveTo(x - width / 2, top);
        path.cubicTo(x - width / 2, top + 0.25 * length, x - neck / 2, top + 0.35 * length, x - neck / 2,
                     centre - 0.5 * bulb);
        path.lineTo(x + neck / 2, centre - 0.5 * bulb);
        path.cubicTo(x + neck / 2, top + 0.35 * length, x + width / 2, top + 0.25 * length, x + width / 2, top);
        path.closeSubpath();
        path.addEllipse(QPointF(x, centre), bulb, bulb);
        path.setFillRule(Qt::WindingFill);

        QLinearGradient shade(QPointF(x, top), QPointF(x, tip));
        shade.setColorAt(0, slimeColour(0.1f, kCoatingOpacity));
        shade.setColorAt(1, slimeColour(0.8f, kCoatingOpacity));
        painter.fillPath(path, shade);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 110));
        painter.drawEllipse(QPointF(x - bulb * 0.35, centre - bulb * 0.35), bulb * 0.28, bulb * 0.28);
    }
}
