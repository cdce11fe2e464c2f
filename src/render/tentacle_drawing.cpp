// SPDX-License-Identifier: GPL-3.0-or-later
#include "tentacle_drawing.h"

#include "pixel_lanes_p.h"

#include <bin_geometry.h>
#include <tentacle_chain.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

using namespace lanes;

constexpr int kJoints = TentacleChain::kJoints;
// Radius of the arm at its root, in model units, and the share left at the tip.
constexpr float kRootRadius = 24.0f;
constexpr float kTipShare = 0.18f;
// The thinnest the arm is drawn at its root and at its tip, in device
// pixels, tapering evenly between: on small icons the arm would else be a
// hairline. Both lie below the radii of a 96 px icon, which they leave alone.
constexpr float kThinnestRoot = 2.6f;
constexpr float kThinnestTip = 0.7f;
// The tube's rim, the darker outline, starts this share of the radius out.
constexpr float kRimStart = 0.7f;
// Half the width of the sheen, as a share of the radius.
constexpr float kSheenHalfWidth = 0.2f;
// A pixel whose centre lies this far off the tube's surface is left clear;
// a piece reaches that far and the rounding of its maths further.
constexpr float kClearOff = 0.5f;
constexpr float kReach = kClearOff + 1 / 64.0f;
// The cup is no wider than its radius, and its distance estimate stays above
// kClearOff from this far past it.
constexpr float kCupClear = 0.75f;
// Far more than the rounding of that test can move a pixel in or out.
constexpr float kChordSlack = 1 / 16.0f;
// Pieces of the tube per joint-to-joint stretch, at most; each is about this
// many device pixels long.
constexpr int kMostPieces = 6;
constexpr double kPieceLength = 6.0;

struct Rgb
{
    float red, green, blue;
};

constexpr Rgb kSkinEdge{62 / 255.0f, 18 / 255.0f, 72 / 255.0f};
constexpr Rgb kSkinDark{128 / 255.0f, 46 / 255.0f, 142 / 255.0f};
constexpr Rgb kSkinLit{222 / 255.0f, 128 / 255.0f, 226 / 255.0f};
constexpr Rgb kSheen{1.0f, 220 / 255.0f, 1.0f};
constexpr float kSheenAlpha = 110 / 255.0f;
constexpr Rgb kSucker{252 / 255.0f, 206 / 255.0f, 220 / 255.0f};
constexpr Rgb kSuckerRim{150 / 255.0f, 70 / 255.0f, 120 / 255.0f};

Vec3 lightDirection()
{
    return Vec3{-0.45f, 0.7f, 0.55f}.normalized();
}

// The Catmull-Rom curve through p1 and p2 with neighbours p0 and p3, at t.
QPointF curvePoint(const QPointF &p0, const QPointF &p1, const QPointF &p2, const QPointF &p3,
                   double t)
{
    const double t2 = t * t;
    const double t3 = t2 * t;
    return 0.5
        * ((2 * p1) + (p2 - p0) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t2
           + (3 * p1 - p0 - 3 * p2 + p3) * t3);
}

double length(const QPointF &p)
{
    return std::sqrt(QPointF::dotProduct(p, p));
}

// floor and ceil to int inline: the library calls cost more than a piece's
// box is worth. Coordinates are bounded well inside int by prepare().
int floorToInt(double v)
{
    const int i = int(v);
    return i > v ? i - 1 : i;
}

int ceilToInt(double v)
{
    const int i = int(v);
    return i < v ? i + 1 : i;
}

QRect toRect(int left, int top, int right, int bottom)
{
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// How much of each pixel of one row the arm may cover: what the wall's cover
// leaves of it, all of it off the cover.
struct RowUncovered
{
    const uchar *cover = nullptr; // from column first
    int first = 0, last = -1;
};

// The wall's cover row by row, without a call into the image for each.
class CoverRows
{
public:
    // None without a cover.
    explicit CoverRows(const PlacedImage *wallCover)
    {
        if (!wallCover || wallCover->image.isNull())
            return;
        m_bits = wallCover->image.constBits();
        m_bytesPerLine = size_t(wallCover->image.bytesPerLine());
        m_rect = wallCover->rect();
    }

    [[gnu::always_inline]] RowUncovered at(int y) const
    {
        if (!m_bits || y < m_rect.top() || y > m_rect.bottom())
            return {};
        return {m_bits + size_t(y - m_rect.top()) * m_bytesPerLine, m_rect.left(), m_rect.right()};
    }

private:
    const uchar *m_bits = nullptr;
    size_t m_bytesPerLine = 0;
    QRect m_rect;
};

// Farther than any pixel a piece reaches from its surface.
constexpr float kUnreached = 1e9f;

// Pixels per row of the field of a pass's box: room for the box's row and
// the columns that the last group of a row may stamp past it.
size_t fieldStride(const QRect &box)
{
    return size_t(box.width() + kLanes - 1);
}

// The arm's own pixel work four pixels at a time, on pixel_lanes_p.h's
// registers. Its clamps keep a NaN as std::clamp does.

struct Colour
{
    __m128 red, green, blue;

    static Colour of(const Rgb &c)
    {
        return {_mm_set1_ps(c.red), _mm_set1_ps(c.green), _mm_set1_ps(c.blue)};
    }
    // to - from, channel by channel.
    static Colour step(const Rgb &from, const Rgb &to)
    {
        return of({to.red - from.red, to.green - from.green, to.blue - from.blue});
    }
};

// a + (b - a) * t, channel by channel.
[[gnu::always_inline]] inline Colour mix(const Colour &a, const Colour &b, __m128 t)
{
    auto channel = [&](__m128 from, __m128 to) {
        return _mm_add_ps(from, _mm_mul_ps(_mm_sub_ps(to, from), t));
    };
    return {channel(a.red, b.red), channel(a.green, b.green), channel(a.blue, b.blue)};
}

// The constants of the pixel work in all four lanes, kept in memory, where
// an operation takes them as they are, rather than spread anew each time.
const __m128 kClearOff4 = _mm_set1_ps(kClearOff);
const __m128 kThinnest4 = _mm_set1_ps(1e-3f);
const __m128 kRounding4 = _mm_set1_ps(0.22f);
const __m128 kRimStart4 = _mm_set1_ps(kRimStart);
const __m128 kSheenHalfWidth4 = _mm_set1_ps(kSheenHalfWidth);
const __m128 kSheenAlpha4 = _mm_set1_ps(kSheenAlpha);
const __m128 kRingStart4 = _mm_set1_ps(0.9f);
const Colour kSkinEdge4 = Colour::of(kSkinEdge);
const Colour kSkinDark4 = Colour::of(kSkinDark);
const Colour kSkinRise4 = Colour::step(kSkinDark, kSkinLit);
const Colour kSheen4 = Colour::of(kSheen);
const Colour kSucker4 = Colour::of(kSucker);
const Colour kSuckerRise4 = Colour::step(kSucker, kSuckerRim);

// mix(a, b, t) for constant colours, with rise Colour::step(a, b) worked out
// once.
[[gnu::always_inline]] inline Colour mixOn(const Colour &a, const Colour &rise, __m128 t)
{
    return {_mm_add_ps(a.red, _mm_mul_ps(rise.red, t)),
            _mm_add_ps(a.green, _mm_mul_ps(rise.green, t)),
            _mm_add_ps(a.blue, _mm_mul_ps(rise.blue, t))};
}

// opacity times what four bytes of the wall's cover (0..255) leave of their
// pixels; opacity alone off the cover.
[[gnu::always_inline]] inline __m128 uncovered(__m128 opacity, const uchar *cover)
{
    if (!cover)
        return opacity;
    const __m128 left = _mm_cvtepi32_ps(_mm_sub_epi32(_mm_set1_epi32(255), widenedBytes(cover)));
    return _mm_mul_ps(opacity, _mm_div_ps(left, kLevels));
}

// pixel::over(pixel::premultiplied(colour, coverage), target) for four
// pixels: where coverage is 0 the target stays as it is, and opaque paint
// replaces it.
[[gnu::always_inline]] inline void blend(const Colour &colour, __m128 coverage, QRgb *target)
{
    const __m128 scale = _mm_mul_ps(kLevels, coverage);
    auto level = [&](__m128 c) {
        return _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(scale, unitOrNaN(c)), kHalf));
    };
    const __m128i alpha = _mm_cvttps_epi32(
        _mm_add_ps(_mm_mul_ps(kLevels, unitOrNaN(coverage)), kHalf));
    const __m128i source = _mm_or_si128(
        _mm_or_si128(_mm_slli_epi32(alpha, 24), _mm_slli_epi32(level(colour.red), 16)),
        _mm_or_si128(_mm_slli_epi32(level(colour.green), 8), level(colour.blue)));
    // 255 - alpha in every 16-bit channel of each pixel.
    const __m128i keep = _mm_sub_epi32(_mm_set1_epi32(255), alpha);
    const __m128i keep16 = _mm_unpacklo_epi16(_mm_packs_epi32(keep, keep),
                                              _mm_packs_epi32(keep, keep));
    const __m128i zeroes = _mm_setzero_si128();
    __m128i *targets = reinterpret_cast<__m128i *>(target);
    const __m128i under = _mm_loadu_si128(targets);
    const __m128i kept = _mm_packus_epi16(
        scaledChannels(_mm_unpacklo_epi8(under, zeroes), _mm_unpacklo_epi32(keep16, keep16)),
        scaledChannels(_mm_unpackhi_epi8(under, zeroes), _mm_unpackhi_epi32(keep16, keep16)));
    _mm_storeu_si128(targets, _mm_add_epi32(source, kept));
}

// Whether four bytes of the wall's cover hide their pixels whole.
[[gnu::always_inline]] inline bool hiddenWhole(const uchar *cover)
{
    uint32_t bytes;
    std::memcpy(&bytes, cover, sizeof bytes);
    return bytes == 0xffffffffu;
}

// Calls group(x, values, cover, target) for each four columns from first to
// last, with values (a row of the field, or none), cover (of the wall, or
// none) and target at column x; the last few through copies, so that nothing
// past last is read or written; a value past last reads as kUnreached. Four
// columns the wall hides whole are passed over: nothing drawn there shows.
template <typename Group>
[[gnu::always_inline]] inline void inFours(int first, int last, const float *values,
                                           const uchar *cover, QRgb *target, Group &&group)
{
    int x = first;
    for (; x + kLanes - 1 <= last; x += kLanes)
        if (!(cover && hiddenWhole(cover + x)))
            group(x, values ? values + x : nullptr, cover ? cover + x : nullptr, target + x);
    if (x > last)
        return;
    // Lane by lane rather than by a library copy, which costs more than
    // three pixels are worth.
    const int rest = last - x + 1;
    float valuesLeft[kLanes] = {kUnreached, kUnreached, kUnreached, kUnreached};
    uchar coverLeft[kLanes] = {255, 255, 255, 255};
    QRgb targetLeft[kLanes] = {};
    auto copy = [rest](auto *to, const auto *from) {
        switch (rest) {
        case 3:
            to[2] = from[2];
            [[fallthrough]];
        case 2:
            to[1] = from[1];
            [[fallthrough]];
        default:
            to[0] = from[0];
        }
    };
    if (values)
        copy(valuesLeft, values + x);
    if (cover) {
        copy(coverLeft, cover + x);
        if (hiddenWhole(coverLeft))
            return;
    }
    copy(targetLeft, target + x);
    group(x, values ? valuesLeft : nullptr, cover ? coverLeft : nullptr, targetLeft);
    copy(target + x, targetLeft);
}

// A sucker's cup, an ellipse turned along the arm, pale inside a darker
// ring, drawn four pixels at a time.
struct Cup
{
    float centreX, centreY;
    float outside; // the square of the radius of the circle round it
    __m128 outside4;
    DividingEllipse shape; // half-axes along and across the arm
    __m128 cosTurn, sinTurn;
    __m128 opacity, facing;

    Cup(const QPointF &centre, float radius, float squash, float cosTurnValue, float sinTurnValue,
        float opacityValue, float facingValue)
        : centreX(float(centre.x()))
        , centreY(float(centre.y()))
        , outside((radius + kCupClear) * (radius + kCupClear))
        , outside4(_mm_set1_ps(outside))
        , shape(DividingEllipse::of(radius * squash, radius))
        , cosTurn(_mm_set1_ps(cosTurnValue))
        , sinTurn(_mm_set1_ps(sinTurnValue))
        , opacity(_mm_set1_ps(opacityValue))
        , facing(_mm_set1_ps(facingValue))
    {}

    // The columns first..last of the row fromY below the centre, with the
    // wall's cover (by column, or none).
    void paint(float fromY, int first, int last, const uchar *cover, QRgb *target) const
    {
        const __m128 dy = _mm_set1_ps(fromY);
        const __m128 rowAlong = _mm_mul_ps(dy, sinTurn);
        const __m128 rowAcross = _mm_mul_ps(dy, cosTurn);
        const __m128 rowDistance = _mm_mul_ps(dy, dy);
        const __m128 x0 = _mm_set1_ps(centreX);
        inFours(first, last, nullptr, cover, target,
                [&](int x, const float *, const uchar *covered, QRgb *pixels) {
                    const __m128 dx = centresFrom(x, x0);
                    const __m128 onCircle = _mm_cmpngt_ps(
                        _mm_add_ps(_mm_mul_ps(dx, dx), rowDistance), outside4);
                    const __m128 along = _mm_add_ps(_mm_mul_ps(dx, cosTurn), rowAlong);
                    const __m128 across = _mm_sub_ps(rowAcross, _mm_mul_ps(dx, sinTurn));
                    const __m128 d = shape.distance(along, across);
                    const __m128 coverage = unitOrNaN(_mm_sub_ps(kHalf, d));
                    const __m128 shown = _mm_and_ps(onCircle, _mm_cmpgt_ps(coverage, kZero));
                    // A darker ring round a pale cup reads at a few pixels.
                    const __m128 ring = _mm_and_ps(shown, unitOrNaN(_mm_add_ps(d, kRingStart4)));
                    blend(mixOn(kSucker4, kSuckerRise4, _mm_mul_ps(kHalf, ring)),
                          _mm_and_ps(shown,
                                     _mm_mul_ps(_mm_mul_ps(uncovered(opacity, covered), facing),
                                                coverage)),
                          pixels);
                });
    }
};

// Calls part(first, last, cover) for the columns first..last off and on the
// row's wall cover, cover indexed by column where they lie on it, else null.
template <typename Part>
[[gnu::always_inline]] inline void byCover(const RowUncovered &uncovered, int first, int last,
                                           Part &&part)
{
    const int onFirst = std::max(first, uncovered.first);
    const int onLast = std::min(last, uncovered.last);
    if (onFirst > onLast) {
        part(first, last, nullptr);
        return;
    }
    if (first < onFirst)
        part(first, onFirst - 1, nullptr);
    part(onFirst, onLast, uncovered.cover - uncovered.first);
    if (onLast < last)
        part(onLast + 1, last, nullptr);
}

} // namespace

TentacleDrawing::TentacleDrawing(const BinGeometry &geometry, double devicePixelRatio)
    : m_geometry(geometry)
    , m_ratio(devicePixelRatio)
{
    for (Pass &pass : m_passes) {
        pass.pieces.reserve((kJoints - 1) * kMostPieces);
        pass.suckers.reserve(2 * kJoints);
    }
}

void TentacleDrawing::clear()
{
    for (Pass &pass : m_passes) {
        pass.pieces.clear();
        pass.suckers.clear();
        pass.box = {};
    }
    for (Field &field : m_fields)
        field.ready = false;
    m_opacity = 0;
    m_laidOut = false;
}

void TentacleDrawing::prepare(const TentacleChain &arm, float opacity)
{
    if (!(opacity > 0) || m_geometry.modelScale() <= 0) {
        clear();
        return;
    }
    // Compared bit for bit: the layout of equal numbers of other signs
    // might differ.
    if (m_laidOut && m_opacity == std::min(1.0f, opacity)
        && std::memcmp(&m_joints, &arm.jointPositions(), sizeof m_joints) == 0
        && std::memcmp(&m_normals, &arm.frameNormals(), sizeof m_normals) == 0)
        return;
    clear();
    for (int i = 0; i < kJoints; ++i) {
        const Vec3 &p = arm.jointPositions()[i];
        const Vec3 &n = arm.frameNormals()[i];
        if (!std::isfinite(p.x + p.y + p.z + n.x + n.y + n.z)
            || std::abs(p.x) + std::abs(p.y) + std::abs(p.z) > 1e6f)
            return;
    }
    m_opacity = std::min(1.0f, opacity);
    layOut(arm);
    m_laidOut = true;
    m_joints = arm.jointPositions();
    m_normals = arm.frameNormals();
}

double TentacleDrawing::motion(const TentacleChain::Joints &jointsBefore,
                               const TentacleChain::Joints &normalsBefore,
                               const TentacleChain::Joints &joints,
                               const TentacleChain::Joints &normals) const
{
    const double k = m_geometry.modelScale() * m_ratio;
    const double radius = std::max(double(kRootRadius) * k, double(kThinnestRoot));
    double farthest = 0;
    for (int i = 0; i < kJoints; ++i) {
        const QPointF travel = (m_geometry.project(joints[i]) - m_geometry.project(jointsBefore[i]))
            * m_ratio;
        const Vec3 turn = normals[i] - normalsBefore[i];
        const double moved = length(travel) + radius * double(turn.length());
        if (!std::isfinite(moved))
            return kSuddenMotion;
        farthest = std::max(farthest, moved);
    }
    return farthest;
}

void TentacleDrawing::layOut(const TentacleChain &arm)
{
    const Vec3 light = lightDirection();
    const Vec3 viewer = BinGeometry::towardsViewer();
    const double k = m_geometry.modelScale() * m_ratio;
    const auto &joints = arm.jointPositions();

    std::array<QPointF, kJoints> projected;
    for (int i = 0; i < kJoints; ++i)
        projected[i] = m_geometry.project(joints[i]);
    std::array<QPointF, kJoints> centre;
    std::array<float, kJoints> radius, lit, sheen, facing;
    std::array<QPointF, kJoints> sucker;
    std::array<bool, kJoints> hidden;
    for (int i = 0; i < kJoints; ++i) {
        const Vec3 joint = joints[i];
        const Vec3 normal = arm.frameNormals()[i];
        const float along = float(i) / (kJoints - 1);
        const float r = kRootRadius * (1 - (1 - kTipShare) * along);
        const int before = std::max(i - 1, 0);
        const int after = std::min(i + 1, kJoints - 1);
        centre[i] = projected[i] * m_ratio;
        radius[i] = std::max(float(r * k), kThinnestRoot + (kThinnestTip - kThinnestRoot) * along);
        // The frame normal carries the bank of the arm, so the lit side and
        // the suckers turn with it.
        lit[i] = std::max(0.0f, dot(normal, light));
        const Vec3 tangent = (joints[after] - joints[before]).normalized();
        const Vec3 litSide = (light - tangent * dot(light, tangent)).normalized();
        const QPointF towardsLight = m_geometry.project(joint + litSide * (0.45f * r)) * m_ratio
            - centre[i];
        const QPointF screenTangent = (projected[after] - projected[before]) * m_ratio;
        const double tangentLength = std::max(1e-6, length(screenTangent));
        const QPointF across(-screenTangent.y() / tangentLength, screenTangent.x() / tangentLength);
        sheen[i] = float(std::clamp(QPointF::dotProduct(towardsLight, across)
                                        / std::max(1e-6, double(radius[i])),
                                    -0.8, 0.8));
        const Vec3 belly = normal * -1.0f;
        sucker[i] = m_geometry.project(joint + belly * (0.72f * r)) * m_ratio;
        facing[i] = std::clamp(dot(belly, viewer) * 1.6f - 0.25f, 0.0f, 1.0f);
        hidden[i] = m_geometry.isHidden(joint);
    }

    std::array<PixelBox, 2> boxes;
    boxes.fill({std::numeric_limits<int>::max(), std::numeric_limits<int>::max(),
                std::numeric_limits<int>::min(), std::numeric_limits<int>::min()});
    auto reach = [&](Stretch stretch, const QPointF &a, const QPointF &b, double margin) {
        const PixelBox box{floorToInt(std::min(a.x(), b.x()) - margin),
                           floorToInt(std::min(a.y(), b.y()) - margin),
                           ceilToInt(std::max(a.x(), b.x()) + margin),
                           ceilToInt(std::max(a.y(), b.y()) + margin)};
        PixelBox &all = boxes[stretch];
        all = {std::min(all.left, box.left), std::min(all.top, box.top),
               std::max(all.right, box.right), std::max(all.bottom, box.bottom)};
        return box;
    };

    for (int s = 0; s + 1 < kJoints; ++s) {
        const Stretch stretch = hidden[s] || hidden[s + 1] ? Inside : Outside;
        Pass &pass = m_passes[stretch];
        const QPointF &p0 = centre[std::max(s - 1, 0)];
        const QPointF &p1 = centre[s];
        const QPointF &p2 = centre[s + 1];
        const QPointF &p3 = centre[std::min(s + 2, kJoints - 1)];
        const int pieces = std::clamp(int(std::ceil(length(p2 - p1) / kPieceLength)), 1,
                                      kMostPieces);
        QPointF from = p1;
        for (int j = 0; j < pieces; ++j) {
            const float t0 = float(j) / pieces;
            const float t1 = float(j + 1) / pieces;
            const QPointF to = j + 1 == pieces ? p2 : curvePoint(p0, p1, p2, p3, t1);
            auto at = [&](const std::array<float, kJoints> &v, float t) {
                return v[s] + (v[s + 1] - v[s]) * t;
            };
            const float radiusA = at(radius, t0);
            const float radiusB = at(radius, t1);
            const float litA = at(lit, t0);
            const float sheenA = at(sheen, t0);
            const float dx = float(to.x() - from.x());
            const float dy = float(to.y() - from.y());
            const float lengthSquared = dx * dx + dy * dy;
            const float farthest = std::max(radiusA, radiusB) + kReach;
            pass.pieces.push_back(
                {float(from.x()), float(from.y()), dx, dy,
                 lengthSquared > 1e-12f ? 1 / lengthSquared : 0.0f,
                 std::max(1e-6f, std::sqrt(lengthSquared)), radiusA, radiusB - radiusA, litA,
                 at(lit, t1) - litA, sheenA, at(sheen, t1) - sheenA, (s + t0) / (kJoints - 1) <= 0,
                 (s + t1) / (kJoints - 1) >= 1, reach(stretch, from, to, farthest)});
            from = to;
        }
    }

    // A sucker at every joint but the first two and the tip, and one between
    // each pair of those.
    for (int i = 2; i + 1 < kJoints; ++i) {
        const Stretch stretch = hidden[i - 1] || hidden[i] ? Inside : Outside;
        for (const float half : {0.0f, 0.5f}) {
            if (half > 0 && i + 2 >= kJoints)
                break;
            const int next = i + (half > 0 ? 1 : 0);
            const float face = facing[i] + (facing[next] - facing[i]) * half;
            if (face <= 0)
                continue;
            const QPointF where = sucker[i] + (sucker[next] - sucker[i]) * half;
            const QPointF direction = centre[std::min(i + 1, kJoints - 1)] - centre[i - 1];
            const double directionLength = std::max(1e-6, length(direction));
            const float r = 0.34f * (radius[i] + (radius[next] - radius[i]) * half);
            m_passes[stretch].suckers.push_back(
                {where, r, 0.5f + 0.5f * face, face, float(direction.x() / directionLength),
                 float(direction.y() / directionLength), reach(stretch, where, where, r + 1.0)});
        }
    }
    for (const Stretch stretch : {Inside, Outside}) {
        const PixelBox &box = boxes[stretch];
        if (box.left <= box.right)
            m_passes[stretch].box = toRect(box.left, box.top, box.right, box.bottom);
    }
}

void TentacleDrawing::findNearest(Stretch stretch) const
{
    const Pass &pass = m_passes[stretch];
    Field &field = m_fields[stretch];
    const QRect box = pass.box;
    const size_t stride = fieldStride(box);
    field.rows.assign(size_t(box.height()),
                      {std::numeric_limits<int>::max(), std::numeric_limits<int>::min()});
    for (const Piece &piece : pass.pieces)
        for (int y = piece.box.top; y <= piece.box.bottom; ++y) {
            Span &row = field.rows[size_t(y - box.top())];
            row.first = std::min(row.first, piece.box.left);
            row.last = std::max(row.last, piece.box.right);
        }
    const size_t pixels = stride * size_t(box.height());
    if (field.surface.size() < pixels) {
        field.surface.resize(pixels);
        field.piece.resize(pixels);
    }
    // Only what the pieces reach is ever read.
    for (size_t r = 0; r < field.rows.size(); ++r) {
        const Span &row = field.rows[r];
        if (row.first <= row.last)
            std::fill_n(field.surface.data() + r * stride + size_t(row.first - box.left()),
                        row.last - row.first + 1, kUnreached);
    }

    for (size_t index = 0; index < pass.pieces.size(); ++index)
        stampPiece(field, stride, box, pass.pieces[index], int(index));
    field.ready = true;
}

// Four columns at a time, from the box's left edge on: up to three columns
// past its right edge are stamped too, into the room each row of the field
// keeps for them; a pixel out of the box lies out of the piece's reach, so
// what is stamped there is never drawn.
void TentacleDrawing::stampPiece(Field &field, size_t stride, const QRect &box, const Piece &piece,
                                 int index)
{
    const int count = piece.box.right - piece.box.left + 1;
    const size_t groups = size_t(count + kLanes - 1) / kLanes;
    // What depends on the column alone, once for all rows.
    if (field.columnFromX.size() < groups * kLanes) {
        field.columnFromX.resize(groups * kLanes);
        field.columnDot.resize(groups * kLanes);
    }
    for (size_t i = 0; i < groups * kLanes; ++i) {
        const float fromX = float(piece.box.left + int(i)) + 0.5f - piece.ax;
        field.columnFromX[i] = fromX;
        field.columnDot[i] = fromX * piece.dx;
    }
    const __m128 dx = _mm_set1_ps(piece.dx);
    const __m128 dy = _mm_set1_ps(piece.dy);
    const __m128 alongScale = _mm_set1_ps(piece.alongScale);
    const __m128 radiusA = _mm_set1_ps(piece.radiusA);
    const __m128 radiusRise = _mm_set1_ps(piece.radiusRise);
    const __m128i owner = _mm_set1_epi32(index);
    for (int y = piece.box.top; y <= piece.box.bottom; ++y) {
        const size_t start = size_t(y - box.top()) * stride + size_t(piece.box.left - box.left());
        float *surface = field.surface.data() + start;
        int *owners = field.piece.data() + start;
        const float fromYValue = float(y) + 0.5f - piece.ay;
        const __m128 fromY = _mm_set1_ps(fromYValue);
        const __m128 rowDot = _mm_set1_ps(fromYValue * piece.dy);
        for (size_t i = 0; i < groups * kLanes; i += kLanes) {
            const __m128 fromX = _mm_loadu_ps(field.columnFromX.data() + i);
            const __m128 dot = _mm_loadu_ps(field.columnDot.data() + i);
            // Where along the piece the pixel lies nearest.
            const __m128 h = unitOrNaN(_mm_mul_ps(_mm_add_ps(dot, rowDot), alongScale));
            const __m128 ex = _mm_sub_ps(fromX, _mm_mul_ps(h, dx));
            const __m128 ey = _mm_sub_ps(fromY, _mm_mul_ps(h, dy));
            const __m128 distance = _mm_sub_ps(
                _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(ex, ex), _mm_mul_ps(ey, ey))),
                _mm_add_ps(radiusA, _mm_mul_ps(radiusRise, h)));
            const __m128 stamped = _mm_loadu_ps(surface + i);
            const __m128 nearer = _mm_cmplt_ps(distance, stamped);
            // MINPS keeps what was stamped unless the piece is nearer.
            _mm_storeu_ps(surface + i, _mm_min_ps(distance, stamped));
            const __m128i nearerMask = _mm_castps_si128(nearer);
            __m128i *ownerGroup = reinterpret_cast<__m128i *>(owners + i);
            _mm_storeu_si128(
                ownerGroup,
                _mm_or_si128(_mm_and_si128(nearerMask, owner),
                             _mm_andnot_si128(nearerMask, _mm_loadu_si128(ownerGroup))));
        }
    }
}

void TentacleDrawing::paintPass(const PixelCanvas &canvas, Stretch stretch,
                                const PlacedImage *wallCover) const
{
    const Pass &pass = m_passes[stretch];
    const QRect area = canvas.clip & pass.box;
    if (area.isEmpty() || m_opacity <= 0)
        return;
    if (!m_fields[stretch].ready)
        findNearest(stretch);
    paintTube(canvas, pass, area, wallCover);
    paintSuckers(canvas, pass, area, wallCover);
}

void TentacleDrawing::paintTube(const PixelCanvas &canvas, const Pass &pass, const QRect &area,
                                const PlacedImage *wallCover) const
{
    const QRect box = pass.box;
    const Field &field = m_fields[&pass - m_passes.data()];
    const size_t stride = fieldStride(box);
    const CoverRows coverRows(wallCover);
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const Span &span = field.rows[size_t(y - box.top())];
        const int first = std::max(span.first, area.left());
        const int last = std::min(span.last, area.right());
        if (first > last)
            continue;
        // Indexed by the canvas's columns.
        const size_t rowStart = size_t(y - box.top()) * stride;
        const float *surface = field.surface.data() + rowStart - box.left();
        const int *owner = field.piece.data() + rowStart - box.left();
        const RowUncovered uncovered = coverRows.at(y);
        TubeRow row{canvas.row(y), surface, float(y) + 0.5f, m_opacity};
        // Where the tube shows, runs of pixels of one piece, and of those
        // the parts on and off the wall's cover.
        for (int x = first; x <= last;) {
            if (surface[x] >= kClearOff) {
                ++x;
                continue;
            }
            const int index = owner[x];
            int end = x;
            while (end < last && surface[end + 1] < kClearOff && owner[end + 1] == index)
                ++end;
            const Piece &piece = pass.pieces[size_t(index)];
            byCover(uncovered, x, end, [&](int partFirst, int partLast, const uchar *cover) {
                if (piece.startsArm || piece.endsArm)
                    shadePixels<true>(row, piece, partFirst, partLast, cover);
                else
                    shadePixels<false>(row, piece, partFirst, partLast, cover);
            });
            x = end + 1;
        }
    }
}

// Every pixel of the run worked out alike, four at a time.
template <bool RoundEnds>
void TentacleDrawing::shadePixels(const TubeRow &row, const Piece &piece, int first, int last,
                                  const uchar *cover)
{
    const __m128 ax = _mm_set1_ps(piece.ax);
    const __m128 dx = _mm_set1_ps(piece.dx);
    const __m128 dy = _mm_set1_ps(piece.dy);
    const __m128 fromY = _mm_set1_ps(row.py - piece.ay);
    const __m128 rowAlong = _mm_mul_ps(fromY, dy);
    const __m128 rowAcross = _mm_mul_ps(dx, fromY);
    const __m128 alongScale = _mm_set1_ps(piece.alongScale);
    const __m128 sideLength = _mm_set1_ps(piece.sideLength);
    const __m128 radiusA = _mm_set1_ps(piece.radiusA);
    const __m128 radiusRise = _mm_set1_ps(piece.radiusRise);
    const __m128 litA = _mm_set1_ps(piece.litA);
    const __m128 litRise = _mm_set1_ps(piece.litRise);
    const __m128 sheenA = _mm_set1_ps(piece.sheenA);
    const __m128 sheenRise = _mm_set1_ps(piece.sheenRise);
    const __m128 opacity = _mm_set1_ps(row.opacity);
    const __m128 all = _mm_castsi128_ps(_mm_set1_epi32(-1));
    const __m128 endsArm = piece.endsArm ? all : kZero;
    const __m128 startsArm = piece.startsArm ? all : kZero;

    inFours(first, last, row.surface, cover, row.target,
            [&](int x, const float *surface, const uchar *covered, QRgb *target) {
                const __m128 tube = unitOrNaN(_mm_sub_ps(kClearOff4, _mm_loadu_ps(surface)));
                const __m128 alpha = uncovered(opacity, covered);
                // The nearest piece's point, as it was found.
                const __m128 fromX = centresFrom(x, ax);
                const __m128 h = unitOrNaN(
                    _mm_mul_ps(_mm_add_ps(_mm_mul_ps(fromX, dx), rowAlong), alongScale));
                const __m128 radius = _mm_add_ps(radiusA, _mm_mul_ps(radiusRise, h));
                // Across the tube square to its axis, so that where one piece's
                // round end lies inside the next no outline shows.
                __m128 across = _mm_div_ps(_mm_sub_ps(rowAcross, _mm_mul_ps(dy, fromX)),
                                           sideLength);
                if constexpr (RoundEnds) {
                    const __m128 ex = _mm_sub_ps(fromX, _mm_mul_ps(h, dx));
                    const __m128 ey = _mm_sub_ps(fromY, _mm_mul_ps(h, dy));
                    const __m128 distance = _mm_sqrt_ps(
                        _mm_add_ps(_mm_mul_ps(ex, ex), _mm_mul_ps(ey, ey)));
                    const __m128 capped = _mm_or_ps(_mm_and_ps(_mm_cmpge_ps(h, kOne), endsArm),
                                                    _mm_and_ps(_mm_cmple_ps(h, kZero), startsArm));
                    const __m128 signedDistance = select(_mm_cmpge_ps(across, kZero), distance,
                                                         _mm_sub_ps(kZero, distance));
                    across = select(capped, signedDistance, across);
                }
                across = _mm_div_ps(across, _mm_max_ps(radius, kThinnest4));
                const __m128 lit = _mm_add_ps(litA, _mm_mul_ps(litRise, h));
                const __m128 sheenAt = _mm_add_ps(sheenA, _mm_mul_ps(sheenRise, h));

                // Lit skin, rounder for a little shade towards the rim, inside a
                // dark outline; a sheen runs along the lit side. A mix by nothing
                // changes nothing.
                const __m128 a = magnitude(across);
                Colour colour = mixOn(kSkinDark4, kSkinRise4, lit);
                const __m128 round = _mm_sub_ps(kOne, _mm_mul_ps(_mm_mul_ps(kRounding4, a), a));
                colour = {_mm_mul_ps(colour.red, round), _mm_mul_ps(colour.green, round),
                          _mm_mul_ps(colour.blue, round)};
                const __m128 rim = unitOrNaN(
                    _mm_add_ps(_mm_mul_ps(_mm_sub_ps(a, kRimStart4), radius), kHalf));
                colour = mix(colour, kSkinEdge4, rim);
                const __m128 offSheen = magnitude(_mm_sub_ps(across, sheenAt));
                const __m128 sheen = unitOrNaN(
                    _mm_add_ps(_mm_mul_ps(_mm_sub_ps(kSheenHalfWidth4, offSheen), radius), kHalf));
                colour = mix(colour, kSheen4, _mm_mul_ps(kSheenAlpha4, sheen));
                blend(colour, _mm_mul_ps(alpha, tube), target);
            });
}

void TentacleDrawing::paintSuckers(const PixelCanvas &canvas, const Pass &pass, const QRect &area,
                                   const PlacedImage *wallCover) const
{
    const CoverRows coverRows(wallCover);
    for (const Sucker &sucker : pass.suckers) {
        const int left = std::max(area.left(), sucker.box.left);
        const int top = std::max(area.top(), sucker.box.top);
        const int right = std::min(area.right(), sucker.box.right);
        const int bottom = std::min(area.bottom(), sucker.box.bottom);
        if (left > right || top > bottom)
            continue;
        const Cup cup(sucker.centre, sucker.radius, sucker.squash, sucker.cosTurn, sucker.sinTurn,
                      m_opacity, sucker.facing);
        for (int y = top; y <= bottom; ++y) {
            // Off the circle round the cup is off the cup: a row the circle
            // misses is skipped, and of the rest only the columns near its
            // chord are tried.
            const float fromY = float(y) + 0.5f - cup.centreY;
            if (fromY * fromY > cup.outside)
                continue;
            const float halfChord = std::sqrt(cup.outside - fromY * fromY);
            const int first = std::max(left,
                                       ceilToInt(cup.centreX - 0.5f - halfChord - kChordSlack));
            const int last = std::min(right,
                                      floorToInt(cup.centreX - 0.5f + halfChord + kChordSlack));
            QRgb *target = canvas.row(y);
            byCover(coverRows.at(y), first, last,
                    [&](int partFirst, int partLast, const uchar *cover) {
                        cup.paint(fromY, partFirst, partLast, cover, target);
                    });
        }
    }
}

void TentacleDrawing::paintBehindWall(const PixelCanvas &canvas, const PlacedImage &wallCover) const
{
    if (wallCover.image.isNull())
        return;
    paintPass(canvas, Inside, &wallCover);
}

void TentacleDrawing::paintInFront(const PixelCanvas &canvas) const
{
    paintPass(canvas, Outside, nullptr);
}
