// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>

// The simulations' clocks: seconds in a float, which the drawing reads as
// such. From 128 s on, half a float's spacing is more than 0.1 % of a 240 Hz
// frame, and a plain sum falls behind or runs ahead of the frames by up to
// that much each (6 to 12 % from 2^15 s on). From kCarryFrom on, each
// addition carries what it rounded off into the next, so the clock stays
// within about half its spacing (1/512 s below 2^16 s) of the time added since,
// however long it runs: at any frame rate it keeps the frames' pace to 0.1 %
// over any 4 s. Before, it adds as it always has, so that recorded runs of
// the first quarter hour keep their bits (a plain sum keeps the pace there
// to 0.8 % at up to 240 Hz).
namespace carriedClock {

constexpr float kCarryFrom = 1024.0f; // s

// Adds seconds (finite, 0 or more) to clock (finite, 0 or more) on any
// thread; carry holds what earlier additions rounded off, 0 at first. The
// clock never goes back.
inline void add(float &clock, float &carry, float seconds)
{
    if (clock < kCarryFrom) {
        clock += seconds;
        return;
    }
    // Exact (Fast2Sum, the clock the larger term): the part of owed that
    // the rounded sum lost.
    const float owed = std::max(seconds + carry, 0.0f);
    const float sum = clock + owed;
    carry = owed - (sum - clock);
    clock = sum;
}

} // namespace carriedClock
