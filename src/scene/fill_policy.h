// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings.h"

#include <QtGlobal>

namespace dregwell {

// How full the bin looks for a trash of a given size under the user's threshold and
// density: the fill level of every simulation (0 empty .. 1 full) and the most flies the
// swarm may have (FlySim::Tuning::maxFlies, whose minFlies is 1).
struct TrashFill
{
    float level = 0.0f; // 0 .. 1
    int maxFlies = 0;   // the swarm's cap, at least 1 (the swarm's minFlies) for every density
    bool operator==(const TrashFill &o) const { return level == o.level && maxFlies == o.maxFlies; }
};

// The threshold in bytes, decimal as file managers show sizes: 1 MB = 1,000,000 bytes,
// then 100 MB, 1 GB, 5 GB. A value that is none of the enumerators counts as HundredMB
// (the settings' default).
qint64 thresholdBytes(Settings::Threshold threshold);

// The fill for a trash of `bytes` (disk usage):
// - below the threshold: level 0, so no fly (the density's cap is still given, so that the
//   swarm's cap never drops below its minimum while it empties);
// - from the threshold on, `Relative`: the level grows with the logarithm of the size, from
//   kFirstFlyLevel at the threshold (the swarm's first fly) to 1 at ten times the threshold
//   and beyond: level = kFirstFlyLevel + (1 - kFirstFlyLevel) * log10(bytes / threshold),
//   with the swarm's usual cap of kRelativeMaxFlies (so 1 fly at the threshold, 6 when full);
// - from the threshold on, `Few`, `Lots`, `TooMany`: a fixed level whatever the size, with a
//   smaller or larger swarm: Few 0.35 and at most 3 flies (2 shown), Lots 0.7 and at most 12
//   (10 shown), TooMany 1 and at most 24 (all 24 shown).
// Negative sizes count as 0; a density that is none of the enumerators counts as Relative.
// A pure function, callable from any thread.
TrashFill trashFill(qint64 bytes, Settings::Threshold threshold, Settings::Density density);

// Just above the level at which the swarm starts its first fly (0.02), so that its
// smoothed fill passes that level in finite time.
inline constexpr float kFirstFlyLevel = 0.03f;
// The swarm's own default cap (FlySim::Tuning::maxFlies), kept for Relative.
inline constexpr int kRelativeMaxFlies = 6;

} // namespace dregwell
