// SPDX-License-Identifier: GPL-3.0-or-later
#include "arm_drive.h"

#include <benchmark/benchmark.h>

// One frame of the reaching, coiling arm: step, coil, pushOutside, settle.
static void armFrame(benchmark::State &state)
{
    TentacleChain chain;
    chain.reset(armDrive::kRoot, armDrive::kHole, armDrive::kLength);
    int frame = 0;
    for (auto _ : state) {
        armDrive::driveFrame(chain, frame++);
        benchmark::DoNotOptimize(chain);
    }
}
BENCHMARK(armFrame)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
