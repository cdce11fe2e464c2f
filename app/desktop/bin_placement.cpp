// SPDX-License-Identifier: GPL-3.0-or-later
#include "bin_placement.h"

#include <algorithm>
#include <limits>

namespace {

// Keeps the bin's side and centre in one QSettings store and fits a centre onto the screens
// present. What is read back is checked, so an absent or unusable value gives the default side or
// no centre. visibleCentre touches no store and works only on its arguments.
const QString kCentreKey = QStringLiteral("bin/centre");
const QString kSideKey = QStringLiteral("bin/size");

bool isChoice(int side)
{
    return std::find(std::begin(BinPlacement::kSides), std::end(BinPlacement::kSides), side)
        != std::end(BinPlacement::kSides);
}

QPoint clampInto(const QPoint &p, const QRect &area)
{
    // A margin can turn a small area inside out, and std::clamp needs low <= high: 60 pixels wide
    // with margin 50 gives left 50, right 9, so x becomes 50.
    return {std::clamp(p.x(), area.left(), std::max(area.left(), area.right())),
            std::clamp(p.y(), area.top(), std::max(area.top(), area.bottom()))};
}

} // namespace

BinPlacement::BinPlacement(const QString &application)
    : m_store(QStringLiteral("Brindlemoor"), application)
{}

int BinPlacement::side() const
{
    bool ok = false;
    const int stored = m_store.value(kSideKey).toInt(&ok);
    return ok && isChoice(stored) ? stored : kDefaultSide;
}

void BinPlacement::setSide(int side)
{
    if (isChoice(side))
        m_store.setValue(kSideKey, side);
}

std::optional<QPoint> BinPlacement::centre() const
{
    const QVariant stored = m_store.value(kCentreKey);
    // toPoint() would turn any other type into (0, 0), a valid-looking centre.
    if (stored.typeId() != QMetaType::QPoint)
        return std::nullopt;
    return stored.toPoint();
}

void BinPlacement::setCentre(const QPoint &centre)
{
    m_store.setValue(kCentreKey, centre);
}

QPoint BinPlacement::visibleCentre(std::optional<QPoint> centre, const QList<QRect> &screens,
                                   int margin)
{
    if (screens.isEmpty())
        return centre.value_or(QPoint());
    if (!centre) {
        const QRect first = screens.first().adjusted(margin, margin, -margin, -margin);
        // On a 1920x1080 screen at the origin with margin 50, first ends at (1869, 1029) and the
        // centre becomes (1769, 929).
        return clampInto(QPoint(first.right() - 2 * margin, first.bottom() - 2 * margin), first);
    }
    for (const QRect &screen : screens)
        if (screen.contains(*centre))
            return clampInto(*centre, screen.adjusted(margin, margin, -margin, -margin));
    QPoint best;
    qint64 bestDistance = std::numeric_limits<qint64>::max();
    for (const QRect &screen : screens) {
        const QPoint onScreen = clampInto(*centre,
                                          screen.adjusted(margin, margin, -margin, -margin));
        const QPoint d = onScreen - *centre;
        // Widened before multiplying, since squared pixel distances can overflow an int.
        const qint64 distance = qint64(d.x()) * d.x() + qint64(d.y()) * d.y();
        if (distance < bestDistance) {
            bestDistance = distance;
            best = onScreen;
        }
    }
    return best;
}
