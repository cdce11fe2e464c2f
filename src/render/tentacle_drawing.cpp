#include "tentacle_drawing.h"

#include <bin_geometry.h>

#include <tentacle_chain.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kJoints = TentacleChain::kJoints;
// Radius of the arm at its root, in model units, and the share left at the tip.
constexpr float kRootRadius = 24.0f;
constexpr float kTipShare = 0.18f;

const QColor kSkinEdge(62, 18, 72);
const QColor kSkinDark(128, 46, 142);
const QColor kSkinLit(222, 128, 226);
const QColor kSucker(252, 206, 220);
const QColor kSheen(255, 220, 255, 110);

QColor mix(const QColor &a, const QColor &b, float t)
{
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t);
}

Vec3 lightDirection()
{
    return Vec3{-0.45f, 0.7f, 0.55f}.normalized();
}

} // namespace

struct TentacleDrawing::Pose
{
    std::array<QPointF, kJoints> centre;
    std::array<double, kJoints> radius;  // pixels
    std::array<QColor, kJoints> skin;
    std::array<QPointF, kJoints> highlight; // on the side the light falls on
    std::array<QPointF, kJoints> sucker;
    std::array<float, kJoints> suckerFacing; // 0 when the sucker side faces away
    std::array<bool, kJoints> hidden;
};

TentacleDrawing::TentacleDrawing(const BinGeometry &geometry, const QSize &frameSize)
    : m_geometry(geometry)
    , m_frameSize(frameSize)
    , m_wallCut(frameSize, QImage::Format_Alpha8)
    , m_wallBox(geometry.occluder().boundingRect().toAlignedRect() & QRect(QPoint(), frameSize))
{
    if (m_wallCut.isNull())
        return;
    m_wallCut.fill(0);
    QPainter painter(&m_wallCut);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(geometry.occluder(), Qt::black);
}

TentacleDrawing::Pose TentacleDrawing::pose(const TentacleChain &arm) const
{
    const Vec3 light = lightDirection();
    const Vec3 viewer = m_geometry.towardsViewer();
    const double k = m_geometry.modelScale();
    Pose pose;
    for (int i = 0; i < kJoints; ++i) {
        const Vec3 joint = arm.jointPositions()[i];
        const Vec3 normal = arm.frameNormals()[i];
        const float along = float(i) / (kJoints - 1);
        const float radius = kRootRadius * (1 - (1 - kTipShare) * along);
        pose.centre[i] = m_geometry.project(joint);
        pose.radius[i] = radius * k;
        // The frame normal carries the bank of the arm, so the lit side and
        // the suckers turn with it.
        const float lit = std::max(0.0f, dot(normal, light));
        pose.skin[i] = mix(kSkinDark, kSkinLit, lit);
        const Vec3 tangent = (arm.jointPositions()[std::min(i + 1, kJoints - 1)] - arm.jointPositions()[std::max(i - 1, 0)]).normalized();
        const Vec3 litSide = (light - tangent * dot(light, tangent)).normalized();
        pose.highlight[i] = m_geometry.project(joint + litSide * (0.45f * radius));
        const Vec3 belly = normal * -1.0f;
        pose.sucker[i] = m_geometry.project(joint + belly * (0.72f * radius));
        pose.suckerFacing[i] = std::clamp(dot(belly, viewer) * 1.6f - 0.25f, 0.0f, 1.0f);
        pose.hidden[i] = m_geometry.isHidden(joint);
    }
    return pose;
}

void TentacleDrawing::paintSegments(QPainter &painter, const Pose &pose, Stretch stretch) const
{
    // A segment with either end inside lies behind the wall; the round ends
    // of the segments outside cover the joints where the two meet.
    auto drawn = [&](int segment) {
        const bool outside = !pose.hidden[segment] && !pose.hidden[segment + 1];
        return outside == (stretch == Stretch::Outside);
    };
    auto strokeAll = [&](const std::array<QPointF, kJoints> &along, double widthShare, auto colourOf) {
        for (int s = 0; s + 1 < kJoints; ++s) {
            if (!drawn(s))
                continue;
            const double width = widthShare * (pose.radius[s] + pose.radius[s + 1]);
            painter.setPen(QPen(colourOf(s), width, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(along[s], along[s + 1]);
        }
    };
    strokeAll(pose.centre, 1.0, [](int) { return kSkinEdge; });
    strokeAll(pose.centre, 0.7, [&](int s) { return mix(pose.skin[s], pose.skin[s + 1], 0.5f); });
    strokeAll(pose.highlight, 0.2, [](int) { return kSheen; });

    painter.setPen(Qt::NoPen);
    for (int i = 2; i + 1 < kJoints; ++i) {
        if (!drawn(i - 1) || pose.suckerFacing[i] <= 0)
            continue;
        QColor colour = kSucker;
        colour.setAlphaF(pose.suckerFacing[i]);
        painter.setBrush(colour);
        const double r = 0.3 * pose.radius[i];
        painter.drawEllipse(pose.sucker[i], r, r * (0.5 + 0.5 * pose.suckerFacing[i]));
    }
}

QImage TentacleDrawing::layer(const Pose &pose, Stretch stretch) const
{
    QImage layer(m_frameSize, QImage::Format_ARGB32_Premultiplied);
    if (layer.isNull())
        return layer;
    layer.fill(Qt::transparent);
    QPainter painter(&layer);
    painter.setRenderHint(QPainter::Antialiasing);
    paintSegments(painter, pose, stretch);
    return layer;
}

void TentacleDrawing::paintBehindWall(QPainter &painter, const TentacleChain &arm, float opacity) const
{
    if (!(opacity > 0))
        return;
    QImage behind = layer(pose(arm), Stretch::Inside);
    if (behind.isNull() || m_wallCut.isNull())
        return;
    // Only where the wall is: a composition mode pass over the whole frame
    // costs many times more.
    for (int y = m_wallBox.top(); y <= m_wallBox.bottom(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(behind.scanLine(y));
        const uchar *cover = m_wallCut.constScanLine(y);
        for (int x = m_wallBox.left(); x <= m_wallBox.right(); ++x) {
            if (cover[x] == 0 || row[x] == 0)
                continue;
            const uint keep = 255 - cover[x];
            const QRgb p = row[x];
            row[x] = qRgba(qRed(p) * keep / 255, qGreen(p) * keep / 255, qBlue(p) * keep / 255, qAlpha(p) * keep / 255);
        }
    }
    painter.save();
    painter.setOpacity(std::min(1.0f, opacity));
    painter.drawImage(0, 0, behind);
    painter.restore();
}

void TentacleDrawing::paintInFront(QPainter &painter, const TentacleChain &arm, float opacity) const
{
    if (!(opacity > 0))
        return;
    const Pose armPose = pose(arm);
    if (opacity >= 1) {
        paintSegments(painter, armPose, Stretch::Outside);
        return;
    }
    // Faded one by one, overlapping strokes would show through each other.
    painter.save();
    painter.setOpacity(opacity);
    painter.drawImage(0, 0, layer(armPose, Stretch::Outside));
    painter.restore();
}
