// SPDX-License-Identifier: GPL-3.0-or-later
// The distance field from any mask, size and range. The field must be null
// exactly when the header says so, and otherwise the right size and format,
// darker than mid-grey on every inside cell and not on any outside one,
// uniform for a mask of one side only, mid-grey throughout for an infinite
// range, and the same for a range below 1 or NaN as for a range of 1.

#include "distance_field.h"
#include "fuzz_input.h"

namespace {

// Small enough that an input runs in milliseconds; larger sides add time,
// not paths.
constexpr int kLargestTameSide = 64;
constexpr int kTameMaskSide = 24;
constexpr qsizetype kLargestMask = 2048;
constexpr uchar kOutline = 128;
// Minus infinity is a range below 1.
constexpr float kInfinity = std::numeric_limits<float>::infinity();

int sideFrom(FuzzInput &in)
{
    static constexpr int kHostileSides[] = {
        0,
        -1,
        kMaxDistanceFieldSize + 1,
        std::numeric_limits<int>::max(),
        std::numeric_limits<int>::min(),
    };
    if (in.below(16) == 0)
        return kHostileSides[in.below(std::size(kHostileSides))];
    return 1 + int(in.below(kLargestTameSide));
}

bool shouldBeNull(const QByteArray &mask, int maskWidth, int maskHeight, int size)
{
    return maskWidth <= 0 || maskHeight <= 0 || mask.size() < qint64(maskWidth) * maskHeight
        || size < 1 || size > kMaxDistanceFieldSize;
}

// The mask cell a field cell is sampled from, as the builder's tests define it.
bool isInside(const QByteArray &mask, int maskWidth, int maskHeight, int size, int x, int y)
{
    const qint64 sx = std::min<qint64>(qint64(x) * maskWidth / size, maskWidth - 1);
    const qint64 sy = std::min<qint64>(qint64(y) * maskHeight / size, maskHeight - 1);
    return mask.at(sy * maskWidth + sx) != 0;
}

void checkField(const QImage &field, const QByteArray &mask, int maskWidth, int maskHeight,
                int size, float range)
{
    require(field.format() == QImage::Format_Grayscale8, "a grey-scale field");
    require(field.width() == size && field.height() == size, "a size x size field");
    bool sawInside = false;
    bool sawOutside = false;
    for (int y = 0; y < size; ++y) {
        const uchar *row = field.constScanLine(y);
        for (int x = 0; x < size; ++x) {
            const bool inside = isInside(mask, maskWidth, maskHeight, size, x, y);
            (inside ? sawInside : sawOutside) = true;
            if (range == kInfinity)
                require(row[x] == kOutline, "an infinite range makes every pixel mid-grey");
            else if (inside)
                require(row[x] < kOutline, "an inside cell darker than mid-grey");
            else
                require(row[x] >= kOutline, "an outside cell mid-grey or lighter");
        }
    }
    if (sawInside != sawOutside) {
        const uchar first = field.constScanLine(0)[0];
        for (int y = 0; y < size; ++y) {
            const uchar *row = field.constScanLine(y);
            require(std::all_of(row, row + size, [&](uchar v) { return v == first; }),
                    "a mask of one side only gives a uniform field");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in(data, size);
    const int maskWidth = in.below(8) == 0 ? in.integer(kTameMaskSide)
                                           : 1 + int(in.below(kTameMaskSide));
    const int maskHeight = in.below(8) == 0 ? in.integer(kTameMaskSide)
                                            : 1 + int(in.below(kTameMaskSide));
    const int side = sideFrom(in);
    const float range = in.real(2.0f * kLargestTameSide);
    const QByteArray mask = in.bytes(kLargestMask);

    const QImage field = buildDistanceField(mask, maskWidth, maskHeight, side, range);
    require(field.isNull() == shouldBeNull(mask, maskWidth, maskHeight, side),
            "null exactly for the failures the header lists");
    if (field.isNull())
        return 0;
    checkField(field, mask, maskWidth, maskHeight, side, range);
    if (std::isnan(range) || range < 1.0f)
        require(field == buildDistanceField(mask, maskWidth, maskHeight, side, 1.0f),
                "a range below 1 or NaN acts as 1");
    return 0;
}
