#include "distance_field.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr float kStraightStep = 1.0f;
constexpr float kDiagonalStep = 1.4142135f;

// Instead of one distance grid per side, which would hold 0 on every cell of
// the other side, one grid holds each cell's distance to the nearest cell of
// the other side, negated inside the silhouette: the sign tells the side, and
// a neighbour on the other side counts as a seed at distance 0. The distances
// are those of the two grids, to the bit; the loops over a row need no
// branches and no second array.
using Grid = std::vector<float>;

// Nearest-cell resampling into a grid where no distance is known yet: 4 x
// side everywhere. Output rows that map onto the same mask row are copies.
Grid resample(const QByteArray &mask, int maskWidth, int maskHeight, int side)
{
    const float far = 4.0f * float(side);
    Grid grid(size_t(side) * size_t(side));
    std::vector<qint64> maskColumn(static_cast<size_t>(side));
    for (int x = 0; x < side; ++x)
        maskColumn[x] = std::min<qint64>(qint64(x) * maskWidth / side, maskWidth - 1);
    qint64 previousMaskRow = -1;
    for (int y = 0; y < side; ++y) {
        const qint64 maskRow = std::min<qint64>(qint64(y) * maskHeight / side, maskHeight - 1);
        float *row = grid.data() + size_t(y) * side;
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

float smaller(float a, float b)
{
    return b < a ? b : a;
}

float larger(float a, float b)
{
    return a < b ? b : a;
}

// A neighbour's distance plus the step to it, as seen from a cell whose side
// has the given sign: 0 plus the step when the neighbour lies on the other side.
float through(float neighbour, float sign, float step)
{
    return larger(neighbour * sign, 0.0f) + step;
}

float relaxedCell(float cell, float straight, float diagonal, float otherDiagonal)
{
    const float sign = std::copysign(1.0f, cell);
    float d = cell * sign;
    d = smaller(d, through(straight, sign, kStraightStep));
    d = smaller(d, through(diagonal, sign, kDiagonalStep));
    d = smaller(d, through(otherDiagonal, sign, kDiagonalStep));
    return d * sign;
}

// Lets every cell of a row take its distance through the three cells of the
// row the pass has just finished; the cells are independent of each other
// here. A border cell lacks one diagonal: the straight neighbour stands in for
// it, which is nearer and so changes nothing.
void relaxFromRow(float *row, const float *before, int width)
{
    const int last = width - 1;
    row[0] = relaxedCell(row[0], before[0], before[0], before[std::min(1, last)]);
    for (int x = 1; x < last; ++x)
        row[x] = relaxedCell(row[x], before[x], before[x - 1], before[x + 1]);
    if (last > 0)
        row[last] = relaxedCell(row[last], before[last], before[last - 1], before[last]);
}

// Carries distances along a row in the pass's direction, each cell through
// the one before it. A carry, once it starts, mostly runs on for many cells:
// the branch lets the processor run ahead along such runs, and along the runs
// where nothing is carried, instead of waiting for each comparison.
void carryAlongRow(float *row, int first, int end, int direction)
{
    float previous = std::fabs(row[first - direction]);
    for (int x = first; x != end; x += direction) {
        const float cell = row[x];
        const bool sameSide = std::signbit(cell) == std::signbit(row[x - direction]);
        const float carried = (sameSide ? previous : 0.0f) + kStraightStep;
        if (carried < std::fabs(cell)) {
            row[x] = std::copysign(carried, cell);
            previous = carried;
        } else {
            previous = std::fabs(cell);
        }
    }
}

// Two-pass 3 x 3 chamfer transform: top to bottom with each row from the
// left, then bottom to top with each row from the right.
void chamfer(Grid &grid, int side)
{
    const auto row = [&](int y) { return grid.data() + ptrdiff_t(y) * side; };
    for (int y = 0; y < side; ++y) {
        if (y > 0)
            relaxFromRow(row(y), row(y - 1), side);
        carryAlongRow(row(y), 1, side, 1);
    }
    for (int y = side - 1; y >= 0; --y) {
        if (y < side - 1)
            relaxFromRow(row(y), row(y + 1), side);
        carryAlongRow(row(y), side - 2, -1, -1);
    }
}

// lroundf for a value in 0..255, without a library call per pixel: halves
// round up. The fraction is exact.
int roundToByte(float value)
{
    const int whole = int(value);
    return value - float(whole) >= 0.5f ? whole + 1 : whole;
}

// 255 x clamp(0.5 + d / (2 r), 0, 1), where d lies half a cell nearer the
// outline than the cell's distance: the zero level lies on the border between
// the sides.
void encode(const Grid &grid, int side, float range, QImage &image)
{
    const float r = std::max(1.0f, range);
    const float span = r + r;
    for (int y = 0; y < side; ++y) {
        const float *distance = grid.data() + ptrdiff_t(y) * side;
        uchar *line = image.scanLine(y);
        for (int x = 0; x < side; ++x) {
            const float d = distance[x] - std::copysign(0.5f, distance[x]);
            const float t = smaller(larger(d / span + 0.5f, 0.0f), 1.0f);
            line[x] = uchar(roundToByte(t * 255.0f));
        }
    }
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

    Grid grid = resample(mask, maskWidth, maskHeight, size);
    chamfer(grid, size);
    encode(grid, size, range, image);
    return image;
}
