// SPDX-License-Identifier: GPL-3.0-or-later
#include "allocation_counter.h"
#include "fake_bin_silhouette.h"
#include "fly_sim.h"
#include "fly_sim_p.h"

#include <benchmark/benchmark.h>

namespace {

FlySim fullSwarmOnArtwork()
{
    FlySim s(12345);
    s.setBinRect(QRectF(500, 500, 40, 28));
    s.setArtworkMask(fakeBinSilhouette(24), 24, 24);
    s.setFill(1.0f);
    while (s.flies().size() < s.tuning.maxFlies)
        s.step(0.05f);
    for (int i = 0; i < 200; ++i)
        s.step(0.05f);
    return s;
}

// Allocations per frame over 20000 frames driven by advance, counted apart
// from the timed loop so the benchmark's own bookkeeping stays out of it.
template <typename Advance>
double allocationsPerStep(FlySim &s, Advance advance)
{
    const long long before = allocationCount();
    for (long long frame = 1; frame <= 20000; ++frame)
        advance(s, frame);
    return double(allocationCount() - before) / 20000.0;
}

void steadyFrame(FlySim &s, long long)
{
    s.step(0.05f);
}

// The swarm shrinking, scattering under the pointer and growing again, so
// flies are retired, removed and spawned all the time.
void churningFrame(FlySim &s, long long frame)
{
    if (frame % 400 == 0)
        s.setFill((frame / 400) % 2 ? 0.15f : 1.0f);
    if (frame % 1000 == 0)
        s.setPointer(QPointF(520, 514), (frame / 1000) % 3 == 0);
    s.step(0.05f);
}

using Access = FlySim::TestAccess;

// The swarm as it leaves the first minute.
void firstMinute(FlySim &) {}

// The clock, the headings and the animation phases a week of flight at 60 Hz
// would give if they only ever grew: clock 2^19 s, headings +-1e5 rad,
// phases 2.4e7 rad.
void aWeekIn(FlySim &s)
{
    Access::setTime(s, 524288.0f);
    float sign = 1.0f;
    for (Fly &fly : Access::flies(s)) {
        fly.heading = sign * 1.0e5f + fly.heading;
        fly.animPhase += 2.4e7f;
        sign = -sign;
    }
}

// Just short of the bounds beyond which the clock and the angles would lose
// their precision: the first frames of the run cross them.
void nearTheClockBound(FlySim &s)
{
    Access::setTime(s, FlySim::kClockBound - 0.1f);
}

void nearTheAngleBounds(FlySim &s)
{
    float sign = 1.0f;
    for (Fly &fly : Access::flies(s)) {
        fly.heading = sign * (Fly::kHeadingBound - 4.0f) + fly.heading / 1024.0f;
        fly.animPhase = Fly::kPhaseBound - 4.0f + fly.animPhase / 1024.0f;
        sign = -sign;
    }
}

void nearAllBounds(FlySim &s)
{
    nearTheClockBound(s);
    nearTheAngleBounds(s);
}

template <void (*Frame)(FlySim &, long long), void (*Start)(FlySim &) = firstMinute>
void swarmStep(benchmark::State &state)
{
    FlySim s = fullSwarmOnArtwork();
    Start(s);
    state.counters["flies"] = double(s.flies().size());
    state.counters["allocs/step"] = allocationsPerStep(s, Frame);
    long long frame = 0;
    for (auto _ : state) {
        Frame(s, ++frame);
        benchmark::DoNotOptimize(s.flies().constData());
    }
}

} // namespace

// One frame of a full six-fly swarm around the fake artwork.
BENCHMARK(swarmStep<steadyFrame>)->Name("BM_FullSwarmStep");
BENCHMARK(swarmStep<churningFrame>)->Name("BM_ChurningSwarmStep");
// The same frame from states that long runs reach.
BENCHMARK(swarmStep<steadyFrame, aWeekIn>)->Name("BM_FullSwarmStepAWeekIn");
BENCHMARK(swarmStep<steadyFrame, nearTheClockBound>)->Name("BM_FullSwarmStepAcrossTheClockBound");
BENCHMARK(swarmStep<steadyFrame, nearTheAngleBounds>)->Name("BM_FullSwarmStepAcrossTheAngleBounds");
BENCHMARK(swarmStep<steadyFrame, nearAllBounds>)->Name("BM_FullSwarmStepAcrossAllBounds");

BENCHMARK_MAIN();
