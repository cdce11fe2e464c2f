// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop_logging.h"

// Info and debug stay quiet unless the user asks for them; warnings show.
Q_LOGGING_CATEGORY(lcFrame, "dregwell.frame", QtWarningMsg)
Q_LOGGING_CATEGORY(lcWindow, "dregwell.window", QtWarningMsg)
Q_LOGGING_CATEGORY(lcDesktop, "dregwell.desktop", QtWarningMsg)
