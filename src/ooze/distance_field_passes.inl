// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The two chamfer passes and the encoding of the distance field, written once
// for vectors of any number of lanes with the vector extensions of g++ and
// clang. distance_field.cpp runs them with four lanes, which every x86-64
// processor has; distance_field_wide.cpp, built for AVX2, with eight (unless
// DREGWELL_DISTANCE_FIELD_NARROW_ONLY leaves it out). Included by those two
// files and by the field's edge tests, never by users of the field: that is
// why it is no ordinary header.
//
// Everything here has internal linkage (inline only keeps the compiler quiet
// about what one file leaves unused) and uses builtins rather than inline
// library functions, so that nothing built for AVX2 can stand in for code
// that a processor without it runs.

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

namespace {
namespace passes {

constexpr float kStraightStep = 1.0f;
constexpr float kDiagonalStep = 1.4142135f;

// x x maskSide / side for x = 0, 1, 2 ..., clamped to the mask's last row or
// column, one step at a time without a division; 64 bits hold the products.
class NearestIndex
{
public:
    NearestIndex(int maskSide, int side)
        : m_step(maskSide / side)
        , m_stepRemainder(maskSide % side)
        , m_side(side)
        , m_last(maskSide - 1)
    {}
    std::int64_t operator*() const { return m_index < m_last ? m_index : m_last; }
    void advance()
    {
        m_index += m_step;
        m_remainder += m_stepRemainder;
        if (m_remainder >= m_side) {
            m_remainder -= m_side;
            ++m_index;
        }
    }

private:
    std::int64_t m_index = 0;
    std::int64_t m_remainder = 0;
    const std::int64_t m_step;
    const std::int64_t m_stepRemainder;
    const std::int64_t m_side;
    const std::int64_t m_last;
};

// Nearest-cell resampling of the mask into a side x side grid where no
// distance is known yet: 4 x side everywhere, negated inside. Output rows that
// map onto the same mask row are copies.
inline void resample(const char *mask, int maskWidth, int maskHeight, int side, float *grid)
{
    const float far = 4.0f * float(side);
    std::int64_t previousMaskRow = -1;
    NearestIndex maskRow(maskHeight, side);
    for (int y = 0; y < side; ++y, maskRow.advance()) {
        float *row = grid + std::ptrdiff_t(y) * side;
        if (*maskRow == previousMaskRow) {
            std::memcpy(row, row - side, sizeof(float) * std::size_t(side));
            continue;
        }
        const char *source = mask + *maskRow * maskWidth;
        NearestIndex maskColumn(maskWidth, side);
        for (int x = 0; x < side; ++x, maskColumn.advance())
            row[x] = source[*maskColumn] != 0 ? -far : far;
        previousMaskRow = *maskRow;
    }
}

// The grid holds each cell's distance to the nearest cell of the other side,
// negated inside the silhouette: the sign tells the side, and a neighbour on
// the other side counts as a seed at distance 0. Its distances are those of
// one grid per side, each with 0 on the other side's cells, to the bit.

inline int smallerIndex(int a, int b)
{
    return a < b ? a : b;
}

inline int largerIndex(int a, int b)
{
    return a > b ? a : b;
}

// The minimum and maximum as the processor's vector instructions take them,
// so that the cells done in vectors and those done one by one agree.
inline float smaller(float a, float b)
{
    return a < b ? a : b;
}

inline float larger(float a, float b)
{
    return a > b ? a : b;
}

inline bool isInside(float cell)
{
    return __builtin_signbit(cell);
}

// A neighbour's distance plus the step to it, as seen from a cell on the given
// side: 0 plus the step when the neighbour lies on the other side.
inline float through(float neighbour, bool inside, float step)
{
    return larger(inside ? -neighbour : neighbour, 0.0f) + step;
}

inline float relaxedCell(float cell, float straight, float diagonal, float otherDiagonal)
{
    const bool inside = isInside(cell);
    float d = __builtin_fabsf(cell);
    d = smaller(d, through(straight, inside, kStraightStep));
    d = smaller(d, through(diagonal, inside, kDiagonalStep));
    d = smaller(d, through(otherDiagonal, inside, kDiagonalStep));
    return __builtin_copysignf(d, cell);
}

// Whether the cell before x in the pass's direction carries a shorter
// distance into it.
inline bool carriesInto(const float *row, int x, int direction)
{
    return through(row[x - direction], isInside(row[x]), kStraightStep) < __builtin_fabsf(row[x]);
}

// What the encoding of a range needs: the span of distances from 0 to 255,
// twice the range, and the largest byte of a cell inside. That is 127: the
// value of a cell inside lies below the outline's 127.5, though in single
// precision a range of 1.7e7 or more rounds it up onto it. Only an infinite
// range puts the cells inside on the outline, at 128.
struct Encoding
{
    explicit Encoding(float range)
        : span(2.0f * larger(range, 1.0f))
        , insideCeiling(__builtin_isinf(range) ? 255 : 127)
    {}

    float span;
    int insideCeiling;
};

inline unsigned char encodedCell(float distance, Encoding encoding)
{
    // The zero level lies on the border between the sides, half a cell from
    // the centre of the cells on either side of it.
    const float d = distance - __builtin_copysignf(0.5f, distance);
    const float t = smaller(larger(d / encoding.span + 0.5f, 0.0f), 1.0f) * 255.0f;
    // lroundf without a library call per pixel: the fraction is exact.
    const int whole = int(t);
    const int rounded = t - float(whole) >= 0.5f ? whole + 1 : whole;
    const int ceiling = isInside(distance) ? encoding.insideCeiling : 255;
    return static_cast<unsigned char>(smallerIndex(rounded, ceiling));
}

template <int Lanes>
struct VectorTypes
{
    typedef float Floats __attribute__((vector_size(4 * Lanes)));
    typedef int Ints __attribute__((vector_size(4 * Lanes)));
    typedef unsigned char IntBytes __attribute__((vector_size(4 * Lanes)));
    typedef unsigned char Bytes __attribute__((vector_size(Lanes)));
};

// Where the lowest byte of an int lies in memory.
constexpr int kLowByte = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? 0 : 3;

// The same operations on Lanes neighbouring cells at once; flipping the sign
// bit is the negation of the one-by-one code, and truncating conversions are
// those of the cast to int.
template <int Lanes>
struct Cells
{
    // Declared outside: g++ 12 does not see a vector type declared in the
    // class template itself as one.
    using Floats = typename VectorTypes<Lanes>::Floats;
    using Ints = typename VectorTypes<Lanes>::Ints;
    using IntBytes = typename VectorTypes<Lanes>::IntBytes;
    using Bytes = typename VectorTypes<Lanes>::Bytes;

    static Floats load(const float *cells)
    {
        Floats v;
        std::memcpy(&v, cells, sizeof v);
        return v;
    }
    static Floats all(float value) { return Floats{} + value; }
    static Ints sideOf(Floats v) { return Ints(v) & INT_MIN; }
    static Floats magnitude(Floats v) { return Floats(Ints(v) & INT_MAX); }
    static Floats withSide(Floats magnitude, Ints side) { return Floats(Ints(magnitude) | side); }
    static Floats smaller(Floats a, Floats b) { return a < b ? a : b; }
    static Floats larger(Floats a, Floats b) { return a > b ? a : b; }
    static Floats through(Floats neighbours, Ints side, float step)
    {
        return larger(Floats(Ints(neighbours) ^ side), Floats{}) + step;
    }

    // The lowest byte of every lane, for ints from -1 to 255: a byte shuffle,
    // which the processor does at once, where a conversion goes lane by lane.
    template <int... Lane>
    static Bytes lowBytes(Ints ints, std::integer_sequence<int, Lane...>)
    {
        return __builtin_shufflevector(IntBytes(ints), IntBytes(ints), (4 * Lane + kLowByte)...);
    }
    static Bytes lowBytes(Ints ints)
    {
        return lowBytes(ints, std::make_integer_sequence<int, Lanes>());
    }

    // Lanes Start to Start + Lanes - 1 of a followed by b.
    template <int Start, int... Lane>
    static Floats window(Floats a, Floats b, std::integer_sequence<int, Lane...>)
    {
        return __builtin_shufflevector(a, b, (Start + Lane)...);
    }
    template <int Start>
    static Floats window(Floats a, Floats b)
    {
        return window<Start>(a, b, std::make_integer_sequence<int, Lanes>());
    }

    // Relaxes the cells from the row before them and returns them.
    static Floats relax(float *cells, const float *before)
    {
        const Floats cell = load(cells);
        const Ints side = sideOf(cell);
        Floats d = magnitude(cell);
        d = smaller(d, through(load(before), side, kStraightStep));
        d = smaller(d, through(load(before - 1), side, kDiagonalStep));
        d = smaller(d, through(load(before + 1), side, kDiagonalStep));
        const Floats relaxed = withSide(d, side);
        std::memcpy(cells, &relaxed, sizeof relaxed);
        return relaxed;
    }

    // Marks, as non-zero ints, the cells that receive a carry from their
    // predecessors.
    static void markStarts(std::int32_t *starts, Floats cells, Floats predecessors)
    {
        const Ints marks = through(predecessors, sideOf(cells), kStraightStep) < magnitude(cells);
        std::memcpy(starts, &marks, sizeof marks);
    }

    static void encode(const float *distances, unsigned char *bytes, Encoding encoding)
    {
        const Floats distance = load(distances);
        const Ints side = sideOf(distance);
        const Floats d = distance - withSide(all(0.5f), side);
        const Floats t = smaller(larger(d / encoding.span + 0.5f, Floats{}), all(1.0f)) * 255.0f;
        const Ints whole = __builtin_convertvector(t, Ints);
        const Ints roundsUp = t - __builtin_convertvector(whole, Floats) >= all(0.5f);
        const Ints rounded = whole - roundsUp;
        const Ints ceiling = side != 0 ? Ints{} + encoding.insideCeiling : Ints{} + 255;
        const Bytes encoded = lowBytes(rounded > ceiling ? ceiling : rounded);
        std::memcpy(bytes, &encoded, sizeof encoded);
    }
};

// Lets every cell of a row take its distance through the three cells of the
// row the pass has just finished, and marks in starts the cells that then
// receive a carry from the cell before them in the pass's direction. The cells
// are taken in that direction, so that a cell's predecessor is relaxed before
// the cell is marked. A border cell lacks one diagonal: the straight
// neighbour stands in for it, which is nearer and so changes nothing.
//
// The cells between the borders go in vectors; where they do not fill the
// last vector, it overlaps the one before, since relaxing a cell twice changes
// nothing and marks it the same.
template <int Lanes>
inline void relaxFromRow(float *row, const float *before, int width, int direction,
                         std::int32_t *starts)
{
    using Vector = Cells<Lanes>;
    using Floats = typename Vector::Floats;
    const int last = width - 1;
    const bool inVectors = last - 1 >= Lanes;
    const auto relaxOne = [&](int x) {
        row[x] = relaxedCell(row[x], before[x], before[largerIndex(x - 1, 0)],
                             before[smallerIndex(x + 1, last)]);
        starts[x] = x != (direction > 0 ? 0 : last) && carriesInto(row, x, direction);
    };
    const auto relaxAfter = [&](int x, Floats previous) {
        const Floats cells = Vector::relax(row + x, before + x);
        Vector::markStarts(starts + x, cells, Vector::template window<Lanes - 1>(previous, cells));
        return cells;
    };
    const auto relaxBefore = [&](int x, Floats next) {
        const Floats cells = Vector::relax(row + x, before + x);
        Vector::markStarts(starts + x, cells, Vector::template window<1>(cells, next));
        return cells;
    };
    if (direction > 0) {
        relaxOne(0);
        int x = 1;
        for (Floats previous = Vector::all(row[0]); x + Lanes <= last; x += Lanes)
            previous = relaxAfter(x, previous);
        if (x < last && inVectors)
            relaxAfter(last - Lanes, Vector::all(row[last - Lanes - 1]));
        else
            for (; x < last; ++x)
                relaxOne(x);
        if (last > 0)
            relaxOne(last);
    } else {
        relaxOne(last);
        int x = last - Lanes;
        for (Floats next = Vector::all(row[last]); x >= 1; x -= Lanes)
            next = relaxBefore(x, next);
        if (x + Lanes > 1 && inVectors)
            relaxBefore(1, Vector::all(row[1 + Lanes]));
        else
            for (x += Lanes - 1; x >= 1; --x)
                relaxOne(x);
        if (last > 0)
            relaxOne(0);
    }
}

// Marks the carry starts of a row that has no row before it in the pass.
inline void markStarts(const float *row, int width, int direction, std::int32_t *starts)
{
    const int first = direction > 0 ? 0 : width - 1;
    for (int x = 0; x < width; ++x)
        starts[x] = x != first && carriesInto(row, x, direction);
}

// The first marked cell from x on in the pass's direction, or end. Runs of
// eight unmarked cells are skipped at once.
inline int nextStart(const std::int32_t *starts, int x, int end, int direction)
{
    for (; (end - x) * direction >= 8; x += 8 * direction) {
        std::uint64_t eight[4];
        std::memcpy(eight, starts + (direction > 0 ? x : x - 7), sizeof eight);
        if (eight[0] | eight[1] | eight[2] | eight[3])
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
inline int runCarry(float *row, int x, int end, int direction)
{
    const float sign = __builtin_copysignf(1.0f, row[x]);
    float carried = through(row[x - direction], isInside(row[x]), kStraightStep);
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
inline void carryAlongRow(float *row, const std::int32_t *starts, int first, int end, int direction)
{
    for (int x = first; (x = nextStart(starts, x, end, direction)) != end;)
        x = runCarry(row, x, end, direction);
}

// The two-pass 3 x 3 chamfer transform of a side x side grid, top to bottom
// with each row from the left, then bottom to top with each row from the
// right; then the encoding of every cell into the image's lines, which lie
// bytesPerLine apart, for the range as buildDistanceField takes it. starts
// has room for one row.
template <int Lanes>
inline void chamferAndEncode(float *grid, int side, std::int32_t *starts, float range,
                             unsigned char *image, std::ptrdiff_t bytesPerLine)
{
    const Encoding encoding(range);
    const auto row = [&](int y) { return grid + std::ptrdiff_t(y) * side; };
    markStarts(row(0), side, 1, starts);
    for (int y = 0; y < side; ++y) {
        if (y > 0)
            relaxFromRow<Lanes>(row(y), row(y - 1), side, 1, starts);
        carryAlongRow(row(y), starts, 1, side, 1);
    }
    markStarts(row(side - 1), side, -1, starts);
    for (int y = side - 1; y >= 0; --y) {
        if (y < side - 1)
            relaxFromRow<Lanes>(row(y), row(y + 1), side, -1, starts);
        carryAlongRow(row(y), starts, side - 2, -1, -1);
    }

    for (int y = 0; y < side; ++y) {
        const float *distance = row(y);
        unsigned char *line = image + y * bytesPerLine;
        int x = 0;
        for (; x + Lanes <= side; x += Lanes)
            Cells<Lanes>::encode(distance + x, line + x, encoding);
        for (; x < side; ++x)
            line[x] = encodedCell(distance[x], encoding);
    }
}

} // namespace passes
} // namespace

#ifdef DREGWELL_WIDE_PASSES
// chamferAndEncode with eight lanes, in distance_field_wide.cpp.
void chamferAndEncodeWide(float *grid, int side, std::int32_t *starts, float range,
                          unsigned char *image, std::ptrdiff_t bytesPerLine);
#endif
