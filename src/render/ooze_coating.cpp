// SPDX-License-Identifier: GPL-3.0-or-later
#include "ooze_coating.h"

#include "pixel_lanes_p.h"

#include <bin_geometry.h>
#include <distance_field.h>
#include <ooze_sim.h>

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

using namespace lanes;

// The field's grid side and its saturation distance in cells: enough to
// measure the bin's deepest point, which lies about a quarter icon inside.
constexpr int kFieldSize = 128;
constexpr float kFieldRange = 40.0f;
// A full coating reaches this share of the deepest point: a thick rind that
// leaves the middle of the bin's face clean.
constexpr double kFullReachShare = 0.55;
constexpr float kCoatingOpacity = 0.93f;
// The front creeps unevenly and keeps moving while the coating shows: its
// reach swings by a slow and a fast ripple, each a product of one wave
// across and one down. Per wave: the frequency per icon unit, the phase's
// rate per second and the amplitude.
constexpr float kSlowSwing = 0.16f;
constexpr float kFastSwing = 0.08f;
constexpr float kWaveFrequency[] = {0.45f, 1.3f, 0.38f, 1.1f};
constexpr float kWavePhaseRate[] = {1.2f, -0.7f, -0.8f, 0.9f};
constexpr float kWaveAmplitude[] = {1.0f, 1.0f, kSlowSwing, kFastSwing};
// The ripple follows the clock in steps, so that a layer stays the same for
// several frames and may be kept rather than repainted: at 15 steps a second
// the front moves about 0.2 pixels a step on a 96 pixel icon, too little to
// see as a jump, and the ripple still reads as a smooth creep.
constexpr double kRippleStepsPerSecond = 15;
// Entries of the table of colours by how far a pixel lies towards the front.
constexpr int kShades = 512;
constexpr float kShadeRange = 1.5f;
// Room for rounding when a row's touched pixels are worked out from its shapes.
constexpr float kSpanSlack = 0.01f;
// Share of a drip's cycle spent swelling and stretching; the rest it falls.
constexpr float kHangShare = 0.62f;
// Where in its swelling a held drip hangs: from this share of it on, spread
// over this much more by the drip's own phase offset.
constexpr float kHeldFrom = 0.3f;
constexpr float kHeldSpread = 0.5f;

// v clamped to 0..1 (a NaN stays NaN, as with std::clamp).
float unitClamped(float v)
{
    return std::min(std::max(v, 0.0f), 1.0f);
}

// The layer's loop works on a group of pixels per step.
static_assert(kLanes == 4, "layOver numbers the lanes of a group");

Floats loadFloats(const float *from)
{
    Floats v;
    std::memcpy(&v, from, sizeof v);
    return v;
}

Floats unitClamped(Floats v)
{
    return bitsAs<Floats>(unitOrNaN(bitsAs<__m128>(v)));
}

float squareRoot(float v)
{
    return std::sqrt(v);
}

using lanes::squareRoot;

// std::abs of each lane.
Floats absolute(Floats v)
{
    return Floats(Ints(v) & 0x7fffffff);
}

// Works count pixels a group at a time, group(start, kept) for the group
// from start, and lays the lanes set in kept as they were: the last pixels
// go as a group that ends at the last one, keeping those it shares with the
// group before, already laid. Fewer pixels than a group, but more than one,
// go as one group where the room to work in (pixels from the first) holds a
// group; else one by one.
template <typename Group, typename Single>
void inGroups(int count, int room, const Group &group, const Single &single)
{
    const Pixels lane = {0, 1, 2, 3};
    if (count < kLanes) {
        if (count > 1 && room >= kLanes) {
            group(0, Pixels(lane >= quint32(count)));
            return;
        }
        for (int i = 0; i < count; ++i)
            single(i);
        return;
    }
    int i = 0;
    for (; i + kLanes <= count; i += kLanes)
        group(i, Pixels{});
    if (i < count) {
        const int start = count - kLanes;
        group(start, Pixels(lane < quint32(i - start)));
    }
}

Pixels loadPixels(const void *from)
{
    Pixels v;
    std::memcpy(&v, from, sizeof v);
    return v;
}

void storeKept(QRgb *to, Pixels laid, Pixels kept)
{
    const Pixels target = loadPixels(to);
    laid = (kept & target) | (~kept & laid);
    std::memcpy(to, &laid, sizeof laid);
}

// The premultiplied pixels from laid over count pixels at to, with room
// pixels from either to work in.
void blendOver(QRgb *to, const QRgb *from, int count, int room)
{
    inGroups(
        count, room,
        [&](int start, Pixels kept) {
            storeKept(to + start, over(loadPixels(from + start), loadPixels(to + start)), kept);
        },
        [&](int i) { to[i] = pixel::over(from[i], to[i]); });
}

// One colour laid over count pixels at to, with room pixels to work in.
void fillOver(QRgb *to, QRgb colour, int count, int room)
{
    const Pixels source = Pixels{} + colour;
    inGroups(
        count, room,
        [&](int start, Pixels kept) {
            storeKept(to + start, over(source, loadPixels(to + start)), kept);
        },
        [&](int i) { to[i] = pixel::over(colour, to[i]); });
}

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

// A soft sheen along the middle of the rind makes it read as a bulging
// layer; the creeping front is lighter still.
Rgb layerShade(float share, bool front)
{
    const float band = (share - 0.55f) / 0.2f;
    const float sheen = 0.28f * std::exp(-band * band) + (front ? 0.2f : 0.0f);
    const Rgb c = slimeColour(share);
    return {c.red + (1 - c.red) * sheen, c.green + (1 - c.green) * sheen,
            c.blue + (1 - c.blue) * sheen};
}

// The layer's colours at its full opacity, premultiplied, so that most of
// its pixels take one from the table as it is: the inside's shades first,
// then the front's, so that one index picks either. The drips' colours
// along their length likewise, finer than a channel's step.
constexpr int kFrontShades = kShades + 1;
constexpr int kDripShades = 256;
struct ShadeTables
{
    QRgb colours[2 * kFrontShades];
    QRgb drip[kDripShades + 1];
    ShadeTables()
    {
        for (int i = 0; i <= kShades; ++i) {
            const float share = kShadeRange * float(i) / kShades;
            for (const bool atFront : {false, true}) {
                const Rgb c = layerShade(share, atFront);
                colours[(atFront ? kFrontShades : 0) + i] = pixel::premultiplied(
                    c.red, c.green, c.blue, kCoatingOpacity);
            }
        }
        for (int i = 0; i <= kDripShades; ++i) {
            const Rgb c = slimeColour(float(i) / kDripShades);
            drip[i] = pixel::premultiplied(c.red, c.green, c.blue, kCoatingOpacity);
        }
    }
};

const ShadeTables &shadeTables()
{
    static const ShadeTables tables;
    return tables;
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

// A well-mixed 32-bit value from a seed and two small numbers.
quint32 hashOf(quint32 seed, quint32 a, quint32 b)
{
    quint64 z = (quint64(seed) << 32) ^ (quint64(a) * 0x9E3779B97F4A7C15ull)
        ^ (quint64(b) * 0xC2B2AE3D27D4EB4Full);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return quint32((z ^ (z >> 31)) >> 32);
}

// 0..1 from a hash.
float unitOf(quint32 hash)
{
    return float(hash >> 8) / float(1u << 24);
}

float easeInOut(float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// The union of two shapes given by signed distances, rounded where they
// meet: of one pixel, or of a group.
template <typename V>
V smoothUnion(V a, V b, float k)
{
    const V h = unitClamped(0.5f + 0.5f * (b - a) / k);
    return b + (a - b) * h - k * h * (1 - h);
}

QRgb premultipliedSlime(const Rgb &c, float alpha)
{
    return pixel::premultiplied(c.red, c.green, c.blue, alpha);
}

// 0..255 of a share 0..1.
uint byteOf(float share)
{
    return uint(unitClamped(share) * 255 + 0.5f);
}

// pixel::coverage of each lane's distance.
Ints coverages(Floats distance)
{
    return __builtin_convertvector(unitClamped(0.5f - distance) * 255.0f + 0.5f, Ints);
}

constexpr int kAllLanes = (1 << kLanes) - 1;

// pixel::over(pixel::scaled(colour, share), target), with the channels of
// both pixels in the 16-bit lanes of one register.
QRgb overScaled(QRgb colour, uint share, QRgb target)
{
    // The colour's channels in the low half, the target's in the high.
    const __m128i both = _mm_unpacklo_epi8(
        _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(colour)), _mm_cvtsi32_si128(int(target))),
        _mm_setzero_si128());
    const __m128i source = scaledChannels(both, _mm_set1_epi16(short(share)));
    const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(255),
                                       _mm_shufflelo_epi16(source, _MM_SHUFFLE(3, 3, 3, 3)));
    const __m128i laid = _mm_add_epi16(source,
                                       scaledChannels(_mm_unpackhi_epi64(both, both), keep));
    return QRgb(_mm_cvtsi128_si32(_mm_packus_epi16(laid, laid)));
}

// Lays colour over the pixels from..to of a row at their coverages (0..255),
// which coversFrom(x) gives for a group from x on; the canvas may be
// written up to pixel end. The coverage of a drip's shapes falls off away
// from their middle, so only the pixels at either end need it worked out:
// between the first full pixel from each end the colour goes on as it is.
template <typename CoversFrom>
void paintSpan(QRgb *target, int from, int to, int end, const CoversFrom &coversFrom, QRgb colour)
{
    // Lays the given lanes of the group from x at their coverages c; those
    // with none are left as they are.
    auto layEdges = [&](int x, Ints c, int lanes) {
        for (lanes &= lanesWhere(c > 0); lanes != 0; lanes &= lanes - 1) {
            const int lane = __builtin_ctz(uint(lanes));
            target[x + lane] = overScaled(colour, uint(c[lane]), target[x + lane]);
        }
    };
    // The lanes, within the group from x, that hold a full pixel.
    auto fullLanes = [](Ints c, int lanes) { return lanesWhere(c >= 255) & lanes; };
    auto highestLane = [](int lanes) { return 31 - __builtin_clz(uint(lanes)); };
    int x = from;
    Ints c{};
    int inside = 0;
    for (; x <= to; x += kLanes) {
        c = coversFrom(x);
        inside = to - x >= kLanes - 1 ? kAllLanes : (1 << (to + 1 - x)) - 1;
        if (fullLanes(c, inside) != 0)
            break;
        layEdges(x, c, inside);
    }
    if (x > to)
        return;
    const int full = fullLanes(c, inside);
    const int first = __builtin_ctz(uint(full));
    const int left = x + first;
    // Where the row ends in the same group, so does the scan from the right.
    if (to - x < kLanes) {
        const int last = highestLane(full);
        if (x + kLanes - 1 <= end) {
            // The group's pixels laid at once, those past the row at none.
            const Ints lane = {0, 1, 2, 3};
            const Ints shares = lane >= first && lane <= last ? 255 : (lane <= to - x ? c : 0);
            const Pixels source = scaled(Pixels{} + colour, Pixels(shares));
            const Pixels laid = over(source, loadPixels(target + x));
            std::memcpy(target + x, &laid, sizeof laid);
            return;
        }
        const int middle = ((2 << last) - 1) & ~((1 << first) - 1);
        layEdges(x, c, inside & ~middle);
        fillOver(target + left, colour, last + 1 - first, end + 1 - left);
        return;
    }
    layEdges(x, c, (1 << first) - 1);
    int right = left;
    for (x = to - (kLanes - 1); x + (kLanes - 1) > left; x -= kLanes) {
        c = coversFrom(x);
        const int after = left - x < 0 ? kAllLanes : (kAllLanes << (left - x + 1)) & kAllLanes;
        const int fullAfter = fullLanes(c, after);
        if (fullAfter != 0) {
            const int last = highestLane(fullAfter);
            layEdges(x, c, kAllLanes & ~((2 << last) - 1));
            right = x + last;
            break;
        }
        layEdges(x, c, after);
    }
    fillOver(target + left, colour, right + 1 - left, end + 1 - left);
}

// std::floor to an int, of a number or each lane, in a few instructions
// where the target has no rounding instruction.
int floorToInt(float v)
{
    const int truncated = int(v);
    return truncated - (v < float(truncated) ? 1 : 0);
}

Ints floorToInt(Floats v)
{
    return bitsAs<Ints>(floorOf(bitsAs<__m128>(v)));
}

// The first and the last pixel whose centre lies less than reach from x.
template <typename V>
auto firstWithin(float x, V reach)
{
    return floorToInt(x - reach - 0.5f) + 1;
}

template <typename V>
auto lastWithin(float x, V reach)
{
    return -floorToInt(-(x + reach - 0.5f)) - 1;
}

// A round glint on a drip or drop: its centre, radius and colour at full
// strength, laid on the pixels of the shape (coverAt(x) above 0) it touches.
struct Glint
{
    float x, y, radius;
    QRgb colour;
};

template <typename CoverAt>
void paintGlint(QRgb *target, int from, int to, float py, const Glint &glint,
                const CoverAt &coverAt)
{
    const float dy = py - glint.y;
    const float reach = glint.radius + 0.5f;
    if (std::abs(dy) >= reach)
        return;
    const float half = std::sqrt(reach * reach - dy * dy);
    const int first = std::max(from, firstWithin(glint.x, half));
    const int last = std::min(to, lastWithin(glint.x, half));
    for (int x = first; x <= last; ++x) {
        const float dx = float(x) + 0.5f - glint.x;
        const uint spot = pixel::coverage(std::sqrt(dx * dx + dy * dy) - glint.radius);
        if (spot > 0 && coverAt(x) > 0)
            target[x] = pixel::over(pixel::scaled(glint.colour, spot), target[x]);
    }
}

} // namespace

OozeCoating::OozeCoating(const BinGeometry &geometry, double iconSide, double devicePixelRatio,
                         quint32 seed)
    : m_geometry(geometry)
    , m_iconSide(iconSide)
    , m_ratio(devicePixelRatio)
    , m_seed(seed)
    , m_dripFloor(geometry.binRect().bottom() + OozeSim::bottomMargin(iconSide))
{
    const QRectF bin = geometry.binRect();
    const QRectF outline = geometry.silhouette().boundingRect();
    m_area = QRectF(outline.topLeft() * m_ratio, outline.size() * m_ratio).toAlignedRect();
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
        painter.scale(m_ratio, m_ratio);
        // The opening stays clear: the arm rises out of it.
        painter.fillPath(geometry.occluder(), Qt::black);
    }

    const double cellsPerPixel = kFieldSize / side;
    const size_t count = size_t(m_area.width()) * size_t(m_area.height());
    // The layer reads whole groups of pixels, the last a little past the end.
    m_depth.resize(count + kLanes - 1);
    m_coverage.resize(count + kLanes - 1);
    float deepest = 0;
    for (int y = 0; y < m_area.height(); ++y) {
        const uchar *coverRow = cover.constScanLine(y);
        for (int x = 0; x < m_area.width(); ++x) {
            const double fx = ((m_area.left() + x + 0.5) / m_ratio - square.left()) * cellsPerPixel
                - 0.5;
            const double fy = ((m_area.top() + y + 0.5) / m_ratio - square.top()) * cellsPerPixel
                - 0.5;
            const float value = sampleBilinear(field, fx, fy);
            const float signedCells = (value / 255.0f * 2 - 1) * kFieldRange;
            const float depth = float(-signedCells / cellsPerPixel * m_ratio);
            const size_t i = size_t(y) * size_t(m_area.width()) + size_t(x);
            m_depth[i] = depth;
            m_coverage[i] = coverRow[x];
            if (coverRow[x] > 0)
                deepest = std::max(deepest, depth);
        }
    }
    m_fullReach = kFullReachShare * deepest;

    // Only a rind along the outline can ever be coated: each row keeps the
    // runs of its pixels within the farthest reach.
    const float farthest = float(m_fullReach) * (1 + kSlowSwing + kFastSwing) + 1;
    m_rowRuns.reserve(size_t(m_area.height()) + 1);
    for (int y = 0; y < m_area.height(); ++y) {
        m_rowRuns.push_back(int(m_runs.size()));
        bool inRun = false;
        for (int x = 0; x < m_area.width(); ++x) {
            const size_t i = size_t(y) * size_t(m_area.width()) + size_t(x);
            const bool reachable = m_coverage[i] > 0 && m_depth[i] < farthest;
            if (reachable && !inRun)
                m_runs.push_back({x, x, 0});
            if (reachable)
                m_runs.back().to = x;
            inRun = reachable;
        }
    }
    m_rowRuns.push_back(int(m_runs.size()));
    size_t laid = 0;
    for (Run &run : m_runs) {
        run.first = laid;
        laid += size_t(run.to - run.from + 1);
    }
    // The layer is laid a whole group at a time, the last a little past the end.
    m_layer.resize(laid + kLanes - 1);

    // The ripple's waves in frame pixels, so a sharper screen shows the same
    // ripple.
    const float unit = float(m_iconSide / 40.0);
    for (int w = 0; w < kWaves; ++w) {
        const bool across = w == SlowAcross || w == FastAcross;
        const int count = across ? m_area.width() + kLanes - 1 : m_area.height();
        Wave &wave = m_waves[size_t(w)];
        wave.sines.resize(size_t(count));
        wave.cosines.resize(size_t(count));
        m_ripple[size_t(w)].resize(size_t(count));
        for (int i = 0; i < count; ++i) {
            const float angle = kWaveFrequency[w] * float((i + 0.5) / m_ratio - 0.5) / unit;
            wave.sines[size_t(i)] = std::sin(angle);
            wave.cosines[size_t(i)] = std::cos(angle);
        }
    }

    const int drips = 2 + int(hashOf(seed, 0, 0) % (kMostDrips - 1));
    const int longest = int(hashOf(seed, 0, 1) % quint32(drips));
    for (int j = 0; j < drips; ++j) {
        auto draw = [&](quint32 what) { return unitOf(hashOf(seed, quint32(j + 1), what)); };
        const float slot = 1.7f / float(drips);
        m_drips.push_back({-0.85f + slot * (float(j) + 0.2f + 0.6f * draw(0)),
                           0.75f + 0.5f * draw(1), j == longest ? 1.0f : 0.55f + 0.4f * draw(2),
                           2.3f + 1.5f * draw(3), draw(4)});
    }
}

void OozeCoating::prepare(float level, float clock, bool dripsHeld)
{
    const bool showed = m_showing;
    const std::array<DripShape, kMostDrips> before = m_shapes;
    m_showing = level > OozeSim::kEmptyLevel && !m_depth.empty();
    m_dripBoxes = {};
    m_dripMotion = showed == m_showing || m_drips.empty() ? 0 : kSuddenMotion;
    m_reach = 0;
    m_rippleClock = 0;
    if (!m_showing)
        return;
    level = std::min(level, 1.0f);
    if (!std::isfinite(clock))
        clock = 0;
    m_unit = float(m_iconSide / 40.0 * m_ratio);
    m_reach = float(level * m_fullReach);
    // In double: the steps of any finite clock stay finite.
    m_rippleClock = float(std::floor(double(clock) * kRippleStepsPerSecond)
                          / kRippleStepsPerSecond);

    // The ripple moves in steps: most frames keep the waves of the one before.
    if (m_rippleClock != m_turnedTo)
        turnRipple();
    if (!(layerLook() == m_laidLook))
        layLayer();

    for (size_t j = 0; j < m_drips.size(); ++j) {
        m_shapes[j] = shapeOf(m_drips[j], level, clock, dripsHeld);
        const DripShape &s = m_shapes[j];
        const float half = std::max(0.5f * s.width, std::max(s.bulb, s.drop)) + 2;
        const float bottom = std::max(s.tip, s.drop > 0 ? s.dropY + 1.2f * s.drop : s.tip) + 2;
        const int floor = int(std::floor(m_dripFloor * m_ratio));
        m_dripBoxes[j] = QRect(
            QPoint(int(std::floor(s.x - half)), int(std::floor(s.top - 1))),
            QPoint(int(std::ceil(s.x + half)), std::min(floor - 1, int(std::ceil(bottom)))));
        if (showed)
            m_dripMotion = std::max(m_dripMotion, motionBetween(before[j], s));
    }
}

double OozeCoating::motionBetween(const DripShape &before, const DripShape &after)
{
    const bool dropBefore = before.drop > 0;
    const bool dropAfter = after.drop > 0;
    if (dropBefore != dropAfter || before.dropAlpha != after.dropAlpha)
        return kSuddenMotion;
    const auto moved = [](float from, float to) { return double(std::abs(to - from)); };
    double farthest = std::max({moved(before.x, after.x), moved(before.top, after.top),
                                0.5 * moved(before.width, after.width),
                                0.5 * moved(before.neck, after.neck),
                                moved(before.bulbY, after.bulbY) + moved(before.bulb, after.bulb),
                                moved(before.tip, after.tip)});
    if (dropAfter)
        farthest = std::max(farthest,
                            moved(before.dropY, after.dropY) + moved(before.drop, after.drop));
    return std::isnan(farthest) ? kSuddenMotion : farthest;
}

void OozeCoating::turnRipple()
{
    m_turnedTo = m_rippleClock;
    // The waves turned to the clock from the tables: a few sines a step
    // instead of one per column and row. Across, sines; down, cosines.
    for (int w = 0; w < kWaves; ++w) {
        const Wave &wave = m_waves[size_t(w)];
        const float phase = kWavePhaseRate[w] * m_rippleClock;
        const float s = std::sin(phase);
        const float c = std::cos(phase);
        const float amplitude = kWaveAmplitude[w];
        std::vector<float> &out = m_ripple[size_t(w)];
        const bool across = w == SlowAcross || w == FastAcross;
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = amplitude
                * (across ? wave.sines[i] * c + wave.cosines[i] * s
                          : wave.cosines[i] * c - wave.sines[i] * s);
    }
}

OozeCoating::DripShape OozeCoating::shapeOf(const Drip &drip, float level, float clock,
                                            bool held) const
{
    const BinBody &body = BinGeometry::kBody;
    const double halfBottom = body.halfWidth * body.bottomScale * m_geometry.modelScale();
    const float width = float(0.075 * m_iconSide * (0.6 + 0.4 * level) * drip.thickness * m_ratio);
    const float cycle = clock / drip.period + drip.offset;
    const float cycles = held ? 0.0f : std::floor(cycle);
    // Held, a drip hangs part way through its swelling, each at its own
    // point of it, so that they do not look cut to one length.
    const float phase = held ? kHangShare * (kHeldFrom + kHeldSpread * drip.offset) : cycle - cycles;
    // Each drop hangs a little longer or shorter than the one before.
    const float length = drip.length
        * (0.85f + 0.3f * unitOf(hashOf(m_seed, quint32(cycles) * 7u, 99)));
    const float nominal = float(OozeSim::kDripLength * m_iconSide * (0.3 + 0.7 * level) * m_ratio)
        * length;
    const float floor = float(m_dripFloor * m_ratio) - 1;

    DripShape s{};
    const double x = m_geometry.binRect().center().x() + drip.across * halfBottom;
    s.x = float(x * m_ratio);
    s.width = width;
    s.top = float(m_geometry.bottomAt(x) * m_ratio) - 0.6f * width;
    const float hangTop = s.top + 0.6f * width;
    const float fullBulb = 0.48f * width;
    // Hanging: from a bead at the rim the drip swells and stretches, its
    // neck thinning until the drop lets go.
    auto hang = [&](float hanging, float bulb, float neck) {
        s.tip = std::min(hangTop + hanging, floor);
        s.bulb = bulb;
        s.bulbY = std::max(s.top + bulb, s.tip - bulb);
        s.neck = neck;
    };
    if (phase < kHangShare) {
        const float grow = easeInOut(phase / kHangShare);
        const float stretch = 1 + (OozeSim::kDripStretch - 1) * grow;
        const float pinch = std::clamp((phase / kHangShare - 0.85f) / 0.15f, 0.0f, 1.0f);
        hang(nominal * stretch, fullBulb * (0.55f + 0.45f * grow),
             0.4f * width / std::sqrt(stretch) * (1 - 0.6f * pinch));
        return s;
    }
    // Fallen: the drop falls on from where it let go while what is left
    // draws back up and swells again.
    const float after = (phase - kHangShare) / (1 - kHangShare);
    const float released = std::min(hangTop + nominal * OozeSim::kDripStretch, floor) - fullBulb;
    const float seconds = after * (1 - kHangShare) * drip.period;
    const float gravity = float(3.0 * m_iconSide * m_ratio);
    s.drop = 0.9f * fullBulb;
    s.dropY = released + 0.5f * gravity * seconds * seconds;
    // Gone before it reaches the end of the room below the bin.
    s.dropAlpha = std::clamp((floor - (s.dropY + 1.2f * s.drop)) / (2 * s.drop), 0.0f, 1.0f);
    if (s.dropAlpha <= 0)
        s.drop = 0;
    const float recover = easeInOut(after);
    hang(nominal * (0.35f + 0.65f * recover), fullBulb * (0.3f + 0.25f * recover), 0.4f * width);
    return s;
}

void OozeCoating::paint(const PixelCanvas &canvas) const
{
    paintLayer(canvas);
    paintDrips(canvas);
}

void OozeCoating::paintDrips(const PixelCanvas &canvas) const
{
    if (!m_showing)
        return;
    // Nothing below the room left for the drips.
    PixelCanvas dripCanvas = canvas;
    dripCanvas.clip &= QRect(canvas.clip.left(), canvas.clip.top(), canvas.clip.width(),
                             int(std::floor(m_dripFloor * m_ratio)) - canvas.clip.top());
    for (size_t j = 0; j < m_drips.size(); ++j)
        paintDrip(dripCanvas, m_shapes[j]);
}

void OozeCoating::layLayer()
{
    m_laidLook = layerLook();
    const QRgb *colours = shadeTables().colours;
    const float frontBand = 1.2f * m_unit;
    const size_t width = size_t(m_area.width());
    const Floats zero = Floats{} + 0.0f;
    const Floats one = zero + 1.0f;
    const Floats half = zero + 0.5f;
    const float *slow = m_ripple[SlowAcross].data();
    const float *fast = m_ripple[FastAcross].data();
    for (int row = 0; row < m_area.height(); ++row) {
        const float *depthRow = m_depth.data() + size_t(row) * width;
        const float *coverRow = m_coverage.data() + size_t(row) * width;
        // The reach's swing along this row, by the waves down it.
        const float slowSwing = m_reach * m_ripple[SlowDown][size_t(row)];
        const float fastSwing = m_reach * m_ripple[FastDown][size_t(row)];
        for (int run = m_rowRuns[size_t(row)]; run < m_rowRuns[size_t(row) + 1]; ++run) {
            const Run &r = m_runs[size_t(run)];
            QRgb *laid = m_layer.data() + r.first - r.from;
            for (int x = r.from; x <= r.to; x += kLanes) {
                const Floats localReach = m_reach + slowSwing * loadFloats(slow + x)
                    + fastSwing * loadFloats(fast + x);
                const Floats depth = loadFloats(depthRow + x);
                const Floats edge = minimum(maximum(localReach - depth + 0.5f, zero), one);
                const Ints cover = __builtin_convertvector(loadFloats(coverRow + x) * edge + 0.5f,
                                                           Ints);
                const Floats share = depth / maximum(localReach, half);
                const Ints atFront = localReach - depth < frontBand;
                const Ints shade = __builtin_convertvector(
                                       minimum(maximum(share, zero), zero + kShadeRange)
                                               * (kShades / kShadeRange)
                                           + 0.5f,
                                       Ints)
                    + (atFront & kFrontShades);
                const Pixels colour = {colours[shade[0]], colours[shade[1]], colours[shade[2]],
                                       colours[shade[3]]};
                // Inside the layer a whole group is fully covered.
                const bool full = lanesWhere(cover == 255) == kAllLanes;
                const Pixels source = full ? colour : scaled(colour, Pixels(cover));
                std::memcpy(laid + x, &source, sizeof source);
            }
        }
    }
}

void OozeCoating::paintLayer(const PixelCanvas &canvas) const
{
    if (!m_showing)
        return;
    const QRect area = canvas.clip & m_area;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const int row = y - m_area.top();
        QRgb *target = canvas.row(y);
        for (int run = m_rowRuns[size_t(row)]; run < m_rowRuns[size_t(row) + 1]; ++run) {
            const Run &r = m_runs[size_t(run)];
            const int from = std::max(area.left(), m_area.left() + r.from);
            const int to = std::min(area.right(), m_area.left() + r.to);
            if (from <= to)
                blendOver(target + from,
                          m_layer.data() + r.first + size_t(from - m_area.left() - r.from),
                          to + 1 - from, area.right() + 1 - from);
        }
    }
}

void OozeCoating::paintDrip(const PixelCanvas &canvas, const DripShape &s) const
{
    const float bottom = std::max(s.tip, s.drop > 0 ? s.dropY + 1.2f * s.drop : s.tip);
    const float half = std::max(0.5f * s.width, std::max(s.bulb, s.drop)) + 2;
    const QRect area = canvas.clip
        & QRect(QPoint(int(std::floor(s.x - half)), int(std::floor(s.top - 1))),
                QPoint(int(std::ceil(s.x + half)), int(std::ceil(bottom + 2))));
    if (area.isEmpty())
        return;
    const float neckLength = std::max(1e-3f, s.bulbY - s.top);
    const float span = std::max(1e-3f, bottom - s.top);
    const float join = std::max(0.5f, 0.6f * s.bulb);
    constexpr float kHighlightAlpha = 110 / 255.0f;
    const QRgb highlight = premultipliedSlime({1, 1, 1}, kHighlightAlpha);
    const Glint bulbGlint{s.x - 0.35f * s.bulb, s.bulbY - 0.35f * s.bulb, 0.28f * s.bulb,
                          highlight};
    // The falling drop fades as a whole.
    const uint dropOpacity = byteOf(s.dropAlpha);
    const QRgb dropColour = pixel::scaled(premultipliedSlime(slimeColour(0.8f), kCoatingOpacity),
                                          dropOpacity);
    const Glint dropGlint{s.x - 0.3f * s.drop, s.dropY - 0.35f * s.drop, 0.26f * s.drop,
                          pixel::scaled(highlight, dropOpacity)};
    const float dropWidth = 0.92f * s.drop;
    const float dropHeight = 1.12f * s.drop;
    const pixel::Ellipse dropShape = pixel::Ellipse::of(dropWidth, dropHeight);
    const lanes::Ellipse dropLanes = lanes::Ellipse::of(dropShape);
    // A pixel is touched where the rounded union of neck and bulb comes
    // within half a pixel of its centre, and that union lies at most a
    // quarter of the join inside the nearer of the two.
    const float touch = 0.5f + 0.25f * join + kSpanSlack;
    const float bulbReach = s.bulb + touch;
    // The hanging part and the falling drop each keep to their own rows. The
    // hanging part's rows are worked out a group at a time, the same on
    // each lane as on its own.
    auto hanging = [&](int y) { return float(y) + 0.5f < s.tip + 2; };
    int hangingEnd = std::clamp(int(std::ceil(s.tip + 1.5f)), area.top(), area.bottom() + 1);
    while (hangingEnd > area.top() && !hanging(hangingEnd - 1))
        --hangingEnd;
    while (hangingEnd <= area.bottom() && hanging(hangingEnd))
        ++hangingEnd;
    const QRgb *dripShades = shadeTables().drip;
    for (int first = area.top(); first < hangingEnd; first += kLanes) {
        const Floats py = __builtin_convertvector(Ints{0, 1, 2, 3} + first, Floats) + 0.5f;
        // A drawn-out neck that narrows towards the drop, as a cubic would.
        const Floats h = unitClamped((py - s.top) / neckLength);
        const Floats taper = (1 - h) * (1 - h);
        const Floats neckRadii = 0.5f * (s.neck + (s.width - s.neck) * taper);
        const Floats outsides = maximum(Floats{}, s.top - py) + maximum(Floats{}, py - s.bulbY);
        // The slime's colour (see slimeColour) along the drip.
        const Ints shades = __builtin_convertvector(
            unitClamped(0.1f + 0.7f * (py - s.top) / span) * float(kDripShades) + 0.5f, Ints);
        const Floats bys = py - s.bulbY;
        const Floats bulbHalves = absolute(bys) < bulbReach
            ? squareRoot(bulbReach * bulbReach - bys * bys)
            : Floats{};
        const Floats reaches = maximum(neckRadii + touch, bulbHalves);
        // Where the bulb lies farther than the join beyond the neck on every
        // pixel of the row, the union is the neck alone.
        const Ints neckAlones = absolute(bys) - s.bulb - (reaches + 1 + outsides - neckRadii)
            >= join;
        const Ints firsts = firstWithin(s.x, reaches);
        const Ints lasts = lastWithin(s.x, reaches);
        for (int lane = 0; lane < kLanes && first + lane < hangingEnd; ++lane) {
            const int y = first + lane;
            QRgb *target = canvas.row(y);
            const float neckRadius = neckRadii[lane];
            const float outside = outsides[lane];
            const float by = bys[lane];
            const bool neckAlone = neckAlones[lane];
            // The distance of pixels dx from the middle, one or a group.
            auto distanceAt = [&](auto dx) {
                const auto neck = squareRoot(dx * dx + outside * outside) - neckRadius;
                if (neckAlone)
                    return neck;
                const auto bulb = squareRoot(dx * dx + by * by) - s.bulb;
                return smoothUnion(neck, bulb, join);
            };
            auto coverAt = [&](int x) {
                return pixel::coverage(distanceAt(float(x) + 0.5f - s.x));
            };
            auto coversFrom = [&](int x) { return coverages(distanceAt(centresFrom(x, s.x))); };
            const int from = std::max(area.left(), int(firsts[lane]));
            const int to = std::min(area.right(), int(lasts[lane]));
            paintSpan(target, from, to, area.right(), coversFrom, dripShades[shades[lane]]);
            paintGlint(target, from, to, py[lane], bulbGlint, coverAt);
        }
    }
    for (int y = area.top(); y <= area.bottom(); ++y) {
        QRgb *target = canvas.row(y);
        const float py = float(y) + 0.5f;
        const float dy = py - s.dropY;
        if (s.drop <= 0 || std::abs(dy) >= 1.2f * s.drop + 2)
            continue;
        auto coverAt = [&](int x) {
            return pixel::coverage(dropShape.distance(float(x) + 0.5f - s.x, dy));
        };
        const __m128 down = all(dy);
        auto coversFrom = [&](int x) {
            return coverages(bitsAs<Floats>(dropLanes.distance(centresFrom(x, all(s.x)), down)));
        };
        // Within the ellipse grown by a pixel, which holds every pixel its
        // edge touches.
        const float rise = dy / (dropHeight + 1);
        const float across = (dropWidth + 1) * std::sqrt(std::max(0.0f, 1 - rise * rise));
        const int from = std::max(area.left(), firstWithin(s.x, across));
        const int to = std::min(area.right(), lastWithin(s.x, across));
        paintSpan(target, from, to, area.right(), coversFrom, dropColour);
        paintGlint(target, from, to, py, dropGlint, coverAt);
    }
}