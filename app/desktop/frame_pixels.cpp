// SPDX-License-Identifier: GPL-3.0-or-later
#include "frame_pixels.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#else
// Elsewhere the same operations come from SIMDe's portable forms.
#define SIMDE_ENABLE_NATIVE_ALIASES
#include <simde/x86/sse2.h>
#endif

#include <algorithm>

QList<QRect> opaqueRuns(const QImage &image, int minAlpha)
{
    return ShapeMask().reset(image, minAlpha);
}

namespace {

constexpr int kGroup = 16;
// A row of the mask: a bit a pixel, and a byte to spare at its end, so that
// a group's bits read as three whole bytes wherever in the row it starts.
constexpr int kSpareBytes = 1;

} // namespace

QList<QRect> ShapeMask::reset(const QImage &image, int minAlpha)
{
    const QImage argb = image.format() == QImage::Format_ARGB32_Premultiplied
        ? image
        : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    m_minAlpha = minAlpha;
    m_size = argb.size();
    m_rowBytes = size_t(m_size.width() + 7) / 8 + kSpareBytes;
    m_inside.assign(m_rowBytes * size_t(m_size.height()), 0);
    QList<QRect> runs;
    QList<QRect> none;
    update(argb, argb.rect(), runs, none);
    return runs;
}

inline bool ShapeMask::isIn(QRgb pixel) const
{
    return qAlpha(pixel) >= m_minAlpha;
}

inline bool ShapeMask::isMarked(const uchar *inside, int x)
{
    return (inside[unsigned(x) / 8] >> (unsigned(x) % 8)) & 1;
}

void ShapeMask::update(const QImage &image, const QRect &area, QList<QRect> &added,
                       QList<QRect> &removed)
{
    if (image.format() != QImage::Format_ARGB32_Premultiplied || image.size() != m_size)
        return;
    const QRect within = area & image.rect();
    const int left = within.left();
    const int end = within.right() + 1;
    for (int y = within.top(); y <= within.bottom(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        uchar *inside = m_inside.data() + size_t(y) * m_rowBytes;
        for (int x = firstCrossing(row, inside, left, left, end); x < end;
             x = firstCrossing(row, inside, left, x, end)) {
            const bool now = isIn(row[x]);
            const int start = x;
            for (; x < end && isIn(row[x]) == now && isMarked(inside, x) != now; ++x)
                inside[unsigned(x) / 8] ^= uchar(1u << (unsigned(x) % 8));
            (now ? added : removed).append(QRect(start, y, x - start, 1));
        }
    }
}

// A bit for each of the kGroup pixels from x on whose alpha crossed the
// threshold: the alphas against it, all at once, beside the mask's bits.
inline unsigned ShapeMask::crossingsFrom(const QRgb *row, const uchar *inside, int x) const
{
    const auto *pixels = reinterpret_cast<const __m128i *>(row + x);
    const auto alphas = [&](int i) { return _mm_srli_epi32(_mm_loadu_si128(pixels + i), 24); };
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(alphas(0), alphas(1)),
                                           _mm_packs_epi32(alphas(2), alphas(3)));
    const __m128i threshold = _mm_set1_epi8(char(m_minAlpha));
    const unsigned in = unsigned(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(bytes, threshold), bytes)));
    const uchar *bits = inside + unsigned(x) / 8;
    const unsigned marked = ((bits[0] | bits[1] << 8 | bits[2] << 16) >> (unsigned(x) % 8))
        & 0xffff;
    return in ^ marked;
}

// Most of a repainted area crossed nothing, so it is passed over a group of
// pixels at a time, and what is left of the row as the group that ends with
// it, the pixels already passed left out. Rows of the area narrower than a
// group, and thresholds no byte holds, go pixel by pixel.
int ShapeMask::firstCrossing(const QRgb *row, const uchar *inside, int left, int x, int end) const
{
    if (m_minAlpha < 1 || m_minAlpha > 255 || end - left < kGroup) {
        for (; x < end; ++x)
            if (isIn(row[x]) != isMarked(inside, x))
                return x;
        return end;
    }
    for (; x + kGroup <= end; x += kGroup)
        if (const unsigned crossed = crossingsFrom(row, inside, x))
            return x + __builtin_ctz(crossed);
    if (x == end)
        return end;
    const int last = end - kGroup;
    const unsigned crossed = crossingsFrom(row, inside, last) >> (x - last);
    return crossed ? x + __builtin_ctz(crossed) : end;
}
