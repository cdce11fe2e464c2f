// SPDX-License-Identifier: GPL-3.0-or-later
#include "xsettings.h"

namespace xsettings {

namespace {

// Turns the raw bytes of a settings property into a table of typed values, or into one error and
// no values. parse checks the header, then hands the bytes to a Reader whose position only moves
// forward and whose read methods return false when too little is left. At the first false or
// unknown type, parse gives up through refused, so a caller never gets half a table.
constexpr quint8 kLeastSignificantFirst = 0;
constexpr quint8 kMostSignificantFirst = 1;
constexpr qsizetype kHeaderSize = 12;

// Reads the property front to back; every read checks what is left first, so
// a length taken from the property can never carry it past the end.
class Reader
{
public:
    Reader(QByteArrayView bytes, bool mostSignificantFirst)
        : m_bytes(bytes)
        , m_msb(mostSignificantFirst)
    {}

    // Counts are 64-bit so that skipPadded can round up a 32-bit length near its maximum without
    // wrapping to a small number.
    bool skip(qint64 count)
    {
        if (count < 0 || count > left())
            return false;
        m_at += qsizetype(count);
        return true;
    }
    // Skips to the next multiple of four after count bytes.
    bool skipPadded(qint64 count) { return skip((count + 3) & ~qint64(3)); }
    bool card8(quint8 &out)
    {
        if (left() < 1)
            return false;
        out = quint8(m_bytes[m_at++]);
        return true;
    }
    bool card16(quint16 &out)
    {
        quint32 value = 0;
        if (!number(2, value))
            return false;
        out = quint16(value);
        return true;
    }
    bool card32(quint32 &out) { return number(4, out); }
    // Copies count bytes into out, then steps over the padding too: a 5-byte name moves the
    // position by 8. Padding cut off at the end fails the read, even though out is already filled.
    bool bytes(qint64 count, QByteArray &out)
    {
        if (count < 0 || count > left())
            return false;
        out = m_bytes.sliced(m_at, qsizetype(count)).toByteArray();
        return skipPadded(count);
    }

private:
    qint64 left() const { return m_bytes.size() - m_at; }
    bool number(int size, quint32 &out)
    {
        if (left() < size)
            return false;
        out = 0;
        for (int i = 0; i < size; ++i) {
            const quint32 byte = quint8(m_bytes[m_at + i]);
            // The bytes 01 02 give 258 with the most significant first and 513 otherwise.
            out |= m_msb ? byte << (8 * (size - 1 - i)) : byte << (8 * i);
        }
        m_at += size;
        return true;
    }

    QByteArrayView m_bytes;
    bool m_msb;
    qsizetype m_at = 0;
};

// Starts from a fresh result, which drops the serial and the settings read before the fault.
Published refused(const QString &why)
{
    Published result;
    result.error = why;
    return result;
}

} // namespace

// The same value published again with a new lastChange compares unequal.
bool Value::operator==(const Value &other) const
{
    return type == other.type && integer == other.integer && string == other.string
        && colour == other.colour && lastChange == other.lastChange;
}

// The type is checked because a setting of another type still holds integer 0, which would pass
// for a published zero.
std::optional<qint32> Published::integer(const QByteArray &name) const
{
    const auto found = values.constFind(name);
    if (found == values.cend() || found->type != Value::Type::Integer)
        return std::nullopt;
    return found->integer;
}

std::optional<QByteArray> Published::string(const QByteArray &name) const
{
    const auto found = values.constFind(name);
    if (found == values.cend() || found->type != Value::Type::String)
        return std::nullopt;
    return found->string;
}

Published parse(QByteArrayView property)
{
    if (property.size() < kHeaderSize)
        return refused(QStringLiteral("%1 bytes, shorter than the header").arg(property.size()));
    const quint8 order = quint8(property[0]);
    if (order != kLeastSignificantFirst && order != kMostSignificantFirst)
        return refused(QStringLiteral("byte order %1").arg(order));
    Reader read(property, order == kMostSignificantFirst);
    Published result;
    quint32 count = 0;
    // These three reads need no check: they take exactly the 12 bytes that the size test above
    // guarantees.
    read.skip(4);
    read.card32(result.serial);
    read.card32(count);
    // count comes from the property, so no memory is reserved by it; one that is too large ends at
    // the first read that fails.
    for (quint32 i = 0; i < count; ++i) {
        const auto truncated = [i] {
            return refused(QStringLiteral("setting %1 runs past the end").arg(i));
        };
        quint8 type = 0;
        quint16 nameLength = 0;
        QByteArray name;
        Value value;
        if (!read.card8(type) || !read.skip(1) || !read.card16(nameLength)
            || !read.bytes(nameLength, name) || !read.card32(value.lastChange))
            return truncated();
        switch (type) {
        case quint8(Value::Type::Integer): {
            quint32 bits = 0;
            if (!read.card32(bits))
                return truncated();
            value.integer = qint32(bits);
            break;
        }
        case quint8(Value::Type::String): {
            quint32 length = 0;
            if (!read.card32(length) || !read.bytes(length, value.string))
                return truncated();
            break;
        }
        case quint8(Value::Type::Colour):
            for (quint16 &channel : value.colour)
                if (!read.card16(channel))
                    return truncated();
            break;
        default:
            return refused(QStringLiteral("setting %1 has the unknown type %2").arg(i).arg(type));
        }
        value.type = Value::Type(type);
        result.values.insert(name, value);
    }
    return result;
}

} // namespace xsettings
