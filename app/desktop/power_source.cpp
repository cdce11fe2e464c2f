// SPDX-License-Identifier: GPL-3.0-or-later
#include "power_source.h"

#include <QDir>
#include <QFile>

namespace {

// Reads the text files of each power supply and reduces them to one answer, an unreadable file
// counting as an empty value.
QByteArray readValue(const QDir &supply, const char *name)
{
    QFile file(supply.filePath(QString::fromLatin1(name)));
    return file.open(QIODevice::ReadOnly) ? file.read(64).trimmed() : QByteArray();
}

} // namespace

bool isOnBattery(const QString &root)
{
    bool discharging = false;
    const QDir supplies(root);
    for (const QString &name : supplies.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QDir supply(supplies.filePath(name));
        const QByteArray type = readValue(supply, "type");
        // A mouse's or a keyboard's battery powers that device, not the machine.
        if (readValue(supply, "scope") == "Device")
            continue;
        // Mains decides at once, while a battery only sets the flag, so the listing order does not
        // matter: a discharging battery seen first still gives false when an online mains supply
        // follows.
        if (type == "Mains" && readValue(supply, "online") == "1")
            return false;
        if (type == "Battery" && readValue(supply, "status") == "Discharging")
            discharging = true;
    }
    return discharging;
}
