// SPDX-License-Identifier: GPL-3.0-or-later
// The swarm under any stream of calls and any tuning. Two swarms run side by
// side: the first gets every call as the input spells it, the second only the
// calls that take effect, each in the form the header says it acts as (a fill
// clamped, a long step cut to its longest, an ignored call left out). They
// must stay equal to the bit, an ignored call must leave the first as it
// was, and every invariant the swarm promises must hold after every call.
// Through the test access point the stream can also move the clock and a
// fly's angles next to their bounds, which only weeks of calls would reach.

#include "fly_sim_p.h"
#include "fuzz_input.h"

namespace {

constexpr float kLongestStep = 0.1f;
constexpr double kLargestCoordinate = 1e6;
constexpr int kMostCalls = 400;
constexpr qsizetype kLargestMask = 256;

using RealTuning = float FlySim::Tuning::*;
using IntegerTuning = int FlySim::Tuning::*;

constexpr RealTuning kRealTunings[] = {
    &FlySim::Tuning::fadeTime,       &FlySim::Tuning::crawlSpeed,    &FlySim::Tuning::flySpeed,
    &FlySim::Tuning::takeoffTime,    &FlySim::Tuning::takeoffSpeed,  &FlySim::Tuning::approachSpeed,
    &FlySim::Tuning::approachRadius, &FlySim::Tuning::roamerChance,  &FlySim::Tuning::roamMin,
    &FlySim::Tuning::roamMax,        &FlySim::Tuning::crawlMin,      &FlySim::Tuning::crawlMax,
    &FlySim::Tuning::flightMin,      &FlySim::Tuning::flightMax,     &FlySim::Tuning::landChance,
    &FlySim::Tuning::settleMin,      &FlySim::Tuning::settleMax,     &FlySim::Tuning::preflightMin,
    &FlySim::Tuning::preflightMax,   &FlySim::Tuning::pauseChance,   &FlySim::Tuning::pauseMin,
    &FlySim::Tuning::pauseMax,       &FlySim::Tuning::walkWander,    &FlySim::Tuning::twitchChance,
    &FlySim::Tuning::twitchSpeed,    &FlySim::Tuning::crawlTurnRate, &FlySim::Tuning::flyTurnRate,
    &FlySim::Tuning::orbitScale,     &FlySim::Tuning::noiseScale,    &FlySim::Tuning::noiseDrift,
    &FlySim::Tuning::separation,     &FlySim::Tuning::startleChance, &FlySim::Tuning::freezeMin,
    &FlySim::Tuning::freezeMax,      &FlySim::Tuning::boltSpeed,     &FlySim::Tuning::boltTime,
    &FlySim::Tuning::scatterMin,     &FlySim::Tuning::scatterMax,    &FlySim::Tuning::scatterSpeed,
    &FlySim::Tuning::pointerRadius,  &FlySim::Tuning::pointerPush,   &FlySim::Tuning::pointerBoost,
    &FlySim::Tuning::jitterChance,   &FlySim::Tuning::jitterSpeed,   &FlySim::Tuning::fillRate,
    &FlySim::Tuning::frontChance,    &FlySim::Tuning::overArtSpeed,  &FlySim::Tuning::orbitX,
    &FlySim::Tuning::orbitUp,        &FlySim::Tuning::orbitDown,     &FlySim::Tuning::centerPull,
};
constexpr IntegerTuning kIntegerTunings[] = {
    &FlySim::Tuning::minFlies,
    &FlySim::Tuning::maxFlies,
    &FlySim::Tuning::minOnBin,
    &FlySim::Tuning::maxOnBin,
};

bool isOrdinaryRect(const QRectF &r)
{
    const double values[] = {r.x(), r.y(), r.width(), r.height()};
    return std::all_of(std::begin(values), std::end(values), [](double v) {
        return std::isfinite(v) && std::abs(v) <= kLargestCoordinate;
    });
}

float clampedFill(float level)
{
    return std::isfinite(level) ? std::clamp(level, 0.0f, 1.0f) : 0.0f;
}

// Whether setArtworkMask surely clears the mask; a mask whose opaque bytes
// all lie past width x height is left to the swarm's own reading.
bool clearsMask(const QByteArray &mask, int width, int height)
{
    const qint64 cells = qint64(width) * height;
    return width <= 0 || height <= 0 || cells > std::numeric_limits<int>::max()
        || mask.size() < cells || mask.count('\0') == mask.size();
}

using Access = FlySim::TestAccess;

// How close to a bound the stream may put a value: within a few steps of it.
constexpr float kNearClockBound = 2.0f;
constexpr float kNearAngleBound = 20.0f;

float nearBound(FuzzInput &in, float bound, float within)
{
    return bound - float(in.byte()) / 255.0f * within;
}

void checkSwarm(const FlySim &s)
{
    if (const char *broken = Access::brokenInvariant(s))
        require(false, broken);
    quint32 lastId = 0;
    for (const Fly &fly : s.flies()) {
        require(fly.id > lastId, "flies in spawn order, ids never reused");
        lastId = fly.id;
        require(fly.sizeScale >= 0.9f && fly.sizeScale < 1.1f, "sizeScale within [0.9, 1.1)");
    }
    require(s.flies().isEmpty() || !s.isIdle(), "a swarm with flies is not idle");
}

// Puts both swarms, equal so far, next to a bound of the clock or of a fly's angle.
void approachBound(FuzzInput &in, FlySim &a, FlySim &b)
{
    const unsigned which = in.below(3);
    if (which == 0 || a.flies().isEmpty()) {
        const float time = nearBound(in, FlySim::kClockBound, kNearClockBound);
        Access::setTime(a, time);
        Access::setTime(b, time);
        return;
    }
    const qsizetype index = in.below(256) % a.flies().size();
    const float sign = in.flag() ? 1.0f : -1.0f;
    if (which == 1) {
        const float heading = sign * nearBound(in, Fly::kHeadingBound, kNearAngleBound);
        Access::flies(a)[index].heading = Access::flies(b)[index].heading = heading;
    } else {
        const float phase = sign * nearBound(in, Fly::kPhaseBound, kNearAngleBound);
        Access::flies(a)[index].animPhase = Access::flies(b)[index].animPhase = phase;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in(data, size);
    const quint32 low = in.byte();
    const quint32 seed = low | quint32(in.byte()) << 8;
    FlySim spelt(seed);
    FlySim meant(seed == 0 ? 1 : seed);

    for (int call = 0; call < kMostCalls && !in.atEnd(); ++call) {
        switch (in.below(8)) {
        case 0: {
            const QRectF rect = in.rect(1000.0f, 100.0f);
            const FlySim before = spelt;
            spelt.setBinRect(rect);
            if (isOrdinaryRect(rect))
                meant.setBinRect(rect);
            else
                require(Access::sameState(spelt, before),
                        "a rectangle beyond 1e6 px or not finite is ignored");
            break;
        }
        case 1: {
            const float level = in.real(1.5f);
            spelt.setFill(level);
            meant.setFill(clampedFill(level));
            break;
        }
        case 2: {
            const QPointF pos = in.point(1000.0f);
            const bool present = in.flag();
            const FlySim before = spelt;
            spelt.setPointer(pos, present);
            if (isFinite(pos))
                meant.setPointer(pos, present);
            else
                require(Access::sameState(spelt, before), "a pointer not finite is ignored");
            break;
        }
        case 3: {
            const int width = in.integer(16);
            const int height = in.integer(16);
            const QByteArray mask = in.bytes(in.below(kLargestMask));
            spelt.setArtworkMask(mask, width, height);
            if (clearsMask(mask, width, height))
                meant.setArtworkMask({}, 0, 0);
            else
                meant.setArtworkMask(mask, width, height);
            break;
        }
        case 4: {
            const QPointF p = in.point(1000.0f);
            const bool on = spelt.isOnArtwork(p);
            require(on == meant.isOnArtwork(p), "equal swarms agree on the artwork");
            require(isFinite(p) || !on, "a point that is not finite is off the artwork");
            break;
        }
        case 5: {
            const float dt = in.real(0.2f);
            const FlySim before = spelt;
            spelt.step(dt);
            if (std::isfinite(dt) && dt > 0.0f)
                meant.step(std::min(dt, kLongestStep));
            else
                require(Access::sameState(spelt, before), "a step of no time changes nothing");
            break;
        }
        case 6: {
            // The same tuning for both: it is the calls that are compared.
            if (in.flag()) {
                const IntegerTuning t = kIntegerTunings[in.below(std::size(kIntegerTunings))];
                spelt.tuning.*t = meant.tuning.*t = in.integer(8);
            } else {
                const RealTuning t = kRealTunings[in.below(std::size(kRealTunings))];
                spelt.tuning.*t = meant.tuning.*t = in.real(10.0f);
            }
            break;
        }
        case 7:
            approachBound(in, spelt, meant);
            break;
        }
        checkSwarm(spelt);
        require(Access::sameState(spelt, meant),
                "an ignored or clamped call acts as the header says");
    }
    return 0;
}
