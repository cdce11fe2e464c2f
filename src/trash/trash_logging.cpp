// SPDX-License-Identifier: GPL-3.0-or-later
#include "trash_logging_p.h"

// Holds the one definition of the category that trash_logging_p.h only declares.
Q_LOGGING_CATEGORY(lcTrash, "dregwell.trash", QtWarningMsg)
