// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSettings>

// Where the user put the bin and how large it is, kept in the same store as
// dregwell::Settings (organisation "Brindlemoor", the same application) under
// keys of its own: "bin/centre" (a point in desktop pixels) and "bin/size"
// (the icon's side in pixels). Reading and writing run on the caller's thread.
class BinPlacement
{
public:
    // The sides the user chooses from; another stored side reads as kDefaultSide.
    static constexpr int kSides[] = {48, 64, 96, 128};
    static constexpr int kDefaultSide = 96;

    explicit BinPlacement(const QString &application = QStringLiteral("dregwell"));

    // The stored side, or kDefaultSide when absent or not one of kSides.
    int side() const;
    // Stores side; a side that is not one of kSides is ignored.
    void setSide(int side);

    // The stored centre of the bin, or none when absent or unreadable.
    std::optional<QPoint> centre() const;
    void setCentre(const QPoint &centre);

    // A centre for the bin that lies on one of screens (desktop pixels,
    // available areas): centre itself when a screen holds it, else centre
    // moved onto the nearest screen, kept margin pixels inside its edges. With
    // no centre, the lower right of the first screen; with no screen, centre
    // or the origin unchanged.
    static QPoint visibleCentre(std::optional<QPoint> centre, const QList<QRect> &screens,
                                int margin);

private:
    QSettings m_store;
};
