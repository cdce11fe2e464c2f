#include "fake_bin_silhouette.h"
#include "fly_sim.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

// Every heap allocation of the process is counted: operator new here, and the
// C allocator for Qt's containers, which allocate through malloc and realloc.
namespace {
std::atomic<long long> g_allocations{0};
}

extern "C" {
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *p, size_t size);

void *malloc(size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}

void *calloc(size_t count, size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}

void *realloc(void *p, size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, size);
}
}

void *operator new(std::size_t size)
{
    if (void *p = std::malloc(size == 0 ? 1 : size))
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

static void BM_FullSwarmStep(benchmark::State &state)
{
    FlySim s(12345);
    s.setBinRect(QRectF(500, 500, 40, 28));
    s.setArtworkMask(fakeBinSilhouette(24), 24, 24);
    s.setFill(1.0f);
    while (s.flies().size() < s.tuning.maxFlies)
        s.step(0.05f);
    for (int i = 0; i < 200; ++i)
        s.step(0.05f);

    const long long allocationsBefore = g_allocations.load();
    for (auto _ : state) {
        s.step(0.05f);
        benchmark::DoNotOptimize(s.flies().constData());
    }
    const long long allocations = g_allocations.load() - allocationsBefore;
    state.counters["flies"] = double(s.flies().size());
    state.counters["allocs/step"] = double(allocations) / double(state.iterations());
}
BENCHMARK(BM_FullSwarmStep);

BENCHMARK_MAIN();
