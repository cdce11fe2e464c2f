// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

// Milliseconds since the kernel started this process (from /proc, to the
// kernel's clock tick), or -1 when /proc cannot tell.
qint64 millisecondsSinceProcessStart();
