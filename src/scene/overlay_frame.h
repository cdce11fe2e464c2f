// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <fly_sim.h>

#include <QFlags>
#include <QList>

class TentacleChain;

// The three living elements of the overlay.
enum class OverlayElement {
    Flies = 0x1,
    Tentacle = 0x2,
    Ooze = 0x4,
};
Q_DECLARE_FLAGS(OverlayElements, OverlayElement)
Q_DECLARE_OPERATORS_FOR_FLAGS(OverlayElements)

// What one frame of the overlay shows. A default frame is the bare bin.
struct OverlayFrame
{
    QList<Fly> flies;
    const TentacleChain *arm = nullptr; // no arm when null; must outlive the paint
    float armOpacity = 0;
    float oozeLevel = 0;
    float oozeClock = 0;
    bool dripsHeld = false; // the coating's drips hang still and let no drop go
};
