// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Counts every heap allocation of the process where it happens: at the C
// allocator, which both operator new and Qt's containers and images (malloc
// and realloc) come down to. Linking this in replaces malloc, calloc and
// realloc for the whole program; for benchmarks only.

// Allocations so far, from any thread.
long long allocationCount();
