// SPDX-License-Identifier: GPL-3.0-or-later
#include "tentacle_drawing.h"

#include <bin_geometry.h>
#include <tentacle_chain.h>

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int kJoints = TentacleChain::kJoints;
// Radius of the arm at its root, in model units, and the share left at the tip.
constexpr float kRootRadius = 24.0f;
constexpr float kTipShare = 0.18f;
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

Rgb mix(const Rgb &a, const Rgb &b, float t)
{
    return {a.red + (b.red - a.red) * t, a.green + (b.green - a.green) * t,
            a.blue + (b.blue - a.blue) * t};
}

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

    float at(int x) const
    {
        return x >= first && x <= last ? (255 - cover[x - first]) / 255.0f : 1.0f;
    }
};

[[gnu::always_inline]] inline RowUncovered uncoveredRow(const PlacedImage *wallCover, int y)
{
    if (!wallCover)
        return {};
    const QRect rect = wallCover->rect();
    if (y < rect.top() || y > rect.bottom())
        return {};
    return {wallCover->image.constScanLine(y - rect.top()), rect.left(), rect.right()};
}

// std::clamp(v, 0, 1) by value, written as the minimum and maximum that
// SSE computes (MINPS(a, b) is a < b ? a : b), so that each is one
// instruction across four pixels; not a number stays not a number.
float toUnit(float v)
{
    const float atMostOne = 1.0f < v ? 1.0f : v;
    return 0.0f > atMostOne ? 0.0f : atMostOne;
}

// Farther than any pixel a piece reaches from its surface.
constexpr float kUnreached = 1e9f;
// Pixels of the field worked out at once, as many as an SSE2 register holds.
constexpr int kLanes = 4;

// Pixels per row of the field of a pass's box: room for the box's row and
// the columns that the last group of a row may stamp past it.
size_t fieldStride(const QRect &box)
{
    return size_t(box.width() + kLanes - 1);
}

// Called at every pixel of the arm: inlined, as for the flies. Opaque paint
// replaces the target outright, which is what blending it would give.
[[gnu::always_inline]] inline QRgb put(QRgb target, const Rgb &colour, float alpha)
{
    if (alpha <= 0)
        return target;
    const QRgb source = pixel::premultiplied(colour.red, colour.green, colour.blue, alpha);
    return qAlpha(source) == 255 ? source : pixel::over(source, target);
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
}

void TentacleDrawing::prepare(const TentacleChain &arm, float opacity)
{
    clear();
    if (!(opacity > 0) || m_geometry.modelScale() <= 0)
        return;
    for (int i = 0; i < kJoints; ++i) {
        const Vec3 &p = arm.jointPositions()[i];
        const Vec3 &n = arm.frameNormals()[i];
        if (!std::isfinite(p.x + p.y + p.z + n.x + n.y + n.z)
            || std::abs(p.x) + std::abs(p.y) + std::abs(p.z) > 1e6f)
            return;
    }
    m_opacity = std::min(1.0f, opacity);
    layOut(arm);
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
        radius[i] = float(r * k);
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
            pass.pieces.push_back({float(from.x()),
                                   float(from.y()),
                                   dx,
                                   dy,
                                   lengthSquared > 1e-12f ? 1 / lengthSquared : 0.0f,
                                   std::max(1e-6f, std::sqrt(lengthSquared)),
                                   radiusA,
                                   radiusB - radiusA,
                                   litA,
                                   at(lit, t1) - litA,
                                   sheenA,
                                   at(sheen, t1) - sheenA,
                                   (s + t0) / (kJoints - 1) <= 0,
                                   (s + t1) / (kJoints - 1) >= 1,
                                   reach(stretch, from, to, farthest)});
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
            m_passes[stretch].suckers.push_back({where, r, 0.5f + 0.5f * face, face,
                                                 float(direction.x() / directionLength),
                                                 float(direction.y() / directionLength)});
            reach(stretch, where, where, r + 1.0);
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
void TentacleDrawing::stampPiece(Field &field, size_t stride, const QRect &box,
                                 const Piece &piece, int index)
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
    const __m128 zero = _mm_setzero_ps();
    const __m128 one = _mm_set1_ps(1.0f);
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
            // toUnit of where along the piece the pixel lies nearest.
            const __m128 h = _mm_max_ps(
                zero, _mm_min_ps(one, _mm_mul_ps(_mm_add_ps(dot, rowDot), alongScale)));
            const __m128 ex = _mm_sub_ps(fromX, _mm_mul_ps(h, dx));
            const __m128 ey = _mm_sub_ps(fromY, _mm_mul_ps(h, dy));
            const __m128 distance = _mm_sub_ps(
                _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(ex, ex), _mm_mul_ps(ey, ey))),
                _mm_add_ps(radiusA, _mm_mul_ps(radiusRise, h)));
            const __m128 stamped = _mm_loadu_ps(surface + i);
            const __m128 nearer = _mm_cmplt_ps(distance, stamped);
            _mm_storeu_ps(surface + i, _mm_or_ps(_mm_and_ps(nearer, distance),
                                                 _mm_andnot_ps(nearer, stamped)));
            const __m128i nearerMask = _mm_castps_si128(nearer);
            __m128i *ownerGroup = reinterpret_cast<__m128i *>(owners + i);
            _mm_storeu_si128(ownerGroup,
                             _mm_or_si128(_mm_and_si128(nearerMask, owner),
                                          _mm_andnot_si128(nearerMask,
                                                           _mm_loadu_si128(ownerGroup))));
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
    const size_t width = fieldStride(box);
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const Span &span = field.rows[size_t(y - box.top())];
        const int first = std::max(span.first, area.left());
        const int last = std::min(span.last, area.right());
        if (first > last)
            continue;
        const size_t rowStart = size_t(y - box.top()) * width;
        const float *surface = field.surface.data() + rowStart;
        const int *owner = field.piece.data() + rowStart;
        const RowUncovered uncovered = uncoveredRow(wallCover, y);
        QRgb *target = canvas.row(y);
        const float py = float(y) + 0.5f;
        for (int x = first; x <= last; ++x) {
            const float tube = toUnit(kClearOff - surface[x - box.left()]);
            if (tube <= 0)
                continue;
            const float alpha = m_opacity * uncovered.at(x);
            if (alpha <= 0)
                continue;
            // The nearest piece's point, as it was found.
            const Piece &piece = pass.pieces[size_t(owner[x - box.left()])];
            const float fromX = float(x) + 0.5f - piece.ax;
            const float fromY = py - piece.ay;
            const float h = toUnit((fromX * piece.dx + fromY * piece.dy) * piece.alongScale);
            const float radius = piece.radiusA + piece.radiusRise * h;
            // Across the tube square to its axis, so that where one piece's
            // round end lies inside the next no outline shows.
            float across = (piece.dx * fromY - piece.dy * fromX) / piece.sideLength;
            if ((h >= 1 && piece.endsArm) || (h <= 0 && piece.startsArm)) {
                const float ex = fromX - h * piece.dx;
                const float ey = fromY - h * piece.dy;
                const float distance = std::sqrt(ex * ex + ey * ey);
                across = across >= 0 ? distance : -distance;
            }
            across /= std::max(radius, 1e-3f);
            const float lit = piece.litA + piece.litRise * h;
            const float sheenAt = piece.sheenA + piece.sheenRise * h;

            // Lit skin, rounder for a little shade towards the rim, inside a
            // dark outline; a sheen runs along the lit side. A mix by nothing
            // is left out: it changes nothing.
            const float a = std::abs(across);
            const Rgb skin = mix(kSkinDark, kSkinLit, lit);
            const float round = 1 - 0.22f * a * a;
            Rgb colour{skin.red * round, skin.green * round, skin.blue * round};
            const float rim = toUnit((a - kRimStart) * radius + 0.5f);
            if (rim > 0)
                colour = mix(colour, kSkinEdge, rim);
            const float sheen = toUnit((kSheenHalfWidth - std::abs(across - sheenAt)) * radius
                                       + 0.5f);
            if (sheen > 0)
                colour = mix(colour, kSheen, kSheenAlpha * sheen);
            target[x] = put(target[x], colour, alpha * tube);
        }
    }
}

void TentacleDrawing::paintSuckers(const PixelCanvas &canvas, const Pass &pass, const QRect &area,
                                   const PlacedImage *wallCover) const
{
    for (const Sucker &sucker : pass.suckers) {
        const double reach = sucker.radius + 1.0;
        const int left = std::max(area.left(), floorToInt(sucker.centre.x() - reach));
        const int top = std::max(area.top(), floorToInt(sucker.centre.y() - reach));
        const int right = std::min(area.right(), ceilToInt(sucker.centre.x() + reach));
        const int bottom = std::min(area.bottom(), ceilToInt(sucker.centre.y() + reach));
        const float outside = (sucker.radius + kCupClear) * (sucker.radius + kCupClear);
        for (int y = top; y <= bottom; ++y) {
            QRgb *target = canvas.row(y);
            const RowUncovered uncovered = uncoveredRow(wallCover, y);
            const float dy = float(y) + 0.5f - float(sucker.centre.y());
            for (int x = left; x <= right; ++x) {
                const float dx = float(x) + 0.5f - float(sucker.centre.x());
                // Off the circle round the cup is off the cup.
                if (dx * dx + dy * dy > outside)
                    continue;
                const float along = dx * sucker.cosTurn + dy * sucker.sinTurn;
                const float across = -dx * sucker.sinTurn + dy * sucker.cosTurn;
                const float d = pixel::ellipseDistance(along, across, sucker.radius * sucker.squash,
                                                       sucker.radius);
                const float cover = toUnit(0.5f - d);
                if (cover <= 0)
                    continue;
                // A darker ring round a pale cup reads at a few pixels.
                const float ring = toUnit(d + 0.9f);
                const float alpha = m_opacity * uncovered.at(x) * sucker.facing * cover;
                target[x] = put(target[x], mix(kSucker, kSuckerRim, 0.5f * ring), alpha);
            }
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
