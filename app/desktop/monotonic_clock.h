// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

// The one clock frames are timed by: CLOCK_MONOTONIC, which the X server's
// SYNC SERVERTIME counter follows too. On any thread.

constexpr qint64 kNanosecondsPerSecond = 1'000'000'000;
constexpr qint64 kNanosecondsPerMillisecond = 1'000'000;

// Nanoseconds of CLOCK_MONOTONIC.
qint64 monotonicNanoseconds();
