// SPDX-License-Identifier: GPL-3.0-or-later
// The ooze coating under any stream of calls and any tuning. A second coating
// gets only the calls that take effect, each in the form the header says it
// acts as (a fill clamped, a long step cut to kMaxStep, an ignored call left
// out); the two must stay equal to the bit, and the coating's levels, clock
// and spring must stay within what the header promises for any tuning.

#include "fuzz_input.h"
#include "ooze_sim.h"

namespace {

constexpr int kMostCalls = 600;

using Tuning = float OozeSim::*;

constexpr Tuning kTunings[] = {
    &OozeSim::onsetFill, &OozeSim::peakLevel, &OozeSim::curveExponent,
    &OozeSim::baseLevel, &OozeSim::riseRate,  &OozeSim::fallRate,
};

bool isFinite(const QRectF &r)
{
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width())
        && std::isfinite(r.height());
}

float clampedFill(float f)
{
    return std::isfinite(f) ? std::clamp(f, 0.0f, 1.0f) : 0.0f;
}

bool sameState(const OozeSim &a, const OozeSim &b)
{
    return sameBits(a.binRect, b.binRect) && sameBits(a.fill, b.fill)
        && sameBits(a.currentLevel, b.currentLevel) && sameBits(a.velocity, b.velocity)
        && sameBits(a.visibleTime, b.visibleTime) && sameBits(a.clockCarry, b.clockCarry);
}

void checkCoating(const OozeSim &s, float earlierClock)
{
    require(s.level() >= 0.0f && s.level() <= 1.0f, "level within 0..1");
    require(s.fill >= 0.0f && s.fill <= 1.0f, "fill within 0..1");
    require(s.targetLevel() >= 0.0f && s.targetLevel() <= 1.0f, "target level within 0..1");
    require(std::isfinite(s.velocity), "spring velocity finite");
    require(s.clock() >= 0.0f && s.clock() <= OozeSim::kClockRebase,
            "clock within 0..kClockRebase");
    // Only a rebase takes the clock back, and only from near its bound.
    require(s.clock() >= earlierClock || earlierClock + OozeSim::kMaxStep > OozeSim::kClockRebase,
            "the clock grows until it passes kClockRebase");
    require(s.isEmpty() == (s.level() <= OozeSim::kEmptyLevel),
            "empty means level at most kEmptyLevel");
    require(s.isAtRest() == s.isEmpty(), "at rest means empty");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in(data, size);
    OozeSim spelt;
    OozeSim meant;
    for (int call = 0; call < kMostCalls && !in.atEnd(); ++call) {
        const float clock = spelt.clock();
        switch (in.below(5)) {
        case 0: {
            const QRectF rect = in.rect(1000.0f, 100.0f);
            const OozeSim before = spelt;
            spelt.setBinRect(rect);
            if (isFinite(rect))
                meant.setBinRect(rect);
            else
                require(sameState(spelt, before), "a rectangle not finite is ignored");
            break;
        }
        case 1: {
            const float f = in.real(1.5f);
            spelt.setFill(f);
            meant.setFill(clampedFill(f));
            break;
        }
        case 2: {
            const float dt = in.real(0.2f);
            const OozeSim before = spelt;
            spelt.step(dt);
            if (std::isfinite(dt) && dt > 0.0f)
                meant.step(std::min(dt, OozeSim::kMaxStep));
            else
                require(sameState(spelt, before), "a step of no time changes nothing");
            break;
        }
        case 3: {
            // The same tuning for both: it is the calls that are compared.
            const Tuning t = kTunings[in.below(std::size(kTunings))];
            spelt.*t = meant.*t = in.real(10.0f);
            break;
        }
        case 4: {
            const double iconSize = in.realDouble(512.0);
            require(OozeSim::bottomMargin(iconSize) >= OozeSim::kMinBottomMargin,
                    "the bottom margin is at least kMinBottomMargin");
            break;
        }
        }
        checkCoating(spelt, clock);
        require(sameState(spelt, meant), "a clamped or ignored call acts as the header says");
    }
    return 0;
}
