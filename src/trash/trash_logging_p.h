// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

#include <atomic>

// The trash library's log, dregwell.trash, off by default below warnings;
// QT_LOGGING_RULES="dregwell.trash=true" shows each fallback the library took (no inotify,
// a place left unwatched, a cached size not trusted, a file system without a flag), once,
// when it is first taken, at info level.
Q_DECLARE_LOGGING_CATEGORY(lcTrash)

namespace dregwell::trash_log {

// True the first time it is called for `taken`, so that a fallback taken again and again
// is logged once.
inline bool firstTime(std::atomic<bool> &taken)
{
    return !taken.exchange(true, std::memory_order_relaxed);
}

} // namespace dregwell::trash_log
