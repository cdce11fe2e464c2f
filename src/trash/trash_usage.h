// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "trash_directories.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QSet>
#include <QStringList>

#include <atomic>
#include <functional>
#include <vector>

namespace dregwell {

// How much one trash directory holds. Sizes are disk usage as `du -B1` counts it: st_blocks
// times 512 of everything in files/ (not files/ itself, not info/), a file with several hard
// links once, a symbolic link as the link itself, nothing on another file system.
struct TrashDirectoryUsage
{
    TrashDirectory directory;
    qint64 bytes = 0;
    qint64 entries = 0; // names in files/ (orphans without an info file too; info files
                        // without their entry count for nothing)
    QStringList errors; // what could not be read; those parts are counted as far as read
    bool operator==(const TrashDirectoryUsage &o) const
    {
        return directory == o.directory && bytes == o.bytes && entries == o.entries
            && errors == o.errors;
    }
};

// The sum over all of the user's trash directories.
struct TrashUsage
{
    qint64 bytes = 0;
    qint64 entries = 0;
    QList<TrashDirectoryUsage> directories; // in findTrashDirectories() order
    QStringList errors;                     // rejected trash directories, then read errors
    bool operator==(const TrashUsage &o) const
    {
        return bytes == o.bytes && entries == o.entries && directories == o.directories
            && errors == o.errors;
    }
    bool operator!=(const TrashUsage &o) const { return !(*this == o); }
};

// What a measurement may be told while it runs.
struct MeasureControl
{
    // Checked between directories and every few hundred files; when it becomes true the
    // measurement stops soon and reports itself cancelled.
    const std::atomic<bool> *cancel = nullptr;
    // Called now and then with the files visited and bytes seen so far in this measurement
    // (before hard links are merged); from a measuring thread, never two calls at once.
    std::function<void(qint64 files, qint64 bytes)> progress;
    // Threads that measure separate entries at once, at most one for two new entries; 1 or
    // less measures on the caller's thread only.
    int threads = 4;
};

// The sizes of one trash directory's entries, kept between measurements so that the next
// one measures only entries it has not seen: an entry is known by its name and inode number
// (free from the directory listing), so one more trashed file costs one listing of files/
// plus the measuring of that file, or only the latter when the names that changed are
// given (measureTrashDirectory's `names`). A known entry is not measured again: trashed
// items are not expected to change inside the trash (the same assumption directorysizes
// makes); clear() forces a full measurement.
class TrashSizeCache
{
public:
    // Forgets every entry.
    void clear();
    bool isEmpty() const { return m_entries.isEmpty(); }

private:
    friend bool measureTrashDirectory(const TrashDirectory &, TrashSizeCache &,
                                      const MeasureControl &, TrashDirectoryUsage *,
                                      const QSet<QByteArray> *);
    struct NewEntry; // a name to measure
    bool relist(int filesFd, std::vector<NewEntry> *fresh, int *error);
    void recheckNames(int filesFd, const QSet<QByteArray> &names, std::vector<NewEntry> *fresh);
    struct SharedInode
    {
        quint64 inode = 0;
        qint64 bytes = 0;
    };
    struct Entry
    {
        quint64 inode = 0;
        quint32 seenPass = 0;      // the last measurement that listed it
        qint64 ownBytes = 0;       // everything but files with several links
        QList<SharedInode> shared; // files with several links, each once
        QStringList errors;
    };
    struct SharedCount
    {
        qint64 bytes = 0;
        int entries = 0;
    };
    void insert(const QByteArray &name, Entry entry);
    void remove(const QByteArray &name);
    qint64 totalBytes() const;  // saturated at the largest qint64
    QStringList errors() const; // of every entry, sorted

    quint32 m_pass = 0;
    quint64 m_filesDevice = 0;
    quint64 m_filesInode = 0;
    QHash<QByteArray, Entry> m_entries;
    QHash<quint64, SharedCount> m_sharedInodes;
    // Exact for any number of entries of any qint64 size, so that entries come and go
    // without the total ever wrapping.
    using ByteSum = __int128;
    ByteSum m_ownBytes = 0;
    ByteSum m_sharedBytes = 0;
    int m_entriesWithErrors = 0;
};

// Measures one trash directory into `usage`, reusing and updating `cache`. Runs on the
// caller's thread (and, for many new entries, on up to control.threads - 1 helper threads
// that it joins before returning). Returns false when cancelled: `usage` is then untouched,
// and the entries measured completely before the cancel are kept in the cache.
//
// Bad input and what it gets:
// - the trash directory or files/ missing: 0 bytes, 0 entries, no error;
// - the trash directory or files/ a symbolic link: 0 bytes, 0 entries, an error (never followed);
// - a subtree that cannot be read: counted as far as read (the unreadable directory itself
//   included, as du does), its path named in `errors`;
// - a file that vanishes while measured: counted as far as it was seen, no error;
// - a directorysizes line whose name, size or mtime does not parse, whose mtime differs
//   from its .trashinfo's, or whose size is larger than the whole volume: ignored, the
//   directory is walked instead (bytes is never negative and saturates at the largest
//   qint64);
// - names with newlines or invalid UTF-8: measured like any other (errors name them lossily);
// - a tree of any depth is measured whole, without recursion and with a few dozen
//   descriptors at most per thread; a directory mounted inside the trash (another device,
//   or a bind mount) is not entered.
//
// `names`, when given, are the only names of files/ that changed (as a watcher reports
// them): only those are looked at, and files/ is not listed at all.
bool measureTrashDirectory(const TrashDirectory &directory, TrashSizeCache &cache,
                           const MeasureControl &control, TrashDirectoryUsage *usage,
                           const QSet<QByteArray> *names = nullptr);

} // namespace dregwell

Q_DECLARE_METATYPE(dregwell::TrashUsage)
