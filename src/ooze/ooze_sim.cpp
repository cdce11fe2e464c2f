#include "ooze_sim.h"

#include <algorithm>
#include <cmath>
#include <limits>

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
    if (fill <= onsetFill)
        return 0.0f;
    const float t = (fill - onsetFill) / (1.0f - onsetFill);
    return peakLevel * (baseLevel + (1.0f - baseLevel) * std::pow(t, curveExponent));
}

int OozeSim::bottomMargin(double iconSize)
{
    const float dripReach = kDripLength * kDripStretch;
    // The minimum goes first so that a NaN icon size yields it.
    const double margin = std::max(double(kMinBottomMargin), iconSize * (double(dripReach) + kMarginHeadroom));
    // Truncating a value beyond int would be undefined.
    return int(std::min(margin, double(std::numeric_limits<int>::max())));
}

void OozeSim::advanceSpring(float target, float h)
{
    // Critically damped: no overshoot when it starts at rest.
    const float w = target > currentLevel ? riseRate : fallRate;
    velocity = ((target - currentLevel) * (w * w) - (w + w) * velocity) * h + velocity;
    currentLevel = velocity * h + currentLevel;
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
    if (currentLevel > kEmptyLevel)
        visibleTime += h;
}
