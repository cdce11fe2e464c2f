// SPDX-License-Identifier: GPL-3.0-or-later
#include "monotonic_clock.h"

#include <time.h>

// Joins the clock's whole seconds and leftover nanoseconds into one 64-bit count.
qint64 monotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * kNanosecondsPerSecond + now.tv_nsec;
}
