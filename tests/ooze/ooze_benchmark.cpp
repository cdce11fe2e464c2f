// SPDX-License-Identifier: GPL-3.0-or-later
#include "cell_by_cell_distance_field.h"
#include "distance_field.h"
#include "fake_bin_silhouette.h"
#include "ooze_sim.h"

#include <benchmark/benchmark.h>

#ifdef DREGWELL_HAVE_OPENCV
#include <opencv2/imgproc.hpp>
#endif

#include <atomic>
#include <cstdlib>
#include <new>

// Every allocation of the process is counted, so that a benchmark can show
// that the code it times allocates nothing.
static std::atomic<long long> allocationCount{0};

void *operator new(std::size_t size)
{
    ++allocationCount;
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void *p) noexcept
{
    std::free(p);
}

void operator delete(void *p, std::size_t) noexcept
{
    std::free(p);
}

static void BM_buildDistanceField(benchmark::State &state)
{
    const QByteArray mask = fakeBinSilhouette(24);
    for (auto _ : state)
        benchmark::DoNotOptimize(buildDistanceField(mask, 24, 24, 128, 20.0f));
}
BENCHMARK(BM_buildDistanceField);

// The same field computed cell by cell, for comparison.
static void BM_cellByCellDistanceField(benchmark::State &state)
{
    const QByteArray mask = fakeBinSilhouette(24);
    for (auto _ : state)
        benchmark::DoNotOptimize(cellByCellDistanceField(mask, 24, 24, 128, 20.0f));
}
BENCHMARK(BM_cellByCellDistanceField);

#ifdef DREGWELL_HAVE_OPENCV
// OpenCV's two transforms on the fake bin resampled to 128 x 128 by nearest
// cell, as the builder resamples it: one mask per side, non-zero where the
// distances are measured. Only the transforms are timed.
static void BM_openCvDistanceTransformTwice(benchmark::State &state)
{
    const QByteArray bin = fakeBinSilhouette(24);
    cv::Mat inside(128, 128, CV_8U);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            inside.at<uchar>(y, x) = bin[y * 24 / 128 * 24 + x * 24 / 128] ? 255 : 0;
    const cv::Mat outside = 255 - inside;
    cv::Mat insideDistance, outsideDistance;
    for (auto _ : state) {
        cv::distanceTransform(inside, insideDistance, cv::DIST_L2, cv::DIST_MASK_3);
        cv::distanceTransform(outside, outsideDistance, cv::DIST_L2, cv::DIST_MASK_3);
        benchmark::DoNotOptimize(insideDistance.data);
        benchmark::DoNotOptimize(outsideDistance.data);
    }
}
BENCHMARK(BM_openCvDistanceTransformTwice);
#endif

static void BM_oozeStep(benchmark::State &state)
{
    OozeSim o;
    o.setBinRect(QRectF(500, 500, 40, 28));
    int steps = 0;
    long long allocations = 0;
    for (auto _ : state) {
        // Alternate between filling and emptying so that every branch of the
        // step runs, the power of the growth curve included.
        if (steps++ % 200 == 0)
            o.setFill(o.fill > 0.5f ? 0.0f : 1.0f);
        const long long before = allocationCount.load(std::memory_order_relaxed);
        o.step(0.016f);
        allocations += allocationCount.load(std::memory_order_relaxed) - before;
        benchmark::DoNotOptimize(o.currentLevel);
    }
    state.counters["allocations"] = double(allocations);
}
BENCHMARK(BM_oozeStep);

BENCHMARK_MAIN();
