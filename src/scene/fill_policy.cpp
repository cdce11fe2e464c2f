// SPDX-License-Identifier: GPL-3.0-or-later
#include "fill_policy.h"

#include <algorithm>
#include <cmath>

namespace dregwell {

namespace {

// Maps a trash size to a fill level and a swarm cap, keeping no state: the threshold decides
// whether anything shows, then the density picks a fixed level or a logarithmic one.
constexpr qint64 kMegabyte = 1000 * 1000;
// The qint64 operand keeps the products 64-bit; 5 GB would overflow a 32-bit int.
constexpr qint64 kGigabyte = 1000 * kMegabyte;

struct FixedStrength
{
    float level;
    int maxFlies;
};
constexpr FixedStrength kFew{0.35f, 3};
constexpr FixedStrength kLots{0.7f, 12};
constexpr FixedStrength kTooMany{1.0f, 24};

} // namespace

qint64 thresholdBytes(Settings::Threshold threshold)
{
    switch (threshold) {
    case Settings::Threshold::OneMB:
        return kMegabyte;
    case Settings::Threshold::HundredMB:
        return 100 * kMegabyte;
    case Settings::Threshold::OneGB:
        return kGigabyte;
    case Settings::Threshold::FiveGB:
        return 5 * kGigabyte;
    }
    return 100 * kMegabyte;
}

TrashFill trashFill(qint64 bytes, Settings::Threshold threshold, Settings::Density density)
{
    const qint64 start = thresholdBytes(threshold);
    const bool shows = bytes >= start;
    switch (density) {
    case Settings::Density::Few:
        return {shows ? kFew.level : 0.0f, kFew.maxFlies};
    case Settings::Density::Lots:
        return {shows ? kLots.level : 0.0f, kLots.maxFlies};
    case Settings::Density::TooMany:
        return {shows ? kTooMany.level : 0.0f, kTooMany.maxFlies};
    case Settings::Density::Relative:
        // Leaves the switch to share the path below with values outside the enumeration.
        break;
    }
    if (!shows)
        return {0.0f, kRelativeMaxFlies};
    // Here bytes >= start > 0, so the logarithm is never negative; dividing as doubles keeps the
    // fraction. 500 MB over 100 MB gives 0.699, hence level 0.708.
    const double decades = std::log10(double(bytes) / double(start));
    const double level = kFirstFlyLevel + (1.0 - kFirstFlyLevel) * decades;
    return {float(std::min(1.0, level)), kRelativeMaxFlies};
}

} // namespace dregwell
