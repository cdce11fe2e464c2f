// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "trash_actions.h"
#include "trash_directories.h"
#include "trash_usage.h"

#include <QObject>
#include <QThread>

#include <atomic>

namespace dregwell {

class TrashWorker;

// Watches all of the user's trash directories and announces how much they hold. All file
// system work runs on the monitor's own worker thread; every call below returns at once,
// and every signal is delivered on the thread the monitor lives on (which needs an event
// loop), after construction has returned, so connect right after constructing.
//
// What it does, in order, on the worker thread:
// 1. finds the trash directories (findTrashDirectories), and again whenever a watch says
//    one may have come or gone and whenever the mount table changes (/proc/self/mountinfo),
//    so new trash directories and mounted or unmounted volumes are seen within a second;
// 2. watches (inotify) each trash directory and its files/, which names every entry that
//    comes or goes, and every place where a trash directory may appear but holds none yet
//    (the home trash, each volume's .Trash, .Trash/$uid and .Trash-$uid): that place when
//    it is a directory, else its nearest existing parent, so that a trash directory made
//    later, even with its parents, is seen by an event. Nothing is polled: while nothing
//    changes, the thread sleeps;
// 3. measures what changed, kCoalesceDelay after the last change of a burst, and at least
//    every kLongestCoalescing while changes keep coming (so that a steady stream of them is
//    followed, and what it names does not pile up): only the entries the watch named are
//    looked at (TrashSizeCache keeps the others' sizes); after lost events (the kernel's
//    queue overflowed), a new trash directory or a files/ that was replaced, files/ is
//    listed again (after lost events every trash directory's, and every place is looked at
//    again) and still only its new entries are measured. info/ is not watched: the numbers
//    come from files/ alone;
// 4. emits usageChanged when the totals, the directories or the errors differ from the
//    last announcement (and always after the first measurement).
//
// Bad input: a trash directory that is a symbolic link (or whose files/ or info/ is) or
// that belongs to another user is not measured, and named in usage().errors; unreadable
// parts are counted as far as readable and named there too (measureTrashDirectory says
// what each odd entry gets); a volume that is unmounted takes its trash out of the totals;
// when inotify is unavailable or out of watches, or the mount table cannot be watched (or
// the directories changed again while their watches were placed), a one-shot timer looks
// at every place again half a second later, armed anew only while one is left unwatched,
// so every change is still noticed within a second.
class TrashMonitor : public QObject
{
    Q_OBJECT

public:
    // Starts the worker thread, which begins with a full measurement. `locations` says
    // where to look (the user's trash by default).
    explicit TrashMonitor(QObject *parent = nullptr);
    explicit TrashMonitor(const TrashLocations &locations, QObject *parent = nullptr);
    // Cancels a measurement under way, stops the worker thread and waits for it (an
    // emptying under way runs to its end first).
    ~TrashMonitor() override;

    // The last announced usage; empty until the first usageChanged.
    TrashUsage usage() const { return m_usage; }
    bool hasUsage() const { return m_hasUsage; }

    // Forgets every remembered size and measures everything again.
    void remeasure();
    // Stops the measurement under way, if any: measurementCancelled follows and no
    // usageChanged for it; what was measured completely is remembered, and the next change
    // (or remeasure) measures the rest. Does nothing to an emptying.
    void cancel();
    // Empties every trash directory of the user (emptyTrash, rejected ones named among the
    // errors), or only `directory`, which must be one of those found (else emptied reports
    // an error and nothing is touched). emptied follows, then usageChanged.
    void empty();
    void empty(const dregwell::TrashDirectory &directory);

    // How long after the last change of a burst it is measured, and how long changes that
    // keep coming are gathered at most before they are.
    static constexpr int kCoalesceDelay = 50;      // ms
    static constexpr int kLongestCoalescing = 250; // ms

signals:
    // The new totals: bytes (disk usage) and entries of all trash directories, each
    // directory's share, and what could not be read.
    void usageChanged(const dregwell::TrashUsage &usage);
    // Files visited and bytes seen so far in the trash directory being measured (every few
    // thousand files; counted again from 0 for each directory, hard links not yet merged).
    void progress(qint64 files, qint64 bytes);
    void measurementCancelled();
    void emptied(const dregwell::TrashEmptyResult &result);

private:
    friend class TrashWorker;
    void announce(const TrashUsage &usage);

    QThread m_thread;
    TrashWorker *m_worker = nullptr;
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_stopping{false};
    TrashUsage m_usage;
    bool m_hasUsage = false;
};

} // namespace dregwell
