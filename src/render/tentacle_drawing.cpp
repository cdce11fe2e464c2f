// SPDX-License-Identifier: GPL-3.0-or-later
#include "tentacle_drawing.h"

#include <bin_geometry.h>
#include <tentacle_chain.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kJoints = TentacleChain::kJoints;
// Radius of the arm at its root, in model units, and the share left at the tip.
constexpr float kRootRadius = 24.0f;
constexpr float kTipShare = 0.18f;
// The tube's rim, the darker outline, starts this share of the radius out.
constexpr float kRimStart = 0.7f;
// Half the width of the sheen, as a share of the radius.
constexpr float kSheenHalfWidth = 0.2f;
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

QRect boxAround(const QPointF &a, const QPointF &b, double reach)
{
    return QRect(QPoint(int(std::floor(std::min(a.x(), b.x()) - reach)),
                        int(std::floor(std::min(a.y(), b.y()) - reach))),
                 QPoint(int(std::ceil(std::max(a.x(), b.x()) + reach)),
                        int(std::ceil(std::max(a.y(), b.y()) + reach))));
}

// Called at every pixel of the arm: inlined, as for the flies.
[[gnu::always_inline]] inline QRgb put(QRgb target, const Rgb &colour, float alpha)
{
    if (alpha <= 0)
        return target;
    return pixel::over(pixel::premultiplied(colour.red, colour.green, colour.blue, alpha), target);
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
    m_nearestReady = {};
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

    std::array<QPointF, kJoints> centre;
    std::array<float, kJoints> radius, lit, sheen, facing;
    std::array<QPointF, kJoints> sucker;
    std::array<bool, kJoints> hidden;
    for (int i = 0; i < kJoints; ++i) {
        const Vec3 joint = joints[i];
        const Vec3 normal = arm.frameNormals()[i];
        const float along = float(i) / (kJoints - 1);
        const float r = kRootRadius * (1 - (1 - kTipShare) * along);
        centre[i] = m_geometry.project(joint) * m_ratio;
        radius[i] = float(r * k);
        // The frame normal carries the bank of the arm, so the lit side and
        // the suckers turn with it.
        lit[i] = std::max(0.0f, dot(normal, light));
        const Vec3 tangent = (joints[std::min(i + 1, kJoints - 1)] - joints[std::max(i - 1, 0)])
                                 .normalized();
        const Vec3 litSide = (light - tangent * dot(light, tangent)).normalized();
        const QPointF towardsLight = m_geometry.project(joint + litSide * (0.45f * r)) * m_ratio
            - centre[i];
        const QPointF screenTangent = (m_geometry.project(joints[std::min(i + 1, kJoints - 1)])
                                       - m_geometry.project(joints[std::max(i - 1, 0)]))
            * m_ratio;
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

    for (int s = 0; s + 1 < kJoints; ++s) {
        Pass &pass = m_passes[hidden[s] || hidden[s + 1] ? Inside : Outside];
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
            const Piece piece{from,
                              to,
                              at(radius, t0),
                              at(radius, t1),
                              (s + t0) / (kJoints - 1),
                              (s + t1) / (kJoints - 1),
                              at(lit, t0),
                              at(lit, t1),
                              at(sheen, t0),
                              at(sheen, t1)};
            pass.pieces.push_back(piece);
            pass.box |= boxAround(from, to, std::max(piece.radiusA, piece.radiusB) + 1.0);
            from = to;
        }
    }

    // A sucker at every joint but the first two and the tip, and one between
    // each pair of those.
    for (int i = 2; i + 1 < kJoints; ++i) {
        Pass &pass = m_passes[hidden[i - 1] || hidden[i] ? Inside : Outside];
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
            pass.suckers.push_back({where, r, 0.5f + 0.5f * face, face,
                                    float(direction.x() / directionLength),
                                    float(direction.y() / directionLength)});
            pass.box |= boxAround(where, where, r + 1.0);
        }
    }
}

void TentacleDrawing::findNearest(Stretch stretch) const
{
    const Pass &pass = m_passes[stretch];
    std::vector<Nearest> &nearest = m_nearest[stretch];
    const QRect box = pass.box;
    nearest.assign(size_t(box.width()) * size_t(box.height()), Nearest{1e9f, 0, 0, 0, 0, 1});
    for (const Piece &piece : pass.pieces) {
        const QRect area = boxAround(piece.a, piece.b, std::max(piece.radiusA, piece.radiusB) + 1.0)
            & box;
        const float ax = float(piece.a.x());
        const float ay = float(piece.a.y());
        const float dx = float(piece.b.x() - piece.a.x());
        const float dy = float(piece.b.y() - piece.a.y());
        const float lengthSquared = dx * dx + dy * dy;
        const float sideLength = std::max(1e-6f, std::sqrt(lengthSquared));
        const float alongScale = lengthSquared > 1e-12f ? 1 / lengthSquared : 0.0f;
        // Pixels more than a pixel off the surface are clear whichever piece
        // is nearest.
        const float farthest = std::max(piece.radiusA, piece.radiusB) + 1;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            Nearest *row = nearest.data() + size_t(y - box.top()) * size_t(box.width())
                - box.left();
            const float py = float(y) + 0.5f;
            for (int x = area.left(); x <= area.right(); ++x) {
                const float px = float(x) + 0.5f;
                const float h = std::clamp(((px - ax) * dx + (py - ay) * dy) * alongScale, 0.0f,
                                           1.0f);
                const float ex = px - ax - h * dx;
                const float ey = py - ay - h * dy;
                const float distanceSquared = ex * ex + ey * ey;
                if (distanceSquared > farthest * farthest)
                    continue;
                const float distance = std::sqrt(distanceSquared);
                const float radius = piece.radiusA + (piece.radiusB - piece.radiusA) * h;
                const float surface = distance - radius;
                Nearest &n = row[x];
                if (surface >= n.distance)
                    continue;
                // Across the tube square to its axis, so that where one
                // piece's round end lies inside the next no outline shows;
                // only the arm's own ends are outlined round.
                const float cross = (dx * (py - ay) - dy * (px - ax)) / sideLength;
                const bool armEnd = (h >= 1 && piece.alongB >= 1) || (h <= 0 && piece.alongA <= 0);
                const float across = armEnd ? (cross >= 0 ? distance : -distance) : cross;
                n = {surface,
                     across / std::max(radius, 1e-3f),
                     piece.alongA + (piece.alongB - piece.alongA) * h,
                     piece.litA + (piece.litB - piece.litA) * h,
                     piece.sheenA + (piece.sheenB - piece.sheenA) * h,
                     radius};
            }
        }
    }
    m_nearestReady[stretch] = true;
}

template <class Keep>
void TentacleDrawing::paintPass(const PixelCanvas &canvas, Stretch stretch, Keep keep) const
{
    const Pass &pass = m_passes[stretch];
    const QRect area = canvas.clip & pass.box;
    if (area.isEmpty() || m_opacity <= 0)
        return;
    if (!m_nearestReady[stretch])
        findNearest(stretch);
    const QRect box = pass.box;
    const std::vector<Nearest> &nearest = m_nearest[stretch];
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const Nearest *row = nearest.data() + size_t(y - box.top()) * size_t(box.width())
            - box.left();
        QRgb *target = canvas.row(y);
        for (int x = area.left(); x <= area.right(); ++x) {
            const Nearest &n = row[x];
            const float tube = std::clamp(0.5f - n.distance, 0.0f, 1.0f);
            if (tube <= 0)
                continue;
            const float alpha = m_opacity * keep(x, y);
            if (alpha <= 0)
                continue;
            // Lit skin, rounder for a little shade towards the rim, inside a
            // dark outline; a sheen runs along the lit side.
            const float a = std::abs(n.across);
            const Rgb skin = mix(kSkinDark, kSkinLit, n.lit);
            const float round = 1 - 0.22f * a * a;
            const Rgb body{skin.red * round, skin.green * round, skin.blue * round};
            const float rim = std::clamp((a - kRimStart) * n.radius + 0.5f, 0.0f, 1.0f);
            const float sheen = std::clamp(
                (kSheenHalfWidth - std::abs(n.across - n.sheen)) * n.radius + 0.5f, 0.0f, 1.0f);
            const Rgb colour = mix(mix(body, kSkinEdge, rim), kSheen, kSheenAlpha * sheen);
            target[x] = put(target[x], colour, alpha * tube);
        }
    }
    for (const Sucker &sucker : pass.suckers) {
        const QRect suckerArea = area
            & boxAround(sucker.centre, sucker.centre, sucker.radius + 1.0);
        for (int y = suckerArea.top(); y <= suckerArea.bottom(); ++y) {
            QRgb *target = canvas.row(y);
            const float dy = float(y) + 0.5f - float(sucker.centre.y());
            for (int x = suckerArea.left(); x <= suckerArea.right(); ++x) {
                const float dx = float(x) + 0.5f - float(sucker.centre.x());
                const float along = dx * sucker.cosTurn + dy * sucker.sinTurn;
                const float across = -dx * sucker.sinTurn + dy * sucker.cosTurn;
                const float d = pixel::ellipseDistance(along, across, sucker.radius * sucker.squash,
                                                       sucker.radius);
                const float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
                if (cover <= 0)
                    continue;
                // A darker ring round a pale cup reads at a few pixels.
                const float ring = std::clamp(d + 0.9f, 0.0f, 1.0f);
                const float alpha = m_opacity * keep(x, y) * sucker.facing * cover;
                target[x] = put(target[x], mix(kSucker, kSuckerRim, 0.5f * ring), alpha);
            }
        }
    }
}

void TentacleDrawing::paintBehindWall(const PixelCanvas &canvas, const PlacedImage &wallCover) const
{
    if (wallCover.image.isNull())
        return;
    const QRect coverRect = wallCover.rect();
    paintPass(canvas, Inside, [&](int x, int y) {
        if (!coverRect.contains(x, y))
            return 1.0f;
        const uchar cover = wallCover.image.constScanLine(y
                                                          - coverRect.top())[x - coverRect.left()];
        return (255 - cover) / 255.0f;
    });
}

void TentacleDrawing::paintInFront(const PixelCanvas &canvas) const
{
    paintPass(canvas, Outside, [](int, int) { return 1.0f; });
}
