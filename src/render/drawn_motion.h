// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <limits>

// What the drawings report as how far a frame moved, in device pixels, for a
// change that is no motion at all (something appearing, going or fading): a
// jump no pacing may spread over fewer frames.
inline constexpr double kSuddenMotion = std::numeric_limits<double>::infinity();
