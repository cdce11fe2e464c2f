// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QRect>
#include <QRegion>
#include <QWindow>

#include <vector>

// What the overlay asks of the X server directly, beyond what Qt's xcb
// platform offers. Every call runs on the GUI thread and does nothing (or
// answers false) when the application does not run on the xcb platform, so the
// overlay still shows elsewhere, only without these refinements.
namespace x11 {

// Whether the application talks to an X server.
bool isAvailable();

// Marks an override-redirect window (one no window manager manages) as kept
// above others, on every workspace and left out of the task bar and the
// pager, for the pagers and compositors that read these hints: it writes
// _NET_WM_STATE and _NET_WM_DESKTOP itself. StackKeeper keeps it above.
void keepOnEveryDesktop(QWindow *window);

// Restricts where the window takes pointer input to region (window pixels,
// scaled to the device by the window's pixel ratio); everywhere else clicks
// reach what lies below.
void setInputShape(QWindow *window, const QRegion &region);

} // namespace x11
