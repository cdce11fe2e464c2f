// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSettings>
#include <QSize>

#include <optional>

// Where the user put the bin and how large it is, kept in the same store as
// dregwell::Settings (organisation "Brindlemoor", the same application) under
// keys of its own: "bin/place" (the bin's centre in device pixels, which mean
// the same at every scale factor) and "bin/size" (the icon's side in pixels).
// Earlier versions stored "bin/centre" in desktop pixels of whatever scale
// they ran at: keepEarlierCentre() takes it as desktop pixels of this run,
// the scale it most likely ran at, and stores it as a place, so that a later
// change of scale no longer moves it. Reading and writing run on the
// caller's thread.
class BinPlacement
{
public:
    // A screen as Qt describes it: desktop pixels and their device pixel ratio.
    struct Screen
    {
        QRect geometry;
        QRect available;
        qreal ratio = 1;
    };

    // The sides the user chooses from; another stored side reads as kDefaultSide.
    static constexpr int kSides[] = {48, 64, 96, 128};
    static constexpr int kDefaultSide = 96;

    explicit BinPlacement(const QString &application = QStringLiteral("dregwell"));

    // The stored side, or kDefaultSide when absent or not one of kSides.
    int side() const;
    // Stores side; a side that is not one of kSides is ignored.
    void setSide(int side);

    // The stored centre of the bin in desktop pixels of screens, or none when
    // absent or unreadable.
    std::optional<QPoint> centre(const QList<Screen> &screens) const;
    // Stores centre (desktop pixels of screens) as device pixels.
    void setCentre(const QPoint &centre, const QList<Screen> &screens);
    // Rewrites a centre an earlier version stored, read as desktop pixels of
    // screens, as a place; nothing when there is none or a place is stored.
    void keepEarlierCentre(const QList<Screen> &screens);

    // Desktop pixels to device pixels and back, as Qt scales each screen
    // around its origin, by the screen that holds the point (the first
    // screen's ratio for a point off every screen); unchanged without screens.
    static QPoint toDevicePixels(const QPoint &point, const QList<Screen> &screens);
    static QPoint fromDevicePixels(const QPoint &point, const QList<Screen> &screens);

    // A centre for the bin that keeps its body, reach pixels each way from
    // the centre, on one of screens (desktop pixels, available areas): centre
    // itself when the body lies on a screen, else moved onto the nearest
    // screen by the least. With no centre, the lower right of the first
    // screen; with no screen, centre or the origin unchanged.
    static QPoint visibleCentre(std::optional<QPoint> centre, const QList<QRect> &screens,
                                QSize reach);

    // Where a window of size goes within area (desktop pixels) so that it
    // leaves bin and a title bar's room around it uncovered: area's centre
    // when that does, else beside bin where the most room is. When no place
    // does (an area too small), area's centre; a window larger than area at
    // area's top left.
    static QPoint clearOfBin(QSize size, const QRect &bin, const QRect &area);

private:
    QSettings m_store;
};
