// SPDX-License-Identifier: GPL-3.0-or-later
#include "overlay_elements.h"

#include <QStringList>

namespace {

constexpr OverlayElements kAll = OverlayElement::Flies | OverlayElement::Tentacle
    | OverlayElement::Ooze;

struct Named
{
    const char *name;
    OverlayElement element;
};
// Both directions use this table, so its order is the order in which overlayElementsId writes the
// names.
constexpr Named kNames[] = {
    {"flies", OverlayElement::Flies},
    {"tentacle", OverlayElement::Tentacle},
    {"ooze", OverlayElement::Ooze},
};

} // namespace

std::optional<OverlayElements> parseOverlayElements(const QString &text)
{
    // Parts are combined by or, so repeats do no harm and "none" adds nothing:
    // "none,flies,ooze,flies" gives 0x1 | 0x4 = 0x5.
    OverlayElements chosen;
    for (const QString &part : text.split(QLatin1Char(','))) {
        const QString id = part.trimmed();
        if (id == QLatin1String("all")) {
            chosen |= kAll;
            continue;
        }
        if (id == QLatin1String("none"))
            continue;
        bool known = false;
        for (const Named &named : kNames) {
            if (id == QLatin1String(named.name)) {
                chosen |= named.element;
                known = true;
            }
        }
        // One unknown part rejects the whole text. Splitting keeps empty parts, so a trailing
        // comma as in "flies," fails here too.
        if (!known)
            return std::nullopt;
    }
    return chosen;
}

OverlayElements overlayElementsFromId(const QString &id)
{
    if (id.trimmed().isEmpty())
        return kAll;
    // The fallback covers only text that fails to parse; "none" parses to an empty set and stays
    // empty.
    return parseOverlayElements(id).value_or(kAll);
}

QString overlayElementsId(OverlayElements elements)
{
    QStringList names;
    for (const Named &named : kNames)
        if (elements & named.element)
            names.append(QLatin1String(named.name));
    return names.isEmpty() ? QStringLiteral("none") : names.join(QLatin1Char(','));
}
