// SPDX-License-Identifier: GPL-3.0-or-later
#include "allocation_counter.h"

#include <atomic>
#include <cstddef>

namespace {
// Defines malloc, calloc and realloc so that each adds one to a shared counter before forwarding
// to glibc's own allocator; frees are not counted, so the total does not drop when memory is
// released.
std::atomic<long long> g_allocations{0};
} // namespace

long long allocationCount()
{
    return g_allocations.load(std::memory_order_relaxed);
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
    // A resize counts as one more allocation, even if the block stays in place.
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, size);
}
}
