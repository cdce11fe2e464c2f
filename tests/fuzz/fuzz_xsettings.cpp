// SPDX-License-Identifier: GPL-3.0-or-later
// The XSettings property reader from any bytes, which it must read without
// reading past them. A refused property has an error and no values; an
// accepted one has values of the three types only, reads the same with
// bytes after it, and written out again (in its own byte order) reads back
// to the same serial and values. The same bytes serve as a kdeglobals file,
// whose factor, where found, is a finite number of at least 0.

#include "fuzz_input.h"
#include "kde_globals.h"
#include "xsettings.h"

#include <cmath>

namespace {

class Writer
{
public:
    explicit Writer(bool msb) : msb(msb) {}
    void number(quint32 value, int size)
    {
        for (int i = 0; i < size; ++i)
            bytes.append(char(msb ? value >> (8 * (size - 1 - i)) : value >> (8 * i)));
    }
    void padded(const QByteArray &text)
    {
        bytes.append(text);
        bytes.append((4 - text.size() % 4) % 4, '\0');
    }
    bool msb;
    QByteArray bytes;
};

QByteArray written(const xsettings::Published &published, bool msb)
{
    Writer out(msb);
    out.bytes.append(char(msb ? 1 : 0));
    out.bytes.append(3, '\0');
    out.number(published.serial, 4);
    out.number(quint32(published.values.size()), 4);
    for (auto it = published.values.cbegin(); it != published.values.cend(); ++it) {
        out.bytes.append(char(it->type));
        out.bytes.append('\0');
        out.number(quint32(it.key().size()), 2);
        out.padded(it.key());
        out.number(it->lastChange, 4);
        switch (it->type) {
        case xsettings::Value::Type::Integer:
            out.number(quint32(it->integer), 4);
            break;
        case xsettings::Value::Type::String:
            out.number(quint32(it->string.size()), 4);
            out.padded(it->string);
            break;
        case xsettings::Value::Type::Colour:
            for (quint16 channel : it->colour)
                out.number(channel, 2);
            break;
        }
    }
    return out.bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // A copy of exactly the input's size, so that ASan sees any read past it.
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const xsettings::Published published = xsettings::parse(bytes);
    if (!published.error.isEmpty()) {
        require(published.values.isEmpty(), "a refused property has no values");
    } else {
        for (const xsettings::Value &value : published.values)
            require(value.type == xsettings::Value::Type::Integer
                        || value.type == xsettings::Value::Type::String
                        || value.type == xsettings::Value::Type::Colour,
                    "one of the three types");
        const xsettings::Published longer = xsettings::parse(bytes + QByteArray(5, '\x7f'));
        require(longer.error.isEmpty() && longer.values == published.values,
                "bytes after the settings change nothing");
        const xsettings::Published again = xsettings::parse(written(published, bytes[0] == 1));
        require(again.error.isEmpty() && again.serial == published.serial
                    && again.values == published.values,
                "what was read writes back the same");
    }

    const std::optional<double> factor = kdeAnimationDurationFactor(bytes);
    require(!factor || (std::isfinite(*factor) && *factor >= 0), "a finite factor of at least 0");
    return 0;
}
