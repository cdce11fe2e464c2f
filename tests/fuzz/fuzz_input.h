// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QPointF>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <type_traits>

// Reads a fuzzer's bytes as the arguments of a stream of calls. Past the end
// every read gives zeros, so that any byte string is a valid input. Numbers
// come in three kinds, chosen by a leading byte: a value from a table of
// hostile ones (zeros, extremes, infinities, NaN), raw bits, or a tame value
// in a range the caller names, so that a short input already makes the
// objects do something.
class FuzzInput
{
public:
    FuzzInput(const uint8_t *data, size_t size) : data(data), size(size) {}

    bool atEnd() const { return offset >= size; }

    uint8_t byte() { return offset < size ? data[offset++] : 0; }
    bool flag() { return byte() & 1; }
    // 0 .. n - 1, for n up to 256.
    unsigned below(unsigned n) { return byte() % n; }

    // Hostile, raw, or tame within [-tameLimit, tameLimit).
    float real(float tameLimit)
    {
        const uint8_t kind = byte();
        if (kind < kHostileKinds)
            return kHostileReals[kind % std::size(kHostileReals)];
        if (kind < kHostileKinds + kRawKinds)
            return raw<float>();
        return (float(byte()) - 128.0f) / 128.0f * tameLimit;
    }

    // Hostile, raw, or tame within [0, tameLimit].
    double realDouble(double tameLimit)
    {
        const uint8_t kind = byte();
        if (kind < kHostileKinds)
            return double(kHostileReals[kind % std::size(kHostileReals)]);
        if (kind < kHostileKinds + kRawKinds)
            return raw<double>();
        return double(byte()) / 255.0 * tameLimit;
    }

    // Hostile, raw, or tame within [-tameLimit, tameLimit] (tameLimit below 128).
    int integer(int tameLimit)
    {
        const uint8_t kind = byte();
        if (kind < kHostileKinds)
            return kHostileIntegers[kind % std::size(kHostileIntegers)];
        if (kind < kHostileKinds + kRawKinds)
            return raw<int32_t>();
        return int(byte() % (2 * tameLimit + 1)) - tameLimit;
    }

    QPointF point(float tameLimit)
    {
        const float x = real(tameLimit);
        return {x, real(tameLimit)};
    }

    QRectF rect(float tamePosition, float tameSide)
    {
        const float x = real(tamePosition);
        const float y = real(tamePosition);
        const float w = real(tameSide);
        return {x, y, w, real(tameSide)};
    }

    // The next count bytes, fewer at the end.
    QByteArray bytes(size_t count)
    {
        const size_t n = std::min(count, size - std::min(offset, size));
        const QByteArray result(reinterpret_cast<const char *>(data + offset), qsizetype(n));
        offset += n;
        return result;
    }

private:
    static constexpr uint8_t kHostileKinds = 64;
    static constexpr uint8_t kRawKinds = 32;
    static constexpr float kHostileReals[] = {
        0.0f,
        -0.0f,
        1.0f,
        -1.0f,
        0.5f,
        0.1f,
        2.0f,
        1e-6f,
        -1e-6f,
        1e-30f,
        std::numeric_limits<float>::denorm_min(),
        std::numeric_limits<float>::min(),
        65536.0f,
        524288.0f,
        1e6f,
        -1e6f,
        1.7e7f,
        1e30f,
        -1e30f,
        std::numeric_limits<float>::max(),
        std::numeric_limits<float>::lowest(),
        std::numeric_limits<float>::infinity(),
        -std::numeric_limits<float>::infinity(),
        std::numeric_limits<float>::quiet_NaN(),
        -std::numeric_limits<float>::quiet_NaN(),
    };
    static constexpr int kHostileIntegers[] = {
        0,
        1,
        -1,
        2,
        3,
        6,
        1000,
        65536,
        -65536,
        std::numeric_limits<int>::min(),
        std::numeric_limits<int>::min() + 1,
        std::numeric_limits<int>::max(),
        std::numeric_limits<int>::max() - 1,
    };

    template <typename T>
    T raw()
    {
        unsigned char bits[sizeof(T)] = {};
        for (unsigned char &b : bits)
            b = byte();
        T value;
        std::memcpy(&value, bits, sizeof(T));
        return value;
    }

    const uint8_t *data;
    size_t size;
    size_t offset = 0;
};

// Ends the run with a crash that libFuzzer records, naming the promise broken.
inline void require(bool kept, const char *promise)
{
    if (kept)
        return;
    std::fprintf(stderr, "broken: %s\n", promise);
    std::fflush(stderr);
    __builtin_trap();
}

// Equal to the last bit: the simulations are deterministic, so a call that
// is ignored, or one that is defined to act as another, leaves no trace at all.
template <typename T>
bool sameBits(const T &a, const T &b)
{
    static_assert(std::is_floating_point_v<T> || std::is_integral_v<T> || std::is_enum_v<T>);
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

inline bool sameBits(const QPointF &a, const QPointF &b)
{
    return sameBits(a.x(), b.x()) && sameBits(a.y(), b.y());
}

inline bool sameBits(const QRectF &a, const QRectF &b)
{
    return sameBits(a.topLeft(), b.topLeft()) && sameBits(a.width(), b.width())
        && sameBits(a.height(), b.height());
}

inline bool isFinite(const QPointF &p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}
