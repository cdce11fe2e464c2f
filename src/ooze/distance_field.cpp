#include "distance_field.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

constexpr float kStraightStep = 1.0f;
constexpr float kDiagonalStep = 1.4142135f;

// Instead of one distance grid per side, which would hold 0 on every cell of
// the other side, one grid holds each cell's distance to the nearest cell of
// the other side, negated inside the silhouette: the sign tells the side, and
// a neighbour on the other side counts as a seed at distance 0. The distances
// are those of the two grids, to the bit, with half the cells to visit.
using Grid = std::unique_ptr<float[]>;

// Nearest-cell resampling into a grid where no distance is known yet: 4 x
// side everywhere. Output rows that map onto the same mask row are copies.
Grid resample(const QByteArray &mask, int maskWidth, int maskHeight, int side)
{
    const float far = 4.0f * float(side);
    // Every cell is written below; there is no need to clear them first.
    Grid grid(new float[size_t(side) * size_t(side)]);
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

// The minimum and maximum as the processor's vector instructions take them,
// so that the cells done four at a time and those done one by one agree.
float smaller(float a, float b)
{
    return a < b ? a : b;
}

float larger(float a, float b)
{
    return a > b ? a : b;
}

// A neighbour's distance plus the step to it, as seen from a cell on the given
// side: 0 plus the step when the neighbour lies on the other side.
float through(float neighbour, bool inside, float step)
{
    return larger(inside ? -neighbour : neighbour, 0.0f) + step;
}

float relaxedCell(float cell, float straight, float diagonal, float otherDiagonal)
{
    const bool inside = std::signbit(cell);
    float d = std::fabs(cell);
    d = smaller(d, through(straight, inside, kStraightStep));
    d = smaller(d, through(diagonal, inside, kDiagonalStep));
    d = smaller(d, through(otherDiagonal, inside, kDiagonalStep));
    return std::copysign(d, cell);
}

// Whether the cell before x in the pass's direction carries a shorter
// distance into it.
bool carriesInto(const float *row, int x, int direction)
{
    return through(row[x - direction], std::signbit(row[x]), kStraightStep) < std::fabs(row[x]);
}

uchar encodedCell(float distance, float span)
{
    // The zero level lies on the border between the sides, half a cell from
    // the centre of the cells on either side of it.
    const float d = distance - std::copysign(0.5f, distance);
    const float t = smaller(larger(d / span + 0.5f, 0.0f), 1.0f) * 255.0f;
    // lroundf without a library call per pixel: the fraction is exact.
    const int whole = int(t);
    return uchar(t - float(whole) >= 0.5f ? whole + 1 : whole);
}

#ifdef __SSE2__
// The same operations on four neighbouring cells at once; flipping the sign
// bit is the negation of the one-by-one code.

const __m128 kSignBit = _mm_set1_ps(-0.0f);

__m128 throughFour(const float *neighbours, __m128 side, float step)
{
    return _mm_add_ps(_mm_max_ps(_mm_xor_ps(_mm_loadu_ps(neighbours), side), _mm_setzero_ps()), _mm_set1_ps(step));
}

// Relaxes four cells and returns them.
__m128 relaxFourCells(float *cells, const float *before)
{
    const __m128 cell = _mm_loadu_ps(cells);
    const __m128 side = _mm_and_ps(cell, kSignBit);
    __m128 d = _mm_andnot_ps(kSignBit, cell);
    d = _mm_min_ps(d, throughFour(before, side, kStraightStep));
    d = _mm_min_ps(d, throughFour(before - 1, side, kDiagonalStep));
    d = _mm_min_ps(d, throughFour(before + 1, side, kDiagonalStep));
    const __m128 relaxed = _mm_or_ps(d, side);
    _mm_storeu_ps(cells, relaxed);
    return relaxed;
}

// Marks which of four cells receive a carry from their predecessors, as four
// bytes, non-zero for a start.
void markFourStarts(uchar *starts, __m128 cells, __m128 predecessors)
{
    const __m128 side = _mm_and_ps(cells, kSignBit);
    const __m128 carried =
        _mm_add_ps(_mm_max_ps(_mm_xor_ps(predecessors, side), _mm_setzero_ps()), _mm_set1_ps(kStraightStep));
    const __m128i marks = _mm_castps_si128(_mm_cmplt_ps(carried, _mm_andnot_ps(kSignBit, cells)));
    const __m128i bytes = _mm_packs_epi32(marks, marks);
    const int four = _mm_cvtsi128_si32(_mm_packs_epi16(bytes, bytes));
    std::memcpy(starts, &four, sizeof four);
}

// The encoded values of four cells, as ints.
__m128i encodeFourCells(const float *distances, __m128 span)
{
    const __m128 distance = _mm_loadu_ps(distances);
    const __m128 half = _mm_set1_ps(0.5f);
    const __m128 d = _mm_sub_ps(distance, _mm_or_ps(_mm_and_ps(distance, kSignBit), half));
    const __m128 t = _mm_mul_ps(
        _mm_min_ps(_mm_max_ps(_mm_add_ps(_mm_div_ps(d, span), half), _mm_setzero_ps()), _mm_set1_ps(1.0f)),
        _mm_set1_ps(255.0f));
    const __m128i whole = _mm_cvttps_epi32(t);
    const __m128 roundsUp = _mm_cmpge_ps(_mm_sub_ps(t, _mm_cvtepi32_ps(whole)), half);
    return _mm_sub_epi32(whole, _mm_castps_si128(roundsUp));
}

void encodeSixteenCells(const float *distances, uchar *bytes, float span)
{
    const __m128 spans = _mm_set1_ps(span);
    const __m128i low = _mm_packs_epi32(encodeFourCells(distances, spans), encodeFourCells(distances + 4, spans));
    const __m128i high = _mm_packs_epi32(encodeFourCells(distances + 8, spans), encodeFourCells(distances + 12, spans));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(bytes), _mm_packus_epi16(low, high));
}
#endif

// Lets every cell of a row take its distance through the three cells of the
// row the pass has just finished, and marks in starts the cells that then
// receive a carry from the cell before them in the pass's direction. The cells
// are taken in that direction, so that a cell's predecessor is relaxed before
// the cell is marked. A border cell lacks one diagonal: the straight
// neighbour stands in for it, which is nearer and so changes nothing.
void relaxFromRow(float *row, const float *before, int width, int direction, uchar *starts)
{
    const int last = width - 1;
    const auto relaxOne = [&](int x) {
        row[x] = relaxedCell(row[x], before[x], before[std::max(x - 1, 0)], before[std::min(x + 1, last)]);
        starts[x] = x != (direction > 0 ? 0 : last) && carriesInto(row, x, direction);
    };
    // Cells 1 to 4 x groups go four at a time, the others one by one.
    int groups = 0;
#ifdef __SSE2__
    groups = std::max(last - 1, 0) / 4;
#endif
    const int firstSingle = 1 + 4 * groups;
    if (direction > 0) {
        relaxOne(0);
#ifdef __SSE2__
        __m128 previous = _mm_set1_ps(row[0]);
        for (int x = 1; x < firstSingle; x += 4) {
            const __m128 cells = relaxFourCells(row + x, before + x);
            const __m128 joint = _mm_shuffle_ps(previous, cells, _MM_SHUFFLE(0, 0, 3, 3));
            markFourStarts(starts + x, cells, _mm_shuffle_ps(joint, cells, _MM_SHUFFLE(2, 1, 2, 0)));
            previous = cells;
        }
#endif
        for (int x = firstSingle; x <= last; ++x)
            relaxOne(x);
    } else {
        for (int x = last; x >= firstSingle; --x)
            relaxOne(x);
#ifdef __SSE2__
        __m128 previous = _mm_set1_ps(row[std::min(firstSingle, last)]);
        for (int x = firstSingle - 4; x >= 1; x -= 4) {
            const __m128 cells = relaxFourCells(row + x, before + x);
            const __m128 joint = _mm_shuffle_ps(cells, previous, _MM_SHUFFLE(0, 0, 3, 3));
            markFourStarts(starts + x, cells, _mm_shuffle_ps(cells, joint, _MM_SHUFFLE(2, 0, 2, 1)));
            previous = cells;
        }
#endif
        relaxOne(0);
    }
}

// Marks the carry starts of a row that has no row before it in the pass.
void markStarts(const float *row, int width, int direction, uchar *starts)
{
    const int first = direction > 0 ? 0 : width - 1;
    for (int x = 0; x < width; ++x)
        starts[x] = x != first && carriesInto(row, x, direction);
}

// The first marked cell from x on in the pass's direction, or end. Runs of
// eight unmarked cells are skipped at once.
int nextStart(const uchar *starts, int x, int end, int direction)
{
    for (; (end - x) * direction >= 8; x += 8 * direction) {
        std::uint64_t eight;
        std::memcpy(&eight, starts + (direction > 0 ? x : x - 7), sizeof eight);
        if (eight)
            break;
    }
    for (; x != end; x += direction)
        if (starts[x])
            return x;
    return end;
}

// Carries on from x, which receives a carry, cell by cell while the carried
// distance is shorter; returns the first cell it leaves as it was, or end.
// Multiplied by the sign of the run's side, a cell of the other side turns
// negative and stops the run: a carry into it starts afresh at one step, and
// the search finds it again as a start.
int runCarry(float *row, int x, int end, int direction)
{
    const float sign = std::copysign(1.0f, row[x]);
    float carried = through(row[x - direction], std::signbit(row[x]), kStraightStep);
    for (; x != end && carried < row[x] * sign; x += direction) {
        row[x] = carried * sign;
        carried += kStraightStep;
    }
    return x;
}

// Carries distances along a row in the pass's direction, each cell through
// the one before it. Carries start at few cells and then mostly run on for
// many: the starts are marked while the row is relaxed, and each run is
// followed alone, so that the cells where nothing happens cost little. A mark
// stays right for every cell that no run has passed.
void carryAlongRow(float *row, const uchar *starts, int first, int end, int direction)
{
    for (int x = first; (x = nextStart(starts, x, end, direction)) != end;)
        x = runCarry(row, x, end, direction);
}

// Two-pass 3 x 3 chamfer transform: top to bottom with each row from the
// left, then bottom to top with each row from the right.
void chamfer(Grid &grid, int side)
{
    const auto row = [&](int y) { return grid.get() + ptrdiff_t(y) * side; };
    std::vector<uchar> starts(static_cast<size_t>(side));
    markStarts(row(0), side, 1, starts.data());
    for (int y = 0; y < side; ++y) {
        if (y > 0)
            relaxFromRow(row(y), row(y - 1), side, 1, starts.data());
        carryAlongRow(row(y), starts.data(), 1, side, 1);
    }
    markStarts(row(side - 1), side, -1, starts.data());
    for (int y = side - 1; y >= 0; --y) {
        if (y < side - 1)
            relaxFromRow(row(y), row(y + 1), side, -1, starts.data());
        carryAlongRow(row(y), starts.data(), side - 2, -1, -1);
    }
}

// 255 x clamp(0.5 + d / (2 r), 0, 1) for every cell.
void encode(const Grid &grid, int side, float range, QImage &image)
{
    const float r = std::max(1.0f, range);
    const float span = r + r;
    for (int y = 0; y < side; ++y) {
        const float *distance = grid.get() + ptrdiff_t(y) * side;
        uchar *line = image.scanLine(y);
        int x = 0;
#ifdef __SSE2__
        for (; x + 16 <= side; x += 16)
            encodeSixteenCells(distance + x, line + x, span);
#endif
        for (; x < side; ++x)
            line[x] = encodedCell(distance[x], span);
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
