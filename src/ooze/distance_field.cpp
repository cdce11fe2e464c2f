#include "distance_field.h"
#include "distance_field_passes.h"

#include <algorithm>
#include <memory>
#include <vector>

#ifdef DREGWELL_WIDE_PASSES
void chamferAndEncodeWide(float *grid, int side, std::int32_t *starts, float span, unsigned char *image,
                          std::ptrdiff_t bytesPerLine);
#endif

namespace {

// Nearest-cell resampling into a grid where no distance is known yet: 4 x
// side everywhere, negated inside. Output rows that map onto the same mask
// row are copies.
std::unique_ptr<float[]> resample(const QByteArray &mask, int maskWidth, int maskHeight, int side)
{
    const float far = 4.0f * float(side);
    // Every cell is written below; there is no need to clear them first.
    std::unique_ptr<float[]> grid(new float[size_t(side) * size_t(side)]);
    std::vector<int> maskColumn(static_cast<size_t>(side));
    for (int x = 0; x < side; ++x)
        maskColumn[x] = int(std::min<qint64>(qint64(x) * maskWidth / side, maskWidth - 1));
    qint64 previousMaskRow = -1;
    for (int y = 0; y < side; ++y) {
        const qint64 maskRow = std::min<qint64>(qint64(y) * maskHeight / side, maskHeight - 1);
        float *row = grid.get() + size_t(y) * side;
        if (maskRow == previousMaskRow) {
            std::memcpy(row, row - side, sizeof(float) * size_t(side));
            continue;
        }
        const char *source = mask.constData() + maskRow * maskWidth;
        for (int x = 0; x < side; ++x)
            row[x] = source[maskColumn[x]] != 0 ? -far : far;
        previousMaskRow = maskRow;
    }
    return grid;
}

} // namespace

QImage buildDistanceField(const QByteArray &mask, int maskWidth, int maskHeight, int size, float range)
{
    if (maskWidth <= 0 || maskHeight <= 0 || qint64(maskWidth) * maskHeight > mask.size() || size < 1
        || size > kMaxDistanceFieldSize)
        return {};
    QImage image(size, size, QImage::Format_Grayscale8);
    if (image.isNull())
        return image;

    const std::unique_ptr<float[]> grid = resample(mask, maskWidth, maskHeight, size);
    std::vector<std::int32_t> starts(static_cast<size_t>(size));
    const float r = std::max(1.0f, range);
    const float span = r + r;
#ifdef DREGWELL_WIDE_PASSES
    if (__builtin_cpu_supports("avx2")) {
        chamferAndEncodeWide(grid.get(), size, starts.data(), span, image.bits(), image.bytesPerLine());
        return image;
    }
#endif
    passes::chamferAndEncode<4>(grid.get(), size, starts.data(), span, image.bits(), image.bytesPerLine());
    return image;
}
