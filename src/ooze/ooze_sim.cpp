// SPDX-License-Identifier: GPL-3.0-or-later
#include "ooze_sim.h"

#include "carried_clock.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The product of the spring's rate and the time of one update beyond which
// the update is done in shorter ones: the updates keep the level from
// turning back past its target up to 0.5, and diverge from about 0.83 on.
constexpr float kMaxRateTimesStep = 0.5f;

// A tuning value within lowest..highest, NaN counting as lowest.
float withinRange(float value, float lowest, float highest)
{
    return value > lowest ? std::min(value, highest) : lowest;
}

} // namespace

void OozeSim::setBinRect(const QRectF &rect)
{
    if (std::isfinite(rect.x()) && std::isfinite(rect.y()) && std::isfinite(rect.width())
        && std::isfinite(rect.height()))
        binRect = rect;
}

void OozeSim::setFill(float f)
{
    fill = std::isfinite(f) ? std::clamp(f, 0.0f, 1.0f) : 0.0f;
}

void OozeSim::step(float dt)
{
    if (!std::isfinite(dt))
        return;
    const float h = std::clamp(dt, 0.0f, kMaxStep);
    if (!(h > 0.0f))
        return;
    const float target = targetLevel();
    advanceSpring(target, h);
    snapOntoTarget(target);
    keepLevelInRange();
    advanceClock(h);
}

bool OozeSim::isEmpty() const
{
    return currentLevel <= kEmptyLevel;
}

bool OozeSim::isAtRest() const
{
    return isEmpty();
}

float OozeSim::targetLevel() const
{
    const float onset = withinRange(onsetFill, 0.0f, 1.0f);
    if (fill <= onset)
        return 0.0f;
    const float peak = withinRange(peakLevel, 0.0f, 1.0f);
    const float base = withinRange(baseLevel, 0.0f, 1.0f);
    const float exponent = withinRange(curveExponent, 0.0f, kMaxCurveExponent);
    const float t = (fill - onset) / (1.0f - onset);
    return peak * (base + (1.0f - base) * std::pow(t, exponent));
}

int OozeSim::bottomMargin(double iconSize)
{
    const float dripReach = kDripLength * kDripStretch;
    // The minimum goes first so that a NaN icon size yields it.
    const double margin = std::max(double(kMinBottomMargin),
                                   iconSize * (double(dripReach) + kMarginHeadroom));
    // Truncating a value beyond int would be undefined.
    return int(std::min(margin, double(std::numeric_limits<int>::max())));
}

float OozeSim::springRate(float target) const
{
    return withinRange(target > currentLevel ? riseRate : fallRate, kMinSpringRate, kMaxSpringRate);
}

void OozeSim::advanceSpring(float target, float h)
{
    // Critically damped: no overshoot when it starts at rest. A stiff spring
    // or a long step is taken in as many equal updates as keep each one
    // stable; the rates of the initial tuning need one at every step.
    const float w = springRate(target);
    const auto update = [&](float u) {
        velocity = ((target - currentLevel) * (w * w) - (w + w) * velocity) * u + velocity;
        currentLevel = velocity * u + currentLevel;
    };
    if (!(w * h > kMaxRateTimesStep)) {
        update(h);
        return;
    }
    const int updates = int(std::ceil(w * h / kMaxRateTimesStep));
    for (int i = 0; i < updates; ++i)
        update(h / float(updates));
}

void OozeSim::snapOntoTarget(float target)
{
    if (std::fabs(target - currentLevel) < kSettleLevel && std::fabs(velocity) < kSettleSpeed) {
        currentLevel = target;
        velocity = 0.0f;
    }
}

void OozeSim::keepLevelInRange()
{
    currentLevel = std::clamp(currentLevel, 0.0f, 1.0f);
    if (currentLevel < kEmptyLevel)
        currentLevel = 0.0f;
}

void OozeSim::advanceClock(float h)
{
    if (!(currentLevel > kEmptyLevel))
        return;
    carriedClock::add(visibleTime, clockCarry, h);
    // Exact: a float just past kClockRebase less kClockPeriod is a float.
    if (visibleTime >= kClockRebase)
        visibleTime -= kClockPeriod;
}
