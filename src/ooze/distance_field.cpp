#include "distance_field.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr float kStraightStep = 1.0f;
constexpr float kDiagonalStep = 1.4142135f;

// The working storage of one call. Instead of one distance grid per side,
// which would hold 0 on every cell of the other side, one grid holds each
// cell's distance to the nearest cell of the other side: a neighbour on the
// other side then counts as a seed at distance 0. The values are those of the
// two grids, to the bit.
struct Field
{
    int side = 0;
    std::vector<unsigned char> inside; // 1 for a cell inside the silhouette
    std::vector<float> distance;
};

// Nearest-cell resampling; output rows that map onto the same mask row are
// copies of each other.
void resample(Field &field, const QByteArray &mask, int maskWidth, int maskHeight)
{
    const int side = field.side;
    std::vector<qint64> maskColumn(size_t(side), 0);
    for (int x = 0; x < side; ++x)
        maskColumn[x] = std::min<qint64>(qint64(x) * maskWidth / side, maskWidth - 1);
    qint64 previousMaskRow = -1;
    for (int y = 0; y < side; ++y) {
        const qint64 maskRow = std::min<qint64>(qint64(y) * maskHeight / side, maskHeight - 1);
        unsigned char *row = field.inside.data() + size_t(y) * side;
        if (maskRow == previousMaskRow) {
            std::memcpy(row, row - side, size_t(side));
            continue;
        }
        const char *source = mask.constData() + maskRow * maskWidth;
        for (int x = 0; x < side; ++x)
            row[x] = source[maskColumn[x]] != 0;
        previousMaskRow = maskRow;
    }
}

// A neighbour's distance as seen from a cell on the given side: its own
// distance when it lies on the same side, 0 when it lies on the other.
float reach(const float *distance, const unsigned char *inside, int x, unsigned char side)
{
    return inside[x] == side ? distance[x] : 0.0f;
}

void relax(float *row, int x, float candidate)
{
    if (candidate < row[x])
        row[x] = candidate;
}

// Lets every cell of a row take its distance through the three cells of the
// row the pass has just finished. Cells are independent of each other here,
// so the loop runs without branches.
void relaxFromRow(float *row, const unsigned char *inside, const float *before, const unsigned char *insideBefore,
                  int width)
{
    const auto through = [&](int x, int neighbour, float step) {
        return (insideBefore[neighbour] == inside[x] ? before[neighbour] : 0.0f) + step;
    };
    // A border cell lacks one diagonal neighbour.
    const auto relaxBorder = [&](int x, int diagonal) {
        float d = std::min(row[x], through(x, x, kStraightStep));
        if (diagonal >= 0 && diagonal < width)
            d = std::min(d, through(x, diagonal, kDiagonalStep));
        row[x] = d;
    };
    relaxBorder(0, 1);
    for (int x = 1; x < width - 1; ++x) {
        float d = std::min(row[x], through(x, x, kStraightStep));
        d = std::min(d, through(x, x - 1, kDiagonalStep));
        d = std::min(d, through(x, x + 1, kDiagonalStep));
        row[x] = d;
    }
    if (width > 1)
        relaxBorder(width - 1, width - 2);
}

// Carries distances along a row in the pass's direction, each cell through
// the one before it. Mostly nothing is carried, and the branch then keeps the
// cells independent of each other.
void carryAlongRow(float *row, const unsigned char *inside, int first, int end, int direction)
{
    for (int x = first; x != end; x += direction)
        relax(row, x, reach(row, inside, x - direction, inside[x]) + kStraightStep);
}

// Two-pass 3 x 3 chamfer transform: top to bottom with each row from the
// left, then bottom to top with each row from the right.
void chamfer(Field &field)
{
    const int side = field.side;
    float *const distance = field.distance.data();
    const unsigned char *const inside = field.inside.data();
    const auto offset = [side](int y) { return ptrdiff_t(y) * side; };
    for (int y = 0; y < side; ++y) {
        if (y > 0)
            relaxFromRow(distance + offset(y), inside + offset(y), distance + offset(y - 1), inside + offset(y - 1), side);
        carryAlongRow(distance + offset(y), inside + offset(y), 1, side, 1);
    }
    for (int y = side - 1; y >= 0; --y) {
        if (y < side - 1)
            relaxFromRow(distance + offset(y), inside + offset(y), distance + offset(y + 1), inside + offset(y + 1), side);
        carryAlongRow(distance + offset(y), inside + offset(y), side - 2, -1, -1);
    }
}

// lroundf for a value in 0..255, without a library call per pixel: halves
// round up. The fraction is exact.
uchar roundToByte(float value)
{
    const int whole = int(value);
    return uchar(value - float(whole) >= 0.5f ? whole + 1 : whole);
}

// 255 x clamp(0.5 + d / (2 r), 0, 1) with d = -distance + 0.5 inside and
// distance - 0.5 outside: the zero level lies on the border between the sides.
void encode(const Field &field, float range, QImage &image)
{
    const int side = field.side;
    const float r = std::max(1.0f, range);
    const float span = r + r;
    for (int y = 0; y < side; ++y) {
        const float *distance = field.distance.data() + ptrdiff_t(y) * side;
        const unsigned char *inside = field.inside.data() + ptrdiff_t(y) * side;
        uchar *line = image.scanLine(y);
        for (int x = 0; x < side; ++x) {
            const float s = inside[x] ? 0.5f - distance[x] : distance[x] - 0.5f;
            line[x] = roundToByte(std::clamp(s / span + 0.5f, 0.0f, 1.0f) * 255.0f);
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

    const size_t cells = size_t(size) * size_t(size);
    Field field{size, std::vector<unsigned char>(cells), std::vector<float>(cells, 4.0f * float(size))};
    resample(field, mask, maskWidth, maskHeight);
    chamfer(field);
    encode(field, range, image);
    return image;
}
