// SPDX-License-Identifier: GPL-3.0-or-later
#include "distance_field.h"
#include "distance_field_passes.inl"

#include <memory>
#include <new>
#include <vector>

namespace {

QImage build(const QByteArray &mask, int maskWidth, int maskHeight, int size, float range)
{
    QImage image(size, size, QImage::Format_Grayscale8);
    if (image.isNull())
        return image;

    // Every cell is written by the resampling; there is no need to clear them.
    const std::unique_ptr<float[]> grid(new float[size_t(size) * size_t(size)]);
    passes::resample(mask.constData(), maskWidth, maskHeight, size, grid.get());
    std::vector<std::int32_t> starts(static_cast<size_t>(size));
#ifdef DREGWELL_WIDE_PASSES
    if (__builtin_cpu_supports("avx2")) {
        chamferAndEncodeWide(grid.get(), size, starts.data(), range, image.bits(),
                             image.bytesPerLine());
        return image;
    }
#endif
    passes::chamferAndEncode<4>(grid.get(), size, starts.data(), range, image.bits(),
                                image.bytesPerLine());
    return image;
}

} // namespace

QImage buildDistanceField(const QByteArray &mask, int maskWidth, int maskHeight, int size,
                          float range)
{
    if (maskWidth <= 0 || maskHeight <= 0 || qint64(maskWidth) * maskHeight > mask.size()
        || size < 1 || size > kMaxDistanceFieldSize)
        return {};
    // QImage reports a failed allocation as a null image; the working storage
    // throws, and goes the same way.
    try {
        return build(mask, maskWidth, maskHeight, size, range);
    } catch (const std::bad_alloc &) {
        return {};
    }
}
