// SPDX-License-Identifier: GPL-3.0-or-later
#include "kde_globals.h"

#include <QByteArray>
#include <QList>

#include <cmath>

namespace {

// A name without the markers KConfig may put after it: "Key[$i]" is Key.
QByteArrayView withoutMarkers(QByteArrayView name)
{
    const qsizetype marker = name.indexOf('[');
    return (marker < 0 ? name : name.first(marker)).trimmed();
}

// "[KDE]" or "[KDE][$i]" is the group KDE; a nested group "[KDE][Other]" is not.
bool opensKdeGroup(QByteArrayView line)
{
    if (!line.startsWith("[KDE]"))
        return false;
    const QByteArrayView rest = line.sliced(5).trimmed();
    return rest.isEmpty() || rest.startsWith("[$");
}

} // namespace

std::optional<double> kdeAnimationDurationFactor(QByteArrayView kdeglobals)
{
    std::optional<double> factor;
    bool inKde = false;
    for (QByteArrayView line :
         QByteArray::fromRawData(kdeglobals.data(), kdeglobals.size()).split('\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (line.startsWith('[')) {
            inKde = opensKdeGroup(line);
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (!inKde || equals < 0 || withoutMarkers(line.first(equals)) != "AnimationDurationFactor")
            continue;
        bool readable = false;
        const double value = line.sliced(equals + 1).trimmed().toDouble(&readable);
        factor = readable && std::isfinite(value) && value >= 0 ? std::optional(value)
                                                                : std::nullopt;
    }
    return factor;
}
