// SPDX-License-Identifier: GPL-3.0-or-later
#include "overlay_scene.h"

#include "bin_geometry.h"

#include <carried_clock.h>
#include <fly_size.h>
#include <standard_arm.h>

#include <QLineF>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

using namespace standardArm;

constexpr float kArmPhase = 1.0f;
// Every kCoilPeriod seconds the arm curls up for kCoilTime seconds.
constexpr float kCoilPeriod = 11.0f;
constexpr float kCoilStart = 5.0f;
constexpr float kCoilTime = 3.5f;
// Coiled, the arm bends as freely as a coil needs and reaches nearer, so
// that the reach does not fight the curl (which whips the tip round).
constexpr float kCoilingBend = 1.32f;
constexpr float kCoilingReach = 0.44f; // share of the arm's length
// Share of the opacity the arm gains or loses per second.
constexpr float kArmFadeRate = 2.0f;
constexpr float kMaxStep = 0.1f;
// The clock's period: a whole number of coil periods, and within 0.074 s of
// 10^4 pi, a whole number of turns of every rate the arm's target and wave
// run at, so going back by it keeps the coils on time and turns the target by
// 0.03 rad at most, the wave by 0.22.
static_assert(OverlayScene::kClockPeriod == 2856 * kCoilPeriod);

// The still pose: each fly takes the spot furthest from the others of a few
// drawn on the silhouette, at least half a fly inside its edge.
constexpr int kPoseCandidates = 64;
constexpr float kTurn = 6.28318531f;
constexpr double kPoseEdgeMargin = 0.5; // fly sizes
// The arm at rest leans out over the rim, away from the bin's face, without
// a wave, and settles in this many steps of a 60 Hz frame.
constexpr Vec3 kRestLean{0.6f, 0.75f, 0.45f};
constexpr int kArmRestSteps = 120;
constexpr float kArmRestStep = 1.0f / 60.0f;

// A hash of the seed and two indices, spread over 32 bits (a mix of
// Murmur3's finaliser), and the same as a number in 0..1.
quint32 poseHash(quint32 seed, quint32 a, quint32 b)
{
    quint32 h = seed ^ (a * 0x9E3779B1u) ^ (b * 0x85EBCA77u);
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

float poseUnit(quint32 seed, quint32 a, quint32 b)
{
    return float(poseHash(seed, a, b) >> 8) / float(1u << 24);
}

float coilWeight(float time)
{
    if (time < kCoilStart)
        return 0;
    return coilEnvelope(std::fmod(time - kCoilStart + kCoilPeriod, kCoilPeriod) / kCoilTime);
}

// How a coil of weight 0..1 takes the arm over. Pulled at once towards the
// whole curl, a stiff arm swings round as one piece and a loose one folds
// through sharp kinks; so the curl it is pulled towards deepens with the
// square of the weight, always within the bend limit, which loosens with the
// cube, and the reach turns up the hole's axis and hands the tip over to the
// coil. The full coil is as it was.
struct CoilDrive
{
    float curl;
    float bend;

    static CoilDrive at(float coil)
    {
        return {kCoilCurl * (coil * coil), kBend + (kCoilingBend - kBend) * (coil * coil * coil)};
    }
};

} // namespace

OverlayScene::OverlayScene(const BinGeometry &geometry, quint32 seed, OverlayElements elements)
    : m_geometry(geometry)
    , m_elements(elements)
    , m_flies(seed)
    , m_seed(seed)
{
    const QRectF bin = geometry.binRect();
    const int columns = std::max(8, int(std::ceil(bin.width())));
    const int rows = std::max(8, int(std::ceil(bin.height())));
    m_flies.setBinRect(bin);
    m_flies.setArtworkMask(geometry.silhouetteMask(bin, columns, rows), columns, rows);
    m_ooze.setBinRect(bin);
    m_arm.reset(kRoot, kHole, kLength);
}

void OverlayScene::setFill(float fill)
{
    m_fill = std::isnan(fill) ? 0.0f : std::clamp(fill, 0.0f, 1.0f);
    m_flies.setFill(m_fill);
    m_ooze.setFill(m_fill);
    if (m_still)
        pose();
}

void OverlayScene::setPointer(const QPointF &pos, bool present)
{
    m_pointerPresent = present && std::isfinite(pos.x()) && std::isfinite(pos.y());
    m_pointer = m_pointerPresent ? pos : QPointF(-9999, -9999);
    m_flies.setPointer(m_pointer, m_pointerPresent);
}

void OverlayScene::setMaxFlies(int count)
{
    m_flies.tuning.maxFlies = std::max(count, m_flies.tuning.minFlies);
    if (m_still)
        pose();
}

void OverlayScene::step(float dt)
{
    if (m_still)
        return;
    dt = std::isnan(dt) ? 0.0f : std::clamp(dt, 0.0f, kMaxStep);
    if (dt <= 0)
        return;
    carriedClock::add(m_time, m_timeCarry, dt);
    // Exact: the clock is a whole number of its spacing past kClockRebase.
    if (m_time >= kClockRebase)
        m_time -= kClockPeriod;
    if (m_elements & OverlayElement::Flies)
        m_flies.step(dt);
    if (m_elements & OverlayElement::Ooze)
        m_ooze.step(dt);
    if (m_elements & OverlayElement::Tentacle)
        stepArm(dt);
}

void OverlayScene::stepArm(float dt)
{
    const float aim = m_fill >= kArmFill ? 1.0f : 0.0f;
    m_armOpacity += std::clamp(aim - m_armOpacity, -kArmFadeRate * dt, kArmFadeRate * dt);
    if (m_armOpacity <= 0)
        return;
    const float coil = coilWeight(m_time);
    const CoilDrive drive = CoilDrive::at(coil);
    // The reach gives the tip over to the coil: at full weight it reaches for
    // the tip where it is.
    const Vec3 reachFor = armTarget(coil);
    const Vec3 target = reachFor + (m_arm.jointPositions().back() - reachFor) * coil;
    m_arm.step(kRoot, kHole, target, m_time, kArmPhase, 1.0f, drive.bend);
    m_arm.coil(kRoot, kHole, drive.curl, coil);
    pushOutside(m_arm, BinGeometry::kBody, kFirstFreeJoint);
    m_arm.settle(kRoot, kHole, drive.bend);
}

Vec3 OverlayScene::armTarget(float coil) const
{
    const float t = m_time;
    const Vec3 wander = Vec3{0.6f * std::sin(0.41f * t + 0.7f), 0.95f, 0.45f * std::cos(0.29f * t)}
                            .normalized();
    const float uncoiledReach = kLength * (0.55f + 0.3f * m_fill);
    const float reach = uncoiledReach + (kLength * kCoilingReach - uncoiledReach) * coil;
    // As it coils the reach turns up the hole's axis, where the curl starts from.
    const Vec3 heading = (wander + (kHole - wander) * coil).normalized();
    const Vec3 idle = kRoot + heading * reach;
    if (!m_pointerPresent)
        return idle;
    // A pointer within reach draws the tip towards it, more the closer it is.
    const Vec3 pointer = m_geometry.unproject(m_pointer);
    const Vec3 offset = pointer - kRoot;
    const float distance = offset.length();
    const float pull = 1 - smoothstep(distance / (1.4f * kLength));
    if (pull <= 0 || distance < 1e-3f)
        return idle;
    const Vec3 towards = kRoot + offset * (std::min(distance, 0.9f * kLength) / distance);
    return idle + (towards - idle) * pull;
}

bool OverlayScene::isAboutToTakeOff() const
{
    if (m_still || !(m_elements & OverlayElement::Flies))
        return false;
    const QList<Fly> &flies = m_flies.flies();
    return std::any_of(flies.begin(), flies.end(), [](const Fly &fly) {
        return fly.mode == Fly::Crawling && fly.crawlPhase == Fly::Preflight;
    });
}

bool OverlayScene::isIdle() const
{
    if (m_still)
        return true;
    const bool fliesIdle = !(m_elements & OverlayElement::Flies) || m_flies.isIdle();
    const bool oozeIdle = !(m_elements & OverlayElement::Ooze) || m_ooze.isAtRest();
    const bool armIdle = !(m_elements & OverlayElement::Tentacle)
        || (m_armOpacity <= 0 && m_fill < kArmFill);
    return fliesIdle && oozeIdle && armIdle;
}

OverlayFrame OverlayScene::frame() const
{
    if (m_still)
        return stillFrame();
    OverlayFrame frame;
    if (m_elements & OverlayElement::Flies)
        frame.flies = m_flies.flies();
    if ((m_elements & OverlayElement::Tentacle) && m_armOpacity > 0) {
        frame.arm = &m_arm;
        frame.armOpacity = m_armOpacity;
    }
    if (m_elements & OverlayElement::Ooze) {
        frame.oozeLevel = m_ooze.level();
        frame.oozeClock = m_ooze.clock();
    }
    return frame;
}

void OverlayScene::setStill(bool still)
{
    if (still == m_still)
        return;
    m_still = still;
    if (m_still)
        pose();
}

void OverlayScene::pose()
{
    m_stillFlies = (m_elements & OverlayElement::Flies) ? posedFlies() : QList<Fly>();
    poseArm();
}

QList<Fly> OverlayScene::posedFlies() const
{
    const int count = FlySim::swarmSize(m_fill, m_flies.tuning.minFlies, m_flies.tuning.maxFlies);
    const QRectF bin = m_geometry.binRect();
    const double margin = kPoseEdgeMargin * flySize(bin.width(), 1.0f);
    const auto sitsOnBin = [&](const QPointF &p) {
        for (const QPointF &side : {QPointF(margin, 0), QPointF(-margin, 0), QPointF(0, margin),
                                    QPointF(0, -margin)})
            if (!m_flies.isOnArtwork(p + side))
                return false;
        return true;
    };
    QList<Fly> flies;
    for (int i = 0; i < count; ++i) {
        std::optional<QPointF> best;
        double bestSpace = -1;
        for (int c = 0; c < kPoseCandidates; ++c) {
            const quint32 draw = quint32(i * kPoseCandidates + c);
            const QPointF spot(bin.left() + bin.width() * poseUnit(m_seed, draw, 0),
                               bin.top() + bin.height() * poseUnit(m_seed, draw, 1));
            if (!sitsOnBin(spot))
                continue;
            double space = std::numeric_limits<double>::max();
            for (const Fly &other : flies)
                space = std::min(space, QLineF(spot, other.pos).length());
            if (space > bestSpace) {
                bestSpace = space;
                best = spot;
            }
        }
        if (!best)
            continue;
        Fly fly;
        fly.id = quint32(flies.size() + 1);
        fly.pos = *best;
        fly.target = *best;
        fly.mode = Fly::Crawling;
        fly.crawlPhase = Fly::Settle;
        fly.alpha = 1;
        fly.onBin = true;
        fly.heading = kTurn * (poseUnit(m_seed, quint32(i), 2) - 0.5f);
        fly.animPhase = kTurn * poseUnit(m_seed, quint32(i), 3);
        fly.sizeScale = 0.9f + 0.2f * poseUnit(m_seed, quint32(i), 4);
        flies.append(fly);
    }
    return flies;
}

void OverlayScene::poseArm()
{
    m_stillArm.reset(kRoot, kHole, kLength);
    if (!(m_elements & OverlayElement::Tentacle) || m_fill < kArmFill)
        return;
    const float reach = kLength * (0.55f + 0.3f * m_fill);
    const Vec3 target = kRoot + kRestLean.normalized() * reach;
    for (int i = 1; i <= kArmRestSteps; ++i) {
        m_stillArm.step(kRoot, kHole, target, float(i) * kArmRestStep, kArmPhase, 0.0f, kBend);
        pushOutside(m_stillArm, BinGeometry::kBody, kFirstFreeJoint);
        m_stillArm.settle(kRoot, kHole, kBend);
    }
}

OverlayFrame OverlayScene::stillFrame() const
{
    OverlayFrame frame;
    frame.flies = m_stillFlies;
    if ((m_elements & OverlayElement::Tentacle) && m_fill >= kArmFill) {
        frame.arm = &m_stillArm;
        frame.armOpacity = 1;
    }
    if (m_elements & OverlayElement::Ooze) {
        frame.oozeLevel = m_ooze.targetLevel();
        frame.dripsHeld = true;
    }
    return frame;
}
