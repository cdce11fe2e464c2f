// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <utility>

// The swarm's angles in single precision: bringing a turn into [-pi, pi], and
// taking whole turns off an angle that has grown.

namespace flyAngles {

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.28318531f;

namespace detail {

// Below this, stepping turn by turn is cheaper than taking a binade at once.
constexpr float kSteppedBelow = 128.0f;

// Within the binade [2^e, 2^(e+1)), e >= 4, float steps by kTwoPi all take off
// the same amount: kTwoPi rounded to the binade's spacing (never a tie there).
struct BinadeStep
{
    double turn;
    double perTurn; // 1 / turn
};

constexpr int kFirstBinade = 4;
constexpr int kBinades = 20 - kFirstBinade; // up to 2^20, past the 1e6 below which stepping applies

constexpr BinadeStep binadeStep(int e)
{
    const double spacing = double(1u << e) / 8388608.0;
    const double turn = double(qint64(double(kTwoPi) / spacing + 0.5)) * spacing;
    return {turn, 1.0 / turn};
}

template <int... E>
constexpr std::array<BinadeStep, sizeof...(E)> binadeSteps(std::integer_sequence<int, E...>)
{
    return {binadeStep(E + kFirstBinade)...};
}

inline constexpr auto kBinadeSteps = binadeSteps(std::make_integer_sequence<int, kBinades>());

} // namespace detail

// a brought into [-pi, pi] bit for bit as stepping it by kTwoPi until it is
// there would, in a bounded number of operations: the steps within one binade
// at or above 128 are taken at once, and only the step out of each binade is
// taken as it falls; below 128 it steps turn by turn. Beyond 1e6 (or not finite) the angle is first
// reduced exactly as a remainder (0 for one that is not finite).
inline float wrapped(float a)
{
    if (!(std::abs(a) < 1e6f))
        a = std::isfinite(a) ? std::remainder(a, kTwoPi) : 0.0f;
    if (std::abs(a) <= kPi)
        return a;
    // Stepping -a up is stepping a down, negated: rounding to nearest is symmetric.
    float m = std::abs(a);
    while (m >= detail::kSteppedBelow) {
        quint32 bits;
        std::memcpy(&bits, &m, sizeof bits);
        const int e = int(bits >> 23) - 127;
        const detail::BinadeStep &step = detail::kBinadeSteps[e - detail::kFirstBinade];
        const double binade = double(1u << e);
        // The steps whose exact difference stays in the binade. Every value
        // here is a multiple of 2^-21 below 2^20, so these sums are exact in
        // double; the quotient's guess (at least 1) is off by at most one either way.
        const auto staysIn = [&](double steps) {
            return double(m) - steps * step.turn - double(kTwoPi) >= binade;
        };
        const double room = std::max(double(m) - double(kTwoPi) - binade, 0.0);
        double steps = double(qint64(room * step.perTurn)) + 1.0;
        steps += staysIn(steps) ? 1.0 : 0.0;
        steps -= staysIn(steps - 1.0) ? 0.0 : 1.0;
        m = float(double(m) - steps * step.turn);
        m -= kTwoPi;
    }
    while (m > kPi)
        m -= kTwoPi;
    if (m == 0.0f)
        return 0.0f; // x - x is +0 whichever way it was stepped
    return a < 0.0f ? -m : m;
}

// a less the whole turns in it, in [-pi, pi]: the same direction, without the
// magnitude that would cost it its precision. Not finite: 0.
inline float withoutWholeTurns(float a)
{
    constexpr double kTurn = 6.283185307179586;
    return std::isfinite(a) ? float(std::remainder(double(a), kTurn)) : 0.0f;
}

} // namespace flyAngles
