// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>

#include <array>
#include <optional>

// The settings a desktop's XSETTINGS manager publishes to X clients (GNOME's
// and Xfce's settings daemons, xsettingsd): the bytes of the manager's
// _XSETTINGS_SETTINGS property read as its protocol lays them out. Plain
// values and a pure function, for any thread; reading the property from the
// X server is x11::SettingsWatcher's part.
namespace xsettings {

// One published setting.
struct Value
{
    enum class Type : quint8 { Integer = 0, String = 1, Colour = 2 };
    Type type = Type::Integer;
    qint32 integer = 0;              // Integer
    QByteArray string;               // String, as published (UTF-8 by convention)
    std::array<quint16, 4> colour{}; // Colour: red, green, blue, alpha
    quint32 lastChange = 0;          // the manager's serial of its last change

    bool operator==(const Value &other) const;
};

// What one property holds.
struct Published
{
    quint32 serial = 0;
    QHash<QByteArray, Value> values; // by name, such as "Net/IconThemeName"
    QString error;                   // why the property was refused; empty when it was not

    // The value of name when it is published with that type.
    std::optional<qint32> integer(const QByteArray &name) const;
    std::optional<QByteArray> string(const QByteArray &name) const;
};

// Reads a property's bytes, in either byte order. Bad input gives a
// defined result and never reads past the bytes given:
// - a property shorter than its header, with a byte order other than 0
//   (least significant byte first) or 1, with a setting that runs past the
//   end or of a type other than the three, is refused as a whole: no values,
//   and error says what was wrong first;
// - a name published twice counts with its later value; bytes after the
//   last of the settings the header counts are ignored; names and strings
//   are taken as they are, whatever bytes they hold.
Published parse(QByteArrayView property);

} // namespace xsettings
