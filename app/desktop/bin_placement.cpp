// SPDX-License-Identifier: GPL-3.0-or-later
#include "bin_placement.h"

#include <algorithm>
#include <array>
#include <limits>

namespace {

// Room kept around the bin for the frame a window manager puts round a window.
constexpr int kTitleRoom = 40;

// Holds device pixels. setCentre() is the one place that writes it, through toDevicePixels(), so a
// reader has to convert back with fromDevicePixels().
const QString kPlaceKey = QStringLiteral("bin/place");
const QString kEarlierCentreKey = QStringLiteral("bin/centre");
const QString kSideKey = QStringLiteral("bin/size");

// Guards both ways: setSide() refuses a side outside the list, and side() turns a stored one, say
// from a hand-edited file, into the default.
bool isChoice(int side)
{
    return std::find(std::begin(BinPlacement::kSides), std::end(BinPlacement::kSides), side)
        != std::end(BinPlacement::kSides);
}

// QRect's right and bottom are its last pixels, so the result always lies in a proper area.
// inside() can return an area whose right is less than its left; std::clamp is undefined for such
// bounds, so std::max lifts the upper one. With left 100 and right 80 every x becomes 100.
QPoint clampInto(const QPoint &p, const QRect &area)
{
    return {std::clamp(p.x(), area.left(), std::max(area.left(), area.right())),
            std::clamp(p.y(), area.top(), std::max(area.top(), area.bottom()))};
}

// The centres that keep a body of this reach within area. A 1920x1080 area at the origin with a
// reach of 50x60 leaves x 50 to 1869 and y 60 to 1019. An area under twice the reach comes out
// inverted, which clampInto() copes with.
QRect inside(const QRect &area, QSize reach)
{
    return area.adjusted(reach.width(), reach.height(), -reach.width(), -reach.height());
}

std::optional<QPoint> storedPoint(const QSettings &store, const QString &key)
{
    const QVariant stored = store.value(key);
    // toPoint() turns a value of another type into (0,0), which would pass for a real place, so
    // the type is checked first.
    if (stored.typeId() != QMetaType::QPoint)
        return std::nullopt;
    return stored.toPoint();
}

// The screen's rectangle in the space of stored places: the origin stays and only the size grows.
// 1920x1080 at ratio 2 covers 3840x2160 from the same top left, in step with scaled().
QRect deviceGeometry(const BinPlacement::Screen &screen)
{
    return {screen.geometry.topLeft(), (QSizeF(screen.geometry.size()) * screen.ratio).toSize()};
}

// Scales the distance from origin, not the point itself, and rounds to whole pixels. Point
// (2020,100) with origin (1920,0) and factor 1.5 gives (2070,150).
QPoint scaled(const QPoint &point, const QPoint &origin, qreal factor)
{
    return origin + (QPointF(point - origin) * factor).toPoint();
}

} // namespace

BinPlacement::BinPlacement(const QString &application)
    : m_store(QStringLiteral("Brindlemoor"), application)
{}

int BinPlacement::side() const
{
    bool ok = false;
    // An absent key or text that is no number clears ok; a number such as 100 passes here and
    // fails isChoice().
    const int stored = m_store.value(kSideKey).toInt(&ok);
    return ok && isChoice(stored) ? stored : kDefaultSide;
}

void BinPlacement::setSide(int side)
{
    if (isChoice(side))
        m_store.setValue(kSideKey, side);
}

std::optional<QPoint> BinPlacement::centre(const QList<Screen> &screens) const
{
    // The result may lie off every screen, as when one was unplugged; visibleCentre() is what
    // brings it back. A centre under the earlier key is not seen until keepEarlierCentre() has
    // run.
    if (const std::optional<QPoint> place = storedPoint(m_store, kPlaceKey))
        return fromDevicePixels(*place, screens);
    return std::nullopt;
}

void BinPlacement::setCentre(const QPoint &centre, const QList<Screen> &screens)
{
    m_store.setValue(kPlaceKey, toDevicePixels(centre, screens));
    m_store.remove(kEarlierCentreKey);
}

void BinPlacement::keepEarlierCentre(const QList<Screen> &screens)
{
    // A stored place is the newer of the two and must not be overwritten. This also makes a second
    // call harmless, since setCentre() stored a place the first time.
    if (m_store.contains(kPlaceKey))
        return;
    if (const std::optional<QPoint> earlier = storedPoint(m_store, kEarlierCentreKey))
        setCentre(*earlier, screens);
}

QPoint BinPlacement::toDevicePixels(const QPoint &point, const QList<Screen> &screens)
{
    for (const Screen &screen : screens)
        if (screen.geometry.contains(point))
            return scaled(point, screen.geometry.topLeft(), screen.ratio);
    return screens.isEmpty()
        ? point
        : scaled(point, screens.first().geometry.topLeft(), screens.first().ratio);
}

QPoint BinPlacement::fromDevicePixels(const QPoint &point, const QList<Screen> &screens)
{
    // The point is in device pixels, so it is looked up in the enlarged rectangles. On a 1920x1080
    // screen at the origin with ratio 2, (3000,1000) lies outside the desktop geometry but inside
    // the device one, and becomes (1500,500).
    for (const Screen &screen : screens)
        if (deviceGeometry(screen).contains(point))
            return scaled(point, screen.geometry.topLeft(), 1 / screen.ratio);
    return screens.isEmpty()
        ? point
        : scaled(point, screens.first().geometry.topLeft(), 1 / screens.first().ratio);
}

QPoint BinPlacement::visibleCentre(std::optional<QPoint> centre, const QList<QRect> &screens,
                                   QSize reach)
{
    if (screens.isEmpty())
        return centre.value_or(QPoint());
    if (!centre) {
        const QRect first = inside(screens.first(), reach);
        // Two reaches in from the last allowed centre leave one body's width and height free at
        // the edges. With 1920x1080 and a reach of 50x60 that is (1769,899). The clamp matters on
        // a screen too small for this step.
        return clampInto(first.bottomRight() - QPoint(2 * reach.width(), 2 * reach.height()),
                         first);
    }
    // A centre on a screen stays on that screen, even when its body hangs over the edge towards
    // another one.
    for (const QRect &screen : screens)
        if (screen.contains(*centre))
            return clampInto(*centre, inside(screen, reach));
    QPoint best;
    qint64 bestDistance = std::numeric_limits<qint64>::max();
    for (const QRect &screen : screens) {
        const QPoint onScreen = clampInto(*centre, inside(screen, reach));
        const QPoint d = onScreen - *centre;
        // Squared in 64 bits: 50000 pixels squared already exceeds an int. The strict comparison
        // below lets the earlier screen win a tie.
        const qint64 distance = qint64(d.x()) * d.x() + qint64(d.y()) * d.y();
        if (distance < bestDistance) {
            bestDistance = distance;
            best = onScreen;
        }
    }
    return best;
}

QPoint BinPlacement::clearOfBin(QSize size, const QRect &bin, const QRect &area)
{
    // The last allowed left is right() + 1 - width, as right() is the last pixel: 1320 for a width
    // of 600 in 0 to 1919. For a window larger than area std::max pins it to the top left.
    const auto within = [&](QPoint topLeft) {
        return QPoint(std::clamp(topLeft.x(), area.left(),
                                 std::max(area.left(), area.right() + 1 - size.width())),
                      std::clamp(topLeft.y(), area.top(),
                                 std::max(area.top(), area.bottom() + 1 - size.height())));
    };
    const QRect kept = bin.adjusted(-kTitleRoom, -kTitleRoom, kTitleRoom, kTitleRoom);
    const QPoint centred = within(area.center() - QPoint(size.width(), size.height()) / 2);
    if (!QRect(centred, size).intersects(kept))
        return centred;
    // Each side of the bin with the room it leaves, the roomiest first.
    struct Side
    {
        // Negative when the bin with its margin reaches past that edge of area.
        int room;
        QPoint topLeft;
    };
    // Each place touches the margin without overlapping it and keeps the centred position on the
    // other axis. For a 96x96 bin at (912,492) in 1920x1080, the margin spans x 872 to 1047, so a
    // 600x400 window goes left to (272,339), ending at 871.
    std::array<Side, 4> sides{{
        {kept.left() - area.left(), QPoint(kept.left() - size.width(), centred.y())},
        {area.right() - kept.right(), QPoint(kept.right() + 1, centred.y())},
        {kept.top() - area.top(), QPoint(centred.x(), kept.top() - size.height())},
        {area.bottom() - kept.bottom(), QPoint(centred.x(), kept.bottom() + 1)},
    }};
    // The sort is stable so that equal room keeps the order left, right, above, below.
    std::stable_sort(sides.begin(), sides.end(),
                     [](const Side &a, const Side &b) { return a.room > b.room; });
    for (const Side &side : sides) {
        // The clamp can push the window back over the bin where the room is too small: 300 pixels
        // of room for a width of 600 give x 0 to 599. Hence the second test before a place is
        // taken.
        const QPoint place = within(side.topLeft);
        if (!QRect(place, size).intersects(kept))
            return place;
    }
    return centred;
}
