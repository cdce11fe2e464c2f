// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Not part of the renderer's interface: the four-lane pixel work its drawing
// code shares, written once. Each lane does the sums and products of one
// pixel in the order pixel_canvas.h's one-pixel functions write them, so
// that a pixel comes out the same whichever group it falls in.

#include "pixel_canvas.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#else
// Elsewhere the same four-lane operations, with the same results, come from
// SIMDe's portable forms.
#define SIMDE_ENABLE_NATIVE_ALIASES
#include <simde/x86/sse2.h>
#endif

#include <algorithm>
#include <cstring>

namespace lanes {

constexpr int kLanes = 4;

static const __m128 kZero = _mm_setzero_ps();
static const __m128 kHalf = _mm_set1_ps(0.5f);
static const __m128 kOne = _mm_set1_ps(1.0f);
static const __m128 kLevels = _mm_set1_ps(255.0f);

[[gnu::always_inline]] inline __m128 all(float v)
{
    return _mm_set1_ps(v);
}

// x > y ? x : y and x < y ? x : y, lane by lane: where either is NaN, y.
[[gnu::always_inline]] inline __m128 maxOf(__m128 x, __m128 y)
{
    return _mm_max_ps(x, y);
}

[[gnu::always_inline]] inline __m128 minOf(__m128 x, __m128 y)
{
    return _mm_min_ps(x, y);
}

// v within 0..1; NaN gives 0.
[[gnu::always_inline]] inline __m128 unitOrZero(__m128 v)
{
    return minOf(maxOf(v, kZero), kOne);
}

// v within 0..1 as std::clamp gives it: NaN stays NaN.
[[gnu::always_inline]] inline __m128 unitOrNaN(__m128 v)
{
    return maxOf(kZero, minOf(kOne, v));
}

[[gnu::always_inline]] inline __m128 select(__m128 mask, __m128 ifSet, __m128 otherwise)
{
    return _mm_or_ps(_mm_and_ps(mask, ifSet), _mm_andnot_ps(mask, otherwise));
}

[[gnu::always_inline]] inline __m128 magnitude(__m128 v)
{
    return _mm_and_ps(v, _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff)));
}

[[gnu::always_inline]] inline __m128 negated(__m128 v)
{
    return _mm_xor_ps(v, _mm_set1_ps(-0.0f));
}

// The smaller and the larger of each pair of integers.
[[gnu::always_inline]] inline __m128i smallerOf(__m128i a, __m128i b)
{
    const __m128i aLarger = _mm_cmpgt_epi32(a, b);
    return _mm_or_si128(_mm_and_si128(aLarger, b), _mm_andnot_si128(aLarger, a));
}

[[gnu::always_inline]] inline __m128i largerOf(__m128i a, __m128i b)
{
    const __m128i aLarger = _mm_cmpgt_epi32(a, b);
    return _mm_or_si128(_mm_and_si128(aLarger, a), _mm_andnot_si128(aLarger, b));
}

// The largest integer not above each lane, for lanes well within int.
[[gnu::always_inline]] inline __m128i floorOf(__m128 x)
{
    const __m128i i = _mm_cvttps_epi32(x);
    return _mm_add_epi32(i, _mm_castps_si128(_mm_cmpgt_ps(_mm_cvtepi32_ps(i), x)));
}

// Bit i set where lane i of the mask is.
[[gnu::always_inline]] inline int lanesWhere(__m128 mask)
{
    return _mm_movemask_ps(mask);
}

// The columns x to x + 3.
[[gnu::always_inline]] inline __m128i columnsFrom(int x)
{
    return _mm_add_epi32(_mm_set1_epi32(x), _mm_setr_epi32(0, 1, 2, 3));
}

// The centres of columns x to x + 3 less origin.
[[gnu::always_inline]] inline __m128 centresFrom(int x, __m128 origin)
{
    return _mm_sub_ps(_mm_add_ps(_mm_cvtepi32_ps(columnsFrom(x)), kHalf), origin);
}

// Four bytes from bytes, one to a lane.
[[gnu::always_inline]] inline __m128i widenedBytes(const uchar *bytes)
{
    int four;
    std::memcpy(&four, bytes, sizeof four);
    const __m128i zeroes = _mm_setzero_si128();
    return _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(four), zeroes), zeroes);
}

// The level 0..255 of a coverage 0..1, rounded.
[[gnu::always_inline]] inline __m128i levelOf(__m128 coverage)
{
    return _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(coverage, kLevels), kHalf));
}

// x * a / 255 for each 16-bit channel, rounded as pixel::scaled rounds.
[[gnu::always_inline]] inline __m128i scaledChannels(__m128i channels, __m128i a)
{
    const __m128i t = _mm_mullo_epi16(channels, a);
    return _mm_srli_epi16(
        _mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), _mm_set1_epi16(0x80)), 8);
}

// pixel::scaled for four pixels, each by its own factor 0..255: the even and
// the odd channels each in 16-bit lanes, where the products fit.
[[gnu::always_inline]] inline __m128i scaled(__m128i pixels, __m128i factors)
{
    const __m128i both = _mm_or_si128(factors, _mm_slli_epi32(factors, 16));
    const __m128i even = scaledChannels(_mm_and_si128(pixels, _mm_set1_epi32(0xff00ff)), both);
    const __m128i odd = scaledChannels(_mm_srli_epi16(pixels, 8), both);
    return _mm_or_si128(even, _mm_slli_epi16(odd, 8));
}

// pixel::over for four pixels.
[[gnu::always_inline]] inline __m128i over(__m128i source, __m128i target)
{
    const __m128i left = _mm_sub_epi32(_mm_set1_epi32(255), _mm_srli_epi32(source, 24));
    return _mm_add_epi32(source, scaled(target, left));
}

// pixel::Ellipse's distance for four points.
struct Ellipse
{
    __m128 a2, b2, a4, b4, inside;

    [[gnu::always_inline]] static Ellipse of(const pixel::Ellipse &e)
    {
        return {all(e.a2), all(e.b2), all(e.a4), all(e.b4), all(-e.inner)};
    }
    [[gnu::always_inline]] __m128 distance(__m128 u, __m128 v) const
    {
        const __m128 uu = _mm_mul_ps(u, u);
        const __m128 vv = _mm_mul_ps(v, v);
        const __m128 k0 = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(uu, a2), _mm_mul_ps(vv, b2)));
        const __m128 k1 = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(uu, a4), _mm_mul_ps(vv, b4)));
        const __m128 estimate = _mm_div_ps(_mm_mul_ps(k0, _mm_sub_ps(k0, kOne)), k1);
        return select(_mm_cmple_ps(k1, all(pixel::kFlatGradient)), inside, estimate);
    }
};

// The same distance divided by the half-axes' powers rather than multiplied
// by their reciprocals: the arm's cups have been drawn so from the start,
// and the two round differently.
struct DividingEllipse
{
    __m128 a2, b2, a4, b4, inside;

    [[gnu::always_inline]] static DividingEllipse of(float a, float b)
    {
        return {all(a * a), all(b * b), all(a * a * a * a), all(b * b * b * b),
                all(-std::min(a, b))};
    }
    [[gnu::always_inline]] __m128 distance(__m128 u, __m128 v) const
    {
        const __m128 u2 = _mm_mul_ps(u, u);
        const __m128 v2 = _mm_mul_ps(v, v);
        const __m128 k0 = _mm_sqrt_ps(_mm_add_ps(_mm_div_ps(u2, a2), _mm_div_ps(v2, b2)));
        const __m128 k1 = _mm_sqrt_ps(_mm_add_ps(_mm_div_ps(u2, a4), _mm_div_ps(v2, b4)));
        const __m128 estimate = _mm_div_ps(_mm_mul_ps(k0, _mm_sub_ps(k0, kOne)), k1);
        return select(_mm_cmple_ps(k1, all(pixel::kFlatGradient)), inside, estimate);
    }
};

// Groups as the compiler's vector types, for the loops that read better
// written with operators; a group and a register convert to each other as
// they are, bit for bit.
using Floats = float __attribute__((vector_size(kLanes * sizeof(float))));
using Ints = int __attribute__((vector_size(kLanes * sizeof(int))));
using Pixels = quint32 __attribute__((vector_size(kLanes * sizeof(quint32))));

template <typename To, typename From>
[[gnu::always_inline]] inline To bitsAs(From from)
{
    static_assert(sizeof(To) == sizeof(From));
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

// std::min and std::max on each lane (b < a ? b : a, b > a ? b : a; where
// either is NaN, a), and so std::clamp.
[[gnu::always_inline]] inline Floats minimum(Floats a, Floats b)
{
    return bitsAs<Floats>(minOf(bitsAs<__m128>(b), bitsAs<__m128>(a)));
}

[[gnu::always_inline]] inline Floats maximum(Floats a, Floats b)
{
    return bitsAs<Floats>(maxOf(bitsAs<__m128>(b), bitsAs<__m128>(a)));
}

// Each lane's square root, rounded as std::sqrt rounds.
[[gnu::always_inline]] inline Floats squareRoot(Floats v)
{
    return bitsAs<Floats>(_mm_sqrt_ps(bitsAs<__m128>(v)));
}

[[gnu::always_inline]] inline Floats centresFrom(int x, float origin)
{
    return bitsAs<Floats>(centresFrom(x, all(origin)));
}

[[gnu::always_inline]] inline int lanesWhere(Ints set)
{
    return lanesWhere(bitsAs<__m128>(set));
}

[[gnu::always_inline]] inline Pixels scaled(Pixels pixels, Pixels factors)
{
    return bitsAs<Pixels>(scaled(bitsAs<__m128i>(pixels), bitsAs<__m128i>(factors)));
}

[[gnu::always_inline]] inline Pixels over(Pixels source, Pixels target)
{
    return bitsAs<Pixels>(over(bitsAs<__m128i>(source), bitsAs<__m128i>(target)));
}

} // namespace lanes
