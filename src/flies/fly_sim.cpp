// SPDX-License-Identifier: GPL-3.0-or-later
#include "fly_sim.h"
#include "flow_noise.h"
#include "fly_angles.h"
#include "fly_sim_p.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace {

using flyAngles::kTwoPi;
// Far beyond any screen; larger coordinates would overflow the single-precision speeds.
constexpr double kMaxCoordinate = 1e6;
// A late frame moves the swarm by this much time at most, so no fly jumps far.
constexpr float kLongestStep = 0.1f;
// Lengths and ellipse axes up to this give no direction worth dividing by.
constexpr float kLengthFloor = 0.001f;
// The containment normal is built from axes already floored; its own floor is finer.
constexpr float kNormalFloor = 0.0001f;
// A take-off ramp shorter than this counts as this long, so its progress stays finite.
constexpr float kShortestRamp = 0.001f;

// float(hypot(x, y)), the length every threshold is compared with. The square
// root is several times cheaper; it is within 3 double ulps of hypot, so both
// round to the same float unless the root lies next to a float rounding
// midpoint, where hypot itself decides.
inline float length(const QPointF &v)
{
    // The sum of squares is taken in double, so squares that would overflow a float still give a
    // usable root.
    const double x = v.x();
    const double y = v.y();
    const double root = std::sqrt(x * x + y * y);
    // The bits of the root are read as an integer to see how close it lies to the midpoint between
    // two floats. A memcpy does this without breaking the aliasing rules.
    quint64 bits;
    std::memcpy(&bits, &root, sizeof bits);
    constexpr quint64 kDroppedBits = (quint64(1) << 29) - 1; // double mantissa bits a float drops
    constexpr quint64 kMidpoint = quint64(1) << 28;
    // The subtraction wraps for values below the window, so one unsigned comparison with 32 tells
    // whether the dropped bits lie within 16 double ulps of the midpoint.
    const quint64 fromMidpoint = (bits & kDroppedBits) - (kMidpoint - 16);
    // The bounds on root also send infinity, not-a-number and results spoilt by overflowing or
    // underflowing squares to the slow path, since comparisons with not-a-number are false.
    if (Q_LIKELY(fromMidpoint >= 32 && root > 1e-30 && root < 1e30))
        return float(root);
    // A root of exactly 0 comes from zero coordinates or from ones so small that their squares
    // vanish; both are 0 as a float, so hypot is spared.
    return root == 0.0 ? 0.0f : float(std::hypot(x, y));
}

// Angles are in radians with y growing downward, so 0 points right and a quarter turn points down.
QPointF unitAt(float angle)
{
    return QPointF(std::cos(angle), std::sin(angle));
}

// The fallback is returned as it is, not normalised. A length that is not a number fails the
// comparison and gives the fallback too.
QPointF normalisedOr(const QPointF &v, const QPointF &fallback)
{
    const float len = length(v);
    return len > kLengthFloor ? v / len : fallback;
}

// Unit direction of v, whose length is len, or the way angle points when v is too short to tell.
QPointF directionOr(const QPointF &v, float len, float angle)
{
    // The caller passes the length it already has, which spares a second root; the sine and cosine
    // are taken only for a short v.
    return len > kLengthFloor ? v / len : unitAt(angle);
}

// directionOr for a v whose coordinates are single-precision values, divided in single precision.
QPointF singleDirectionOr(const QPointF &v, float angle)
{
    const float len = length(v);
    return len > kLengthFloor ? QPointF(float(v.x()) / len, float(v.y()) / len) : unitAt(angle);
}

// Unit direction of v, tilted upward by lift: the way a startled fly shoots off.
QPointF upAndAway(const QPointF &v, const QPointF &fallback, float lift)
{
    // With lift 0.55 a fly heading right, (1, 0), goes off along (0.88, -0.48), while one heading
    // straight down keeps going down. A lift above 1, such as 1.8, turns every unit direction
    // upward.
    QPointF d = normalisedOr(v, fallback);
    d.ry() -= lift;
    return normalisedOr(d, d);
}

bool isFinite(const QPointF &p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

double largerSide(const QRectF &r)
{
    return std::max(r.width(), r.height());
}

} // namespace

// m_unitFlySize is computed from m_binRect, so m_binRect has to be declared before it in the
// class. A seed of 0 becomes 1 because the shifts and xors in nextUniform() would keep a zero
// state at zero for ever.
FlySim::FlySim(quint32 seed)
    : m_unitFlySize(flySize(float(largerSide(m_binRect)), 1.0f))
    , m_rng(seed == 0 ? 1 : seed)
{
    // Twice the room: removals at the front leave space there, and Qt then
    // shifts the list within its block on the next append instead of growing it.
    m_flies.reserve(2 * tuning.maxFlies);
}

// Moves the swarm along with the bin: positions keep their place relative to the centre and
// velocities scale with the larger side. A rectangle with a value that is not finite or is beyond
// kMaxCoordinate is ignored and the old one stays.
void FlySim::setBinRect(const QRectF &rect)
{
    const auto usable = [](double v) { return std::isfinite(v) && std::abs(v) <= kMaxCoordinate; };
    if (!usable(rect.x()) || !usable(rect.y()) || !usable(rect.width()) || !usable(rect.height()))
        return;
    // A null rectangle on either side gives no scale to map by, so the flies are then left where
    // they are.
    if (!m_binRect.isNull() && !rect.isNull() && !m_flies.isEmpty()) {
        const QPointF oldCentre = m_binRect.center();
        const QPointF newCentre = rect.center();
        const double oldSide = largerSide(m_binRect);
        const double newSide = largerSide(rect);
        // From a side of 40 to one of 80, k is 2: a fly 10 to the right of the old centre ends up
        // 20 to the right of the new one, at twice its speed. Sides of 1 or less only shift the
        // flies, which also avoids dividing by zero.
        const float k = (oldSide > 1.0 && newSide > 1.0) ? float(newSide / oldSide) : 1.0f;
        for (Fly &fly : m_flies) {
            fly.pos = (fly.pos - oldCentre) * k + newCentre;
            fly.vel *= k;
        }
    }
    m_binRect = rect;
    // This size is derived from the rectangle and has to be refreshed with it; shapeDesired() uses
    // it for the look-ahead margin.
    m_unitFlySize = flySize(float(largerSide(m_binRect)), 1.0f);
}

// Sets only the goal; step() eases m_fill towards it. Any level that is not finite, infinity
// included, counts as 0.
void FlySim::setFill(float level)
{
    m_targetFill = std::isfinite(level) ? std::clamp(level, 0.0f, 1.0f) : 0.0f;
}

void FlySim::setPointer(const QPointF &pos, bool present)
{
    // A position that is not finite drops the whole call, so the former presence flag stays in
    // force too.
    if (!isFinite(pos))
        return;
    m_pointer = pos;
    m_pointerPresent = present;
}

// The mask holds one byte per cell, row by row, and a non-zero byte is artwork. A mask with bad
// dimensions or too few bytes clears the old one, and a width of 0 then makes onArtwork() take the
// whole rectangle as artwork.
void FlySim::setArtworkMask(const QByteArray &mask, int width, int height)
{
    // The product is taken in 64 bits so that it cannot overflow; the test below then limits it to
    // int, the type in which cell indices are stored.
    const qint64 cellCount = qint64(width) * height;
    const auto clear = [this] {
        m_mask.clear();
        m_maskWidth = 0;
        m_maskHeight = 0;
        m_opaqueCells.clear();
        m_interiorCells.clear();
    };
    if (width <= 0 || height <= 0 || cellCount > std::numeric_limits<int>::max()
        || mask.size() < cellCount) {
        clear();
        return;
    }
    m_mask = mask;
    m_maskWidth = width;
    m_maskHeight = height;
    m_opaqueCells.clear();
    m_opaqueCells.reserve(int(cellCount) / 2);
    m_interiorCells.clear();
    const char *bytes = m_mask.constData();
    for (int i = 0; i < int(cellCount); ++i) {
        if (bytes[i] == 0)
            continue;
        m_opaqueCells.append(i);
        const int c = i % width;
        const int r = i / width;
        // Cells on the border of the mask are ruled out first, which keeps the four neighbour
        // reads inside the data. Only direct neighbours count, not diagonal ones.
        if (c > 0 && c < width - 1 && r > 0 && r < height - 1 && bytes[i - 1] && bytes[i + 1]
            && bytes[i - width] && bytes[i + width])
            m_interiorCells.append(i);
    }
    // A mask without a single opaque cell is dropped. If it were kept, no point would be on the
    // artwork and no fly could ever start to crawl.
    if (m_opaqueCells.isEmpty())
        clear();
}

bool FlySim::isOnArtwork(const QPointF &p) const
{
    return onArtwork(p);
}

// The step asks this several times per fly; inline, it costs a few instructions.
inline bool FlySim::onArtwork(const QPointF &p) const
{
    if (m_binRect.isEmpty() || !isFinite(p))
        return false;
    // contains() takes in the rectangle's edges, whereas the mask lookup below uses half-open
    // ranges and leaves out the right and bottom ones.
    if (m_maskWidth == 0)
        return m_binRect.contains(p);
    const double u = (p.x() - m_binRect.left()) / m_binRect.width();
    const double v = (p.y() - m_binRect.top()) / m_binRect.height();
    if (u < 0.0 || u >= 1.0 || v < 0.0 || v >= 1.0)
        return false;
    // For a mask 10 cells wide, u = 0.37 falls in column 3. The clamps keep the index inside the
    // mask whatever the rounding.
    const int c = std::max(std::min(int(m_maskWidth * u), m_maskWidth - 1), 0);
    const int r = std::max(std::min(int(m_maskHeight * v), m_maskHeight - 1), 0);
    return m_mask.constData()[r * m_maskWidth + c] != 0;
}

// Looks at the eased fill, not the goal, so it can still be true just after setFill() raised the
// level. Whoever stops stepping when idle has to start again on such a change.
bool FlySim::isIdle() const
{
    return m_flies.isEmpty() && m_fill < 0.01f;
}

// Advances the swarm by dt. The order matters: decisions about the whole swarm come first, then
// each fly's update, and removals last, so the list keeps its size while updateFly() holds
// references into it. At most one fly is sent to land, one retired and one spawned per step.
void FlySim::step(float dt)
{
    if (!std::isfinite(dt))
        return;
    dt = std::clamp(dt, 0.0f, kLongestStep);
    if (dt <= 0.0f)
        return;
    // Bringing some fifty values into range costs more than seeing that none changed.
    if (std::memcmp(&tuning, &m_tuningSeen, sizeof tuning) != 0) {
        // The values as set are kept for the comparison and the clamped copy for use, so the
        // public tuning is not altered. Comparing bytes also lets an unchanged not-a-number count
        // as unchanged.
        m_tuningSeen = tuning;
        m_inRange = inRange(tuning);
    }
    m_time += dt;
    // The noise repeats only after 2^32 cells, far beyond a float clock, so no
    // period keeps the flow continuous: past the bound the field goes back to
    // the pattern of kClockBound before, which the fliers' smoothed steering
    // takes as a gust once in 68 minutes.
    if (!(m_time < kClockBound)) {
        m_time = std::isfinite(m_time) ? std::fmod(m_time, kClockBound) : 0.0f;
        // From here on turnAndAnimate() keeps heading and phase within half a turn either way.
        m_clockRebased = true;
    }
    // Closes a share of the remaining gap: with a rate of 2 and dt 0.1, a fifth of it. The cap of
    // 1 stops a high rate from overshooting the goal.
    m_fill += std::min(dt * m_inRange.fillRate, 1.0f) * (m_targetFill - m_fill);

    // Has to run first, because it sets m_pointerOnBin, which assignLanding(), needsAnotherFly()
    // and endPreflight() read in the same step.
    scatterFromPointer();
    assignLanding();
    // Counted after the fill has moved, so retiring and spawning work from the same number.
    const int wanted = targetCount();
    retireExcess(wanted);
    if (needsAnotherFly(wanted))
        spawnFly();

    const Frame f = frame(dt);
    for (qsizetype i = 0; i < m_flies.size(); ++i)
        updateFly(i, f);

    removeFaded();
    if (wanted == 0) {
        // With no flies wanted the whole swarm fades at once instead of retiring one by one.
        for (Fly &fly : m_flies)
            fly.leaving = true;
    }
}

// ---- The step ---------------------------------------------------------------

FlySim::Tuning FlySim::inRange(const Tuning &t)
{
    // Not a number, and a -0 at a lower end of 0 (a divisor's sign), count as the lower end.
    const auto clamp = [](float &v, Tuning::Range r) {
        v = v > r.lowest ? std::min(v, r.highest) : r.lowest;
    };
    Tuning u = t;
    // maxFlies has to be settled first, since it is the upper bound for minFlies in the next line.
    // The two ends of the other minimum and maximum pairs are clamped independently of each other.
    u.maxFlies = std::clamp(u.maxFlies, 0, Tuning::kFlies);
    u.minFlies = std::clamp(u.minFlies, 0, u.maxFlies);
    u.minOnBin = std::clamp(u.minOnBin, 0, Tuning::kFlies);
    u.maxOnBin = std::clamp(u.maxOnBin, 0, Tuning::kFlies);
    for (float *time : {&u.fadeTime, &u.takeoffTime, &u.roamMin, &u.roamMax, &u.crawlMin,
                        &u.crawlMax, &u.flightMin, &u.flightMax, &u.settleMin, &u.settleMax,
                        &u.preflightMin, &u.preflightMax, &u.pauseMin, &u.pauseMax, &u.freezeMin,
                        &u.freezeMax, &u.boltTime, &u.scatterMin, &u.scatterMax})
        clamp(*time, Tuning::kTime);
    for (float *chance : {&u.roamerChance, &u.landChance, &u.pauseChance, &u.twitchChance,
                          &u.startleChance, &u.jitterChance, &u.frontChance})
        clamp(*chance, Tuning::kChance);
    for (float *share : {&u.takeoffSpeed, &u.approachSpeed})
        clamp(*share, Tuning::kShare);
    for (float *speed : {&u.crawlSpeed, &u.flySpeed, &u.twitchSpeed, &u.jitterSpeed})
        clamp(*speed, Tuning::kSpeed);
    for (float *rate : {&u.walkWander, &u.crawlTurnRate, &u.flyTurnRate, &u.fillRate})
        clamp(*rate, Tuning::kRate);
    for (float *factor : {&u.orbitScale, &u.boltSpeed, &u.scatterSpeed, &u.pointerPush,
                          &u.pointerBoost, &u.overArtSpeed, &u.centerPull})
        clamp(*factor, Tuning::kFactor);
    for (float *extent : {&u.approachRadius, &u.pointerRadius, &u.orbitX, &u.orbitUp, &u.orbitDown})
        clamp(*extent, Tuning::kExtent);
    clamp(u.separation, Tuning::kSeparation);
    clamp(u.noiseScale, Tuning::kNoiseScale);
    clamp(u.noiseDrift, Tuning::kNoiseDrift);
    return u;
}

void FlySim::scatterFromPointer()
{
    // The test is against the rectangle, not the mask, so a pointer over a transparent corner
    // scatters the flies as well.
    m_pointerOnBin = m_pointerPresent && !m_binRect.isEmpty() && m_binRect.contains(m_pointer);
    if (!m_pointerOnBin)
        return;
    const float scale = iconScale();
    for (Fly &fly : m_flies) {
        // A running scatter timer means the fly has been launched already; without this test it
        // would be launched anew on every step the pointer stays.
        if (fly.leaving || fly.scatterTimer > 0.0f)
            continue;
        // A freeze left running would end in freezeOrBolt() with a second launch in another
        // direction.
        fly.freezeTimer = 0.0f;
        fly.landing = false;
        // When this timer runs out, countDownScatter() marks the fly as leaving, so a scattered
        // fly fades out and does not rejoin the swarm.
        fly.scatterTimer = drawIn(m_inRange.scatterMin, m_inRange.scatterMax);
        setMode(fly, Fly::Flying);
        launch(fly, upAndAway(fly.pos - m_pointer, unitAt(fly.heading), 0.55f), scale,
               m_inRange.scatterSpeed);
    }
}

void FlySim::assignLanding()
{
    if (m_binRect.isEmpty() || m_pointerOnBin)
        return;
    // Flies on their way to the bin count as well as those crawling on it; otherwise each step
    // before the first touchdown would send another one.
    qsizetype taken = 0;
    for (const Fly &fly : std::as_const(m_flies)) {
        if (!fly.leaving && (fly.mode == Fly::Crawling || fly.landing))
            ++taken;
    }
    if (taken >= std::min<qsizetype>(m_inRange.maxOnBin, m_flies.size()))
        return;

    const QPointF centre = m_binRect.center();
    Fly *nearest = nullptr;
    double nearestDistance = 0.0;
    for (Fly &fly : m_flies) {
        if (fly.mode != Fly::Flying || fly.leaving || fly.landing || fly.bolting
            || fly.scatterTimer > 0.0f)
            continue;
        // Bringing a fly hidden behind the artwork to the front would pop it into view.
        if (!fly.inFront && onArtwork(fly.pos))
            continue;
        // Squared distances order the flies just as distances would, without a root.
        const QPointF d = fly.pos - centre;
        const double distance = QPointF::dotProduct(d, d);
        if (!nearest || distance < nearestDistance) {
            nearest = &fly;
            nearestDistance = distance;
        }
    }
    if (!nearest)
        return;
    nearest->landing = true;
    nearest->target = pickLandingSpot();
    // changeMode() lets a fly touch down only when it is in front, so the depth is settled here,
    // while the fly is clear of the artwork or already in front.
    nearest->inFront = true;
    nearest->approaching = true;
}

int FlySim::targetCount() const
{
    return swarmSize(m_fill, m_inRange.minFlies, m_inRange.maxFlies);
}

int FlySim::swarmSize(float fill, int minFlies, int maxFlies)
{
    // The negated comparison also turns a fill that is not a number into an empty swarm.
    if (!(fill >= 0.02f))
        return 0;
    maxFlies = std::clamp(maxFlies, 0, Tuning::kFlies);
    minFlies = std::clamp(minFlies, 0, maxFlies);
    // The exponent below 1 makes the swarm grow fastest at low fill. With minFlies 2, maxFlies 12
    // and fill 0.5, the power is about 0.616, which gives 6 more than the minimum: 8 flies.
    const long n = std::lround(std::pow(std::min(fill, 1.0f), 0.7f) * float(maxFlies - minFlies))
        + minFlies;
    return int(std::max<long>(minFlies, std::min<long>(n, maxFlies)));
}

// Marks at most one fly per call. The first flying one in the list, which is the longest in the
// swarm, is preferred; a crawler is taken only when no active fly is in the air.
void FlySim::retireExcess(int n)
{
    const auto active = [](const Fly &fly) { return !fly.leaving && !fly.retiring; };
    if (std::count_if(m_flies.cbegin(), m_flies.cend(), active) <= n)
        return;
    Fly *chosen = nullptr;
    for (Fly &fly : m_flies) {
        if (!active(fly))
            continue;
        if (fly.mode == Fly::Flying) {
            chosen = &fly;
            break;
        }
        if (!chosen)
            chosen = &fly;
    }
    // chosen cannot be null here: the count of active flies exceeds n, which is at least 0. The
    // fly is not yet leaving; advanceRetirement() decides when it starts to fade.
    chosen->retiring = true;
    chosen->retireTime = 0.0f;
}

bool FlySim::needsAnotherFly(int n) const
{
    // Retiring flies still count as live, so none is replaced before it starts to leave. The list
    // size is tested separately because it includes flies still fading out, which keeps the total
    // within maxFlies.
    const auto live = std::count_if(m_flies.cbegin(), m_flies.cend(),
                                    [](const Fly &fly) { return !fly.leaving; });
    return !m_pointerOnBin && live < n && m_flies.size() < m_inRange.maxFlies;
}

void FlySim::spawnFly()
{
    const QPointF centre = m_binRect.center();
    const float scale = iconScale();
    const float hw = halfWidth(scale);
    const float hh = halfHeight(scale);
    // A ring outside the bin, never just below it: flies fade in away from the artwork.
    const auto ringPoint = [&](float theta) {
        // The ring lies at 95% of the orbit's width and upward height. It uses orbitUp below the
        // centre as well, where the flight ellipse uses orbitDown.
        return centre
            + QPointF(std::cos(theta) * hw * 2.0f * m_inRange.orbitX * 0.95f,
                      std::sin(theta) * hh * 2.0f * m_inRange.orbitUp * 0.95f);
    };
    const auto rejected = [&](const QPointF &p) {
        return m_binRect.contains(p) || underBin(p, scale, m_binRect.bottom());
    };

    Fly fly;
    // Each random draw below moves the one shared generator on, so reordering the draws changes
    // every later one for a given seed.
    fly.id = m_nextId++;
    float theta = kTwoPi * nextUniform();
    QPointF p;
    // Twelve tries at most, and the last point stands even if rejected, so an orbit too small to
    // clear the bin cannot hang the step.
    for (int attempt = 0; attempt < 12; ++attempt) {
        p = ringPoint(theta);
        if (!rejected(p))
            break;
        theta = kTwoPi * nextUniform();
    }
    fly.pos = p;
    fly.heading = theta;
    fly.dir = unitAt(theta);
    // The fly starts at 40% of the flying speed, already moving along its heading, so that it does
    // not fade in standing still.
    fly.vel = unitAt(theta) * m_inRange.flySpeed * scale * 0.4f;
    fly.animPhase = kTwoPi * nextUniform();
    fly.sizeScale = drawIn(0.9f, 1.1f);
    fly.roamer = chance(m_inRange.roamerChance);
    fly.modeTimer = fly.roamer ? drawIn(m_inRange.roamMin, m_inRange.roamMax)
                               : drawIn(m_inRange.flightMin, m_inRange.flightMax);
    fly.landing = chance(m_inRange.landChance);
    if (fly.landing) {
        fly.target = pickLandingSpot();
        // A fly that sets out to land gets half the usual flight time before changeMode() decides
        // afresh.
        fly.modeTimer = drawIn(m_inRange.flightMin, m_inRange.flightMax) * 0.5f;
    }
    m_flies.append(fly);
}

FlySim::Frame FlySim::frame(float dt) const
{
    // These values depend on the bin and the tuning, not on the fly, so they are found once per
    // step and shared.
    Frame f;
    f.dt = dt;
    f.scale = iconScale();
    f.centre = m_binRect.center();
    f.halfW = halfWidth(f.scale);
    f.halfH = halfHeight(f.scale);
    // The axis is the bin's full width times orbitX: a bin 40 wide with orbitX 1 gives an ellipse
    // reaching 40 to either side of the centre. Up and down have axes of their own.
    f.rx = 2.0f * f.halfW * m_inRange.orbitX;
    f.ryUp = 2.0f * f.halfH * m_inRange.orbitUp;
    f.ryDown = 2.0f * f.halfH * m_inRange.orbitDown;
    f.sepDist = f.scale * m_inRange.separation;
    return f;
}

// Runs one fly through its stages. Timers and mode come first, as they decide whether it crawls;
// then its speed, the wished velocity, the corrections to that wish, the move itself, and last the
// heading, which follows the final velocity. Moving a stage changes what the later ones read from
// st.
void FlySim::updateFly(qsizetype index, const Frame &f)
{
    Fly &fly = m_flies[index];
    FlyState st;
    countDownScatter(fly, f);
    advanceRetirement(fly, f);
    fade(fly, st, f);
    fly.modeTimer -= f.dt;
    // Sampled once, before the move; the stages below rely on this answer even though the fly's
    // position changes in limitAndMove().
    st.onArt = onArtwork(fly.pos);
    if (!fly.leaving)
        changeMode(fly, st);
    holdOrChooseDepth(fly, st, f);
    maybeStartle(fly, st);
    freezeOrBolt(fly, st, f);
    updateGait(fly, f);
    chooseSpeed(fly, st, f);
    steer(fly, st, f);
    shapeDesired(fly, st, f);
    pushFromPointer(fly, st, f);
    separateAndRespond(fly, st, f);
    twitchOrJitter(fly, st, f);
    limitAndMove(fly, st, f);
    // Asked again after the move: a fly that crawled during this step but ended beyond the
    // artwork's edge is to be clipped.
    fly.clipToBin = st.crawling && !onArtwork(fly.pos);
    turnAndAnimate(fly, st, f);
}

void FlySim::removeFaded()
{
    // Going backwards, a removal shifts only flies that have been looked at already.
    for (qsizetype i = m_flies.size() - 1; i >= 0; --i) {
        const Fly &fly = m_flies.at(i);
        if (fly.leaving && fly.alpha < 0.03f)
            m_flies.removeAt(i);
    }
}

// ---- One fly's update -------------------------------------------------------

// The stages and the helpers they share run for every fly every frame; they are
// defined inline so that the compiler can schedule each fly's update as one piece.

inline void FlySim::countDownScatter(Fly &fly, const Frame &f)
{
    if (fly.scatterTimer <= 0.0f)
        return;
    fly.scatterTimer -= f.dt;
    if (fly.scatterTimer <= 0.0f)
        fly.leaving = true;
}

inline void FlySim::advanceRetirement(Fly &fly, const Frame &f)
{
    if (!fly.retiring || fly.leaving)
        return;
    // Cleared on each step, not just once, because assignLanding() and changeMode() can still pick
    // a retiring fly.
    fly.landing = false;
    if (fly.mode == Fly::Crawling)
        setMode(fly, Fly::Flying);
    // The fly gets up to 2 seconds to clear the bin's rectangle; after that it fades wherever it
    // is.
    fly.retireTime += f.dt;
    // Fading out on top of the bin would look like the fly vanishing into it.
    if (!m_binRect.contains(fly.pos) || fly.retireTime > 2.0f) {
        fly.leaving = true;
        setMode(fly, Fly::Flying);
    }
}

inline void FlySim::fade(Fly &fly, FlyState &st, const Frame &f)
{
    // True while fading in as well as out. shapeDesired() uses it to keep a half-visible fly away
    // from the bin.
    st.fading = fly.leaving || fly.alpha < 0.995f;
    const float goal = fly.leaving ? 0.0f : 1.0f;
    // A complete fade takes fadeTime: with 0.5 s and dt 0.1, alpha moves by 0.2 a step, and the
    // limits below stop it exactly at the goal.
    const float change = f.dt / m_inRange.fadeTime;
    fly.alpha = goal > fly.alpha ? std::min(fly.alpha + change, goal)
                                 : std::max(fly.alpha - change, goal);
}

inline void FlySim::changeMode(Fly &fly, const FlyState &st)
{
    // A crawler that finds no artwork beneath it takes off, which also covers a bin or mask that
    // changed under it.
    if (fly.mode == Fly::Crawling && !st.onArt) {
        setMode(fly, Fly::Flying);
        return;
    }
    if (fly.landing && st.onArt && fly.inFront) {
        setMode(fly, Fly::Crawling);
        // The target now means the place of touchdown; shapeDesired() steers a crawler back to it
        // from the artwork's edge.
        fly.target = fly.pos;
        fly.landing = false;
        fly.walkAngle = kTwoPi * nextUniform();
        return;
    }
    if (fly.mode == Fly::Crawling) {
        // When crawling time is up the fly first rests in Preflight, and holdOnBin() ends that
        // rest. Testing the phase keeps the rest from being drawn again on each step.
        if (fly.modeTimer <= 0.0f && fly.crawlPhase != Fly::Preflight) {
            fly.crawlPhase = Fly::Preflight;
            fly.holdTimer = drawIn(m_inRange.preflightMin, m_inRange.preflightMax);
        }
        return;
    }
    if (fly.modeTimer <= 0.0f) {
        // setMode() has to come before decideLanding(), which depends on the roamer flag it draws.
        // From Flying to Flying it starts a new stretch without a new take-off ramp.
        setMode(fly, Fly::Flying);
        decideLanding(fly);
        if (fly.landing && !st.onArt) {
            fly.inFront = true;
            fly.approaching = true;
        }
    }
}

inline void FlySim::holdOrChooseDepth(Fly &fly, FlyState &st, const Frame &f)
{
    // Fixed for the rest of the step. If holdOnBin() or pushFromPointer() switches the mode to
    // Flying, the remaining stages still treat the fly as a crawler until the next step.
    st.crawling = !fly.leaving && fly.mode == Fly::Crawling && st.onArt;
    if (st.crawling) {
        fly.onBin = true;
        holdOnBin(fly, st, f);
        return;
    }
    fly.onBin = false;
    // Over the artwork a change of depth would show the fly jumping through the bin.
    if (!st.onArt)
        chooseDepth(fly, f);
}

inline void FlySim::maybeStartle(Fly &fly, const FlyState &st)
{
    if (!st.crawling || fly.leaving || fly.freezeTimer > 0.0f || fly.bolting)
        return;
    // The chance is drawn once per step and does not depend on dt, so the number of startles
    // follows the number of steps.
    if (chance(m_inRange.startleChance))
        fly.freezeTimer = drawIn(m_inRange.freezeMin, m_inRange.freezeMax);
}

inline void FlySim::freezeOrBolt(Fly &fly, FlyState &st, const Frame &f)
{
    st.frozen = false;
    if (fly.freezeTimer <= 0.0f)
        return;
    fly.freezeTimer -= f.dt;
    st.frozen = fly.freezeTimer > 0.0f;
    if (st.frozen)
        return;
    // The freeze has just run out and the fly bolts. The lift of 1.8 outweighs any downward part,
    // so it goes up even from below the centre: (0, 1) becomes (0, -0.8) and then (0, -1).
    const QPointF away = upAndAway(fly.pos - f.centre, QPointF(0.0, -1.0), 1.8f);
    setMode(fly, Fly::Flying);
    fly.landing = false;
    launch(fly, away, f.scale, m_inRange.boltSpeed);
}

inline void FlySim::updateGait(Fly &fly, const Frame &f)
{
    fly.gaitTimer -= f.dt;
    if (fly.gaitTimer > 0.0f)
        return;
    // A new pace is drawn every 0.35 to 1.1 seconds. About a third of the draws are brisk, 0.9 to
    // 1.6 times the crawling speed; the others creep at 0.05 to 0.45.
    fly.gaitTimer = 0.35f + 0.75f * nextUniform();
    const float brisk = nextUniform();
    const float pace = nextUniform();
    fly.gait = brisk >= 0.66f ? 0.9f + 0.7f * pace : 0.05f + 0.4f * pace;
}

inline void FlySim::chooseSpeed(Fly &fly, FlyState &st, const Frame &f)
{
    if (st.crawling) {
        st.base = f.scale * m_inRange.crawlSpeed;
        st.speed = st.base * fly.gait;
    } else {
        // An empty bin's flies go at 65% of full speed and a full one's at 100%; half full gives
        // 82.5%.
        st.base = (m_fill * 0.35f + 0.65f) * m_inRange.flySpeed * f.scale;
        // flightRamp() also counts the take-off timer down, so it must run no more than once per
        // fly and step.
        st.speed = fly.leaving ? st.base : flightRamp(fly, f) * st.base;
    }
    if (st.held || st.frozen)
        st.speed = 0.0f;
    if (fly.bolting) {
        // The boost falls in a straight line from 0.8 times boltSpeed to 1 as the timer runs out.
        // With boltSpeed 5, the factor is near 4 at the start and 2.5 halfway. Scattered flies use
        // the same curve.
        fly.boltTimer -= f.dt;
        if (fly.boltTimer <= 0.0f)
            fly.bolting = false;
        else if (!st.frozen)
            st.speed *= std::min(fly.boltTimer / m_inRange.boltTime, 1.0f)
                    * (m_inRange.boltSpeed * 0.8f - 1.0f)
                + 1.0f;
    }
    if (!st.crawling && !fly.leaving && st.onArt)
        st.speed *= m_inRange.overArtSpeed;
}

inline void FlySim::steer(Fly &fly, FlyState &st, const Frame &f)
{
    QPointF wish;
    float rate;
    if (st.crawling) {
        fly.walkAngle += (nextUniform() - 0.5f) * m_inRange.walkWander * f.dt;
        wish = unitAt(fly.walkAngle);
        rate = 6.0f;
    } else {
        wish = singleDirectionOr(flowAt(fly.pos), fly.heading);
        rate = 1.9f;
    }
    // Turns gradually towards the wish: at dt 0.1 a crawler closes 60% of the gap and a flier 19%.
    // This lets the direction set by launch() last for a while before the flow takes over.
    fly.dir += (wish - fly.dir) * std::min(rate * f.dt, 1.0f);
    // The blended direction is shorter than a unit vector while it turns, so it is normalised
    // before the speed is applied.
    st.desired = normalisedOr(fly.dir, wish) * st.speed;
}

inline void FlySim::shapeDesired(const Fly &fly, FlyState &st, const Frame &f) const
{
    QPointF &vd = st.desired;
    const QPointF rel = fly.pos - f.centre;
    // r is 1 on the orbit's ellipse, less inside and more outside, in whichever direction the fly
    // lies.
    const float r = ellipseRadius(rel, st.crawling, f);
    const float fromCentre = length(rel);

    // Fades happen away from the bin: a fading fly inside the ellipse is pushed out.
    if (st.fading && r < 1.0f && fromCentre > kLengthFloor) {
        // The push grows from nothing at r = 1 to its full strength at r = 0.88. Halfway, at 0.94,
        // t is 0.5: the fly is pushed out at 0.625 of its speed and keeps 56% of its own wish.
        const float t = std::min((1.0f - r) / 0.12f, 1.0f);
        vd = rel / fromCentre * st.speed * 1.25f * t + vd * (1.0f - 0.88f * t);
    }

    if (fly.landing && !fly.leaving) {
        // The pull to the target dominates, but 35% of the flow's wish is kept, so the approach
        // still wavers.
        const QPointF toTarget = fly.target - fly.pos;
        const float distance = length(toTarget);
        if (distance > kLengthFloor)
            vd = toTarget / distance * st.speed * 0.9f + vd * 0.35f;
    }

    // A crawler never walks off the artwork: at the edge it heads back to where it landed.
    if (st.crawling && !fly.leaving && m_maskWidth > 0) {
        const float margin = float(m_unitFlySize * fly.sizeScale) * 0.35f;
        const float pace = length(fly.vel);
        const QPointF look = directionOr(fly.vel, pace, fly.walkAngle);
        // Looks a quarter of a second ahead, or 35% of the fly's size when it is slow, so that
        // even a resting crawler sees an edge close by.
        const QPointF probe = fly.pos + look * std::max(pace * 0.25f, margin);
        const QPointF home = fly.target - fly.pos;
        const float homeDistance = length(home);
        if (!onArtwork(probe) && homeDistance > kLengthFloor)
            vd = home / homeDistance * st.speed;
    }

    if (fromCentre > kLengthFloor) {
        const QPointF outward = rel / fromCentre;
        // A fading fly is spared this pull, which would work against the outward push above. For
        // others it grows with r up to the ellipse.
        if (!st.fading)
            vd -= outward * st.speed * m_inRange.centerPull * std::min(r, 1.0f);
        // Outside the ellipse the inward pull starts at full speed and grows to 3.2 times it at r
        // = 1.44. At 1.15, where limitAndMove() stops the fly, it is 1.75.
        if (r > 1.0f)
            vd -= outward * st.speed * std::min((r - 1.0f) * 5.0f + 1.0f, 3.2f);
    }

    // Behind the bin or on it, a fly is turned upward before it can sink below the bin.
    st.belowGuard = !fly.inFront || st.crawling;
    if (st.belowGuard && !m_binRect.isEmpty()) {
        const float band = 6.0f * f.scale;
        const double y0 = m_binRect.bottom() - band;
        if (underBin(fly.pos, f.scale, y0)) {
            // t runs from 0 at the top of the band to 1 at the bin's bottom edge. There the
            // vertical wish is entirely replaced by an upward one of 1.2 times the speed.
            const float t = std::min(float((fly.pos.y() - y0) / band), 1.0f);
            vd.ry() = vd.y() * (1.0f - t) - st.speed * 1.2f * t;
        }
    }
}

inline void FlySim::pushFromPointer(Fly &fly, FlyState &st, const Frame &f)
{
    if (fly.leaving || !m_pointerPresent)
        return;
    const QPointF d = fly.pos - m_pointer;
    const float distance = length(d);
    const float reach = 2.0f * f.halfW * m_inRange.pointerRadius;
    // Also returns for a reach of 0, so the division below has a positive divisor.
    if (!(reach > distance))
        return;
    const float closeness = 1.0f - distance / reach;
    const QPointF away = directionOr(d, distance, fly.heading);
    // The push is based on the flying speed, not on st.speed, so it acts on slow crawlers as
    // strongly as on fliers.
    st.desired += away * f.scale * m_inRange.flySpeed * m_inRange.pointerPush * closeness;
    // Closeness above 0.55 means within 45% of the reach; farther out a crawler is pushed along
    // but stays on the bin.
    if (st.crawling && closeness > 0.55f) {
        setMode(fly, Fly::Flying);
        fly.onBin = false;
    }
    // Only ever raises the speed. limitAndMove() derives its cap from it, so without this the push
    // would be cut down again.
    if (closeness > 0.0f)
        st.speed = std::max(f.scale * m_inRange.flySpeed * m_inRange.pointerBoost * closeness,
                            st.speed);
}

inline void FlySim::separateAndRespond(Fly &fly, FlyState &st, const Frame &f)
{
    // The small margin allows for the rounding of sepDist and of the single-precision length, so a
    // pair near the limit is left to the exact test below.
    const double farEnough = double(f.sepDist) * f.sepDist * 1.0001;
    QPointF push;
    const auto keepApartFrom = [&](const Fly &other) {
        const QPointF d = fly.pos - other.pos;
        // Clearly out of reach on the squares already: spare the root.
        if (QPointF::dotProduct(d, d) >= farEnough)
            return;
        const float distance = length(d);
        // The push grows as the flies get closer: with a separation of 4, a neighbour at distance
        // 1 gives 3 and one at distance 3 gives 1.
        if (distance > kLengthFloor && distance < f.sepDist)
            push += d / distance * (f.sepDist - distance);
    };
    // The flies before this one, then those after it: no test for itself in the loop.
    const Fly *flies = m_flies.constData();
    // The loop ends on the address of fly, so fly has to be an element of m_flies itself; with a
    // copy it would run past the end. The flies before it have already moved in this step, those
    // after it have not.
    for (const Fly *other = flies; other != &fly; ++other)
        keepApartFrom(*other);
    for (const Fly *other = &fly + 1; other != flies + m_flies.size(); ++other)
        keepApartFrom(*other);
    st.desired += push * st.speed * 0.35f;
    const float response = st.crawling ? 3.0f : 5.0f;
    // Velocity follows the wish with a lag: at dt 0.1, a crawler takes up 30% of the difference
    // and a flier 50%.
    fly.vel += (st.desired - fly.vel) * std::min(response * f.dt, 1.0f);
}

inline void FlySim::twitchOrJitter(Fly &fly, const FlyState &st, const Frame &f)
{
    if (st.crawling) {
        if (st.held || st.frozen) {
            // Set to zero after separateAndRespond(), which would otherwise let a resting fly
            // drift under its neighbours' and the pointer's push.
            fly.vel = QPointF();
            return;
        }
        if (!chance(m_inRange.twitchChance))
            return;
        const float sign = nextUniform() < 0.5f ? -1.0f : 1.0f;
        const float sideways = nextUniform();
        // A twitch is mainly sideways: the full twitch speed to the left or right, and at most a
        // quarter of it up or down.
        fly.vel += QPointF(sign * m_inRange.twitchSpeed * f.scale,
                           (sideways * 0.5f - 0.25f) * m_inRange.twitchSpeed * f.scale);
        return;
    }
    // A fuller bin makes the swarm more nervous: the chance runs from 0.4 times jitterChance when
    // empty to 1.4 times when full.
    if (chance((m_fill + 0.4f) * m_inRange.jitterChance)) {
        const float ky = nextUniform();
        const float kx = nextUniform();
        fly.vel += QPointF((2.0f * kx - 1.0f) * m_inRange.jitterSpeed * f.scale,
                           (2.0f * ky - 1.0f) * m_inRange.jitterSpeed * f.scale);
    }
    if (st.held || st.frozen)
        fly.vel = QPointF();
}

inline void FlySim::limitAndMove(Fly &fly, const FlyState &st, const Frame &f) const
{
    // Caps whatever the pushes, twitches and jitters have added. With a speed of 0 the cap is 0
    // too, and the fly stops.
    const float vmax = 1.6f * st.speed;
    float pace = length(fly.vel);
    if (pace * pace > vmax * vmax && pace != 0.0f) {
        fly.vel *= vmax / pace;
        pace = length(fly.vel);
    }

    // A flier that slows to a hover looks stalled; keep it moving along its way.
    if (!st.crawling && !st.frozen) {
        if (pace < 0.45f * st.speed)
            fly.vel = directionOr(fly.vel, pace, fly.heading) * 0.45f * st.speed;
    }

    fly.pos += fly.vel * f.dt;

    const QPointF rel = fly.pos - f.centre;
    const auto [ax, ay] = ellipseAxes(rel, st.crawling, f);
    const float u = float(rel.x() / ax);
    const float w = float(rel.y() / ay);
    const float r = std::sqrt(u * u + w * w);
    // The hard limit behind the softer pull of shapeDesired(): the fly is put back at r = 1.15 on
    // the line to the centre.
    if (r > 1.15f) {
        fly.pos = f.centre + rel * 1.15f / r;
        // The ellipse's outward normal is not the line from the centre; each scaled coordinate is
        // divided by its axis once more to get it.
        const float nx = u / r / ax;
        const float ny = w / r / ay;
        const float normalLength = length(QPointF(nx, ny));
        if (normalLength > kNormalFloor) {
            const QPointF normal(nx / normalLength, ny / normalLength);
            const float outward = float(QPointF::dotProduct(fly.vel, normal));
            // Only the outward part of the velocity is removed, so the fly slides along the
            // boundary instead of sticking to it.
            if (outward > 0.0f)
                fly.vel -= normal * outward;
        }
    }

    if (st.belowGuard && !m_binRect.isEmpty() && underBin(fly.pos, f.scale, m_binRect.bottom())) {
        // The upward steering can still be overcome by speed or other pushes; this puts the fly
        // back on the bin's bottom edge and stops its fall.
        fly.pos.setY(m_binRect.bottom());
        if (fly.vel.y() > 0.0)
            fly.vel.setY(0.0);
    }
}

inline void FlySim::turnAndAnimate(Fly &fly, const FlyState &st, const Frame &f) const
{
    // A nearly still fly keeps its heading, as the direction of a tiny velocity would make it
    // spin.
    if (length(fly.vel) > 0.12f * st.base) {
        // The difference is brought into half a turn either way, so the fly turns the short way
        // round, by no more than its turn rate allows in this step.
        const float a = flyAngles::wrapped(std::atan2(float(fly.vel.y()), float(fly.vel.x()))
                                           - fly.heading);
        const float turn = f.dt * (st.crawling ? m_inRange.crawlTurnRate : m_inRange.flyTurnRate);
        fly.heading += qBound(-turn, a, turn);
    }
    if (!st.held && !st.frozen)
        fly.animPhase += f.dt * (st.crawling ? 9.0f : 40.0f);
    // Kept within a turn from the clock's first rebase on, the heading costs
    // the turn's reduction no more than in the first minute.
    const float headingBound = m_clockRebased ? flyAngles::kPi : Fly::kHeadingBound;
    const float phaseBound = m_clockRebased ? flyAngles::kPi : Fly::kPhaseBound;
    // Written as a negated comparison so that a heading that is not a number is caught as well and
    // becomes 0.
    if (!(std::abs(fly.heading) <= headingBound))
        fly.heading = flyAngles::withoutWholeTurns(fly.heading);
    if (!(std::abs(fly.animPhase) <= phaseBound))
        fly.animPhase = flyAngles::withoutWholeTurns(fly.animPhase);
}

// ---- Behaviours the stages share --------------------------------------------

inline void FlySim::holdOnBin(Fly &fly, FlyState &st, const Frame &f)
{
    // One timer serves three rests: settling after touchdown, pausing on the walk and waiting
    // before take-off. The phase tells what follows when it runs out; a pause simply goes on as
    // Walk.
    if (fly.holdTimer > 0.0f) {
        fly.holdTimer -= f.dt;
        if (fly.holdTimer <= 0.0f) {
            if (fly.crawlPhase == Fly::Settle)
                fly.crawlPhase = Fly::Walk;
            else if (fly.crawlPhase == Fly::Preflight)
                endPreflight(fly);
        }
    } else if (fly.crawlPhase == Fly::Walk && chance(m_inRange.pauseChance)) {
        fly.holdTimer = drawIn(m_inRange.pauseMin, m_inRange.pauseMax);
    }
    // Read after the phase change, so a fly whose rest has just ended can move in this same step.
    st.held = fly.holdTimer > 0.0f;
}

void FlySim::endPreflight(Fly &fly)
{
    const auto otherCrawlers = std::count_if(
        m_flies.cbegin(), m_flies.cend(), [&](const Fly &other) {
            return &other != &fly && !other.leaving && other.mode == Fly::Crawling;
        });
    // The last fly on the bin stays, so the bin is rarely left bare.
    if (otherCrawlers < m_inRange.minOnBin && !m_pointerOnBin) {
        // The fly returns to walking with a fresh crawling time; without one changeMode() would
        // put it into Preflight again on the next step.
        fly.crawlPhase = Fly::Walk;
        fly.modeTimer = drawIn(m_inRange.crawlMin, m_inRange.crawlMax);
        return;
    }
    setMode(fly, Fly::Flying);
    decideLanding(fly);
}

inline void FlySim::chooseDepth(Fly &fly, const Frame &f)
{
    // A positive product means the velocity has a part towards the centre.
    const bool approaching = QPointF::dotProduct(f.centre - fly.pos, fly.vel) > 0.0;
    // Depth is drawn anew only when the fly turns from heading in to heading out or back, not on
    // each step, which would make it flicker.
    if (approaching == fly.approaching)
        return;
    fly.approaching = approaching;
    const float frontChance = m_inRange.frontChance * (fly.roamer ? 0.35f : 1.0f);
    // Outbound and landing flies are in front. Inbound ones are in front by chance, and roamers
    // only 35% as often as others.
    fly.inFront = (approaching && !fly.landing) ? chance(frontChance) : true;
}

// Switches the mode and draws what goes with it: phase, roamer flag and timers. It leaves landing,
// target, direction and velocity alone, so callers set those themselves.
void FlySim::setMode(Fly &fly, Fly::Mode mode)
{
    // Tested before the mode is overwritten, so the ramp starts only on a real take-off from the
    // bin.
    if (mode == Fly::Flying && fly.mode == Fly::Crawling)
        fly.takeoffTimer = m_inRange.takeoffTime;
    fly.mode = mode;
    const float u = nextUniform();
    fly.crawlPhase = Fly::Settle;
    if (mode == Fly::Crawling) {
        fly.roamer = false;
        fly.modeTimer = lerp(m_inRange.crawlMin, m_inRange.crawlMax, u);
        fly.holdTimer = drawIn(m_inRange.settleMin, m_inRange.settleMax);
    } else {
        fly.roamer = m_inRange.roamerChance > u;
        fly.modeTimer = fly.roamer ? drawIn(m_inRange.roamMin, m_inRange.roamMax)
                                   : drawIn(m_inRange.flightMin, m_inRange.flightMax);
        fly.holdTimer = 0.0f;
    }
}

void FlySim::decideLanding(Fly &fly)
{
    if (fly.roamer) {
        fly.landing = false;
        return;
    }
    fly.landing = chance(m_inRange.landChance);
    if (fly.landing)
        fly.target = pickLandingSpot();
}

// Sets the velocity outright instead of letting it ease, which gives the sudden start;
// chooseSpeed() then lets the boost die away.
void FlySim::launch(Fly &fly, const QPointF &direction, float scale, float boost)
{
    fly.dir = direction;
    fly.vel = direction * m_inRange.flySpeed * scale * boost;
    fly.bolting = true;
    fly.boltTimer = m_inRange.boltTime;
}

QPointF FlySim::pickLandingSpot()
{
    if (m_opaqueCells.isEmpty() || m_binRect.isEmpty())
        return m_binRect.center();
    // Interior cells keep the whole fly on the artwork.
    const QList<int> &cells = m_interiorCells.isEmpty() ? m_opaqueCells : m_interiorCells;
    // The interior list can be empty for thin artwork, but the opaque one is not at this point, so
    // n is at least 1.
    const qsizetype n = cells.size();
    const float clearance = float(flySize(largerSide(m_binRect), 1.0f));
    QPointF first;
    for (int attempt = 0; attempt < 6; ++attempt) {
        // The remainder keeps the index valid even for a list so long that float(n) rounds up past
        // n.
        const qsizetype index = qsizetype(nextUniform() * float(n)) % n;
        const int cell = cells.at(index);
        const int row = cell / m_maskWidth;
        const int column = cell % m_maskWidth;
        // The spot lies in the middle 60% of its cell. With a mask 10 wide on a bin 40 wide, cell
        // 13 is row 1, column 3; a draw of 0.5 gives 3.5 cells, 14 from the left edge.
        const float across = nextUniform() * 0.6f + column + 0.2f;
        const float down = nextUniform() * 0.6f + row + 0.2f;
        const QPointF spot(m_binRect.left() + m_binRect.width() * across / m_maskWidth,
                           m_binRect.top() + m_binRect.height() * down / m_maskHeight);
        if (attempt == 0)
            first = spot;
        // The fly's own size of artwork all around, so none of it is clipped away.
        if (isOnArtwork(spot + QPointF(clearance, 0.0))
            && isOnArtwork(spot - QPointF(clearance, 0.0))
            && isOnArtwork(spot + QPointF(0.0, clearance))
            && isOnArtwork(spot - QPointF(0.0, clearance)))
            return spot;
    }
    // After six failures the first spot is used without the clearance, as it still comes from an
    // opaque cell.
    return first;
}

inline float FlySim::flightRamp(Fly &fly, const Frame &f)
{
    float factor = 1.0f;
    if (fly.takeoffTimer > 0.0f) {
        fly.takeoffTimer -= f.dt;
        // Progress from 0 at take-off to 1 when the timer ends; the clamp covers the step in which
        // the timer goes below zero.
        const float t = std::clamp(
            1.0f - fly.takeoffTimer / std::max(m_inRange.takeoffTime, kShortestRamp), 0.0f, 1.0f);
        factor = smoothstep(t) * (1.0f - m_inRange.takeoffSpeed) + m_inRange.takeoffSpeed;
    }
    if (fly.landing) {
        const float distance = length(fly.target - fly.pos);
        const float slowRadius = 2.0f * f.halfW * m_inRange.approachRadius;
        if (slowRadius > distance) {
            // The approach slows from full speed at the edge of the radius to approachSpeed at the
            // target. It multiplies the take-off factor, so a fly in both phases is slowed by
            // both.
            const float t = std::clamp(distance / std::max(slowRadius, 1.0f), 0.0f, 1.0f);
            factor *= smoothstep(t) * (1.0f - m_inRange.approachSpeed) + m_inRange.approachSpeed;
        }
    }
    return factor;
}

inline QPointF FlySim::flowAt(const QPointF &pos) const
{
    // The pattern slides across the screen with time, and more slowly and the other way along y,
    // so a hovering fly does not meet the same flow for long.
    const float x = float(pos.x()) * m_inRange.noiseScale + m_inRange.noiseDrift * m_time;
    const float y = float(pos.y()) * m_inRange.noiseScale - 0.6f * m_inRange.noiseDrift * m_time;
    // The curl of the noise: a field without sources or sinks, so flies do not bunch up.
    // The four samples share x and y, so each coordinate's cell is found once.
    const flowNoise::Axis atX = flowNoise::axis(x);
    const flowNoise::Axis atY = flowNoise::axis(y);
    const float yPlus = flowNoise::at(atX, flowNoise::axis(y + 0.75f), 1);
    const float yMinus = flowNoise::at(atX, flowNoise::axis(y - 0.75f), 1);
    const float xPlus = flowNoise::at(flowNoise::axis(x + 0.75f), atY, 1);
    const float xMinus = flowNoise::at(flowNoise::axis(x - 0.75f), atY, 1);
    // Differences over 1.5 noise units stand in for the slopes. The slope along y becomes the x
    // part and the negated slope along x the y part, a direction along the noise's contour lines.
    const float a = (yPlus - yMinus) / 1.5f;
    const float b = -(xPlus - xMinus) / 1.5f;
    return QPointF(a, b);
}

inline std::pair<float, float> FlySim::ellipseAxes(const QPointF &rel, bool crawling,
                                                   const Frame &f) const
{
    // Crawlers are measured against the plain ellipse, fliers against one scaled by orbitScale.
    const float k = crawling ? 1.0f : m_inRange.orbitScale;
    const float ry = rel.y() < 0.0 ? f.ryUp : f.ryDown;
    // The floor keeps both axes above zero, since callers divide by them.
    return {std::max(k * f.rx, kLengthFloor), std::max(k * ry, kLengthFloor)};
}

inline float FlySim::ellipseRadius(const QPointF &rel, bool crawling, const Frame &f) const
{
    const auto [ax, ay] = ellipseAxes(rel, crawling, f);
    const float u = float(rel.x() / ax);
    const float w = float(rel.y() / ay);
    return std::sqrt(u * u + w * w);
}

inline bool FlySim::underBin(const QPointF &pos, float scale, double floorY) const
{
    // Under means lower than floorY and within the bin's width plus a small border of 2 scaled
    // units on each side; callers pass the bottom edge or the top of the guard band.
    return pos.y() > floorY
        && std::abs(pos.x() - m_binRect.center().x()) < m_binRect.width() * 0.5 + 2.0f * scale;
}

float FlySim::halfWidth(float scale) const
{
    // A bin too narrow to measure gets the half width of a 40-unit icon, so the orbits do not
    // collapse to a point.
    return m_binRect.width() > 2.0 ? float(m_binRect.width() * 0.5) : scale * 20.0f;
}

float FlySim::halfHeight(float scale) const
{
    return m_binRect.height() > 2.0 ? float(m_binRect.height() * 0.5) : scale * 14.0f;
}

float FlySim::iconScale() const
{
    const double side = largerSide(m_binRect);
    // Speeds and distances are tuned for a bin whose larger side is 40: there the scale is 1, and
    // at 80 it is 2.
    return side > 1.0 ? float(side / 40.0) : 1.0f;
}

inline float FlySim::nextUniform()
{
    // A 32-bit xorshift generator; a state that is not zero never becomes zero.
    quint32 s = m_rng;
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    m_rng = s;
    // The low 24 bits fit a float exactly, so the result is at least 0 and stays below 1 without
    // rounding up to it.
    return float(s & 0xFFFFFFu) / 16777216.0f;
}
