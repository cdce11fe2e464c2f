// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The XDG autostart entry that starts the toy at login: the project's
// autostart template in $XDG_CONFIG_HOME/autostart, under the template's
// name. Runs on the caller's thread.
namespace autostart {

// Whether the entry exists.
bool isEnabled();
// Writes the entry (starting program, an absolute path) or removes it; false
// when the file cannot be written or removed, with nothing else changed.
bool setEnabled(bool on, const QString &program);

} // namespace autostart
