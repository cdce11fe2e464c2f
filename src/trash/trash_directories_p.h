// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <sys/stat.h>

namespace dregwell::trash_check {

enum class Check { Absent, Usable, Rejected };

// lstat of `path`: Absent when nothing is there; Rejected when it is a symbolic link, not a
// directory, or (when `mustBeOwn`) another user's, with `why` saying which; else Usable.
Check checkOwnDirectory(const QString &path, bool mustBeOwn, struct stat *st, QString *why);

} // namespace dregwell::trash_check
