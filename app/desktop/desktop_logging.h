// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

// The desktop program's log, off by default; QT_LOGGING_RULES="dregwell.*=true"
// shows every choice the program made and why. Each fallback is logged once,
// when it is taken, at info level.
//   dregwell.frame    how frames reach the screen: shared memory, SYNC, the
//                     compositor, the pacing
//   dregwell.window   the overlay as the window manager sees it: hints,
//                     shapes, stacking, placement
//   dregwell.desktop  what the session offers: the session bus, the icon
//                     theme, the desktop's animation preference, file manager
// and, from the settings library, dregwell.settings: stored values it could
// not use and keys of earlier versions it tidied.
Q_DECLARE_LOGGING_CATEGORY(lcFrame)
Q_DECLARE_LOGGING_CATEGORY(lcWindow)
Q_DECLARE_LOGGING_CATEGORY(lcDesktop)
