// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "trash_directories.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QStringList>

namespace dregwell {

struct TrashMoveResult
{
    enum class Status {
        Moved,
        NotFound,         // nothing at that path (or an empty path)
        InsideTrash,      // a trash directory itself or something inside one
        NoTrashForVolume, // its volume has no usable trash and none can be made
        Failed,           // the move itself failed; nothing changed
    };
    Status status = Status::Failed;
    TrashDirectory directory; // where it went
    QByteArray name;          // its name in files/ (and NAME.trashinfo in info/)
    QString error;            // why not, for everything but Moved

    bool isMoved() const { return status == Status::Moved; }
};

// Moves the file, folder or symbolic link (the link itself) at `path` into the trash of its
// volume, on the caller's thread (a mkdir or two, one small file write and one rename: no
// copying). Items on the home trash's device go to the home trash with their absolute path;
// items on another volume go to that volume's $topdir/.Trash/$uid when $topdir/.Trash is a
// real sticky directory, else to $topdir/.Trash-$uid (made if needed), with their path
// relative to the top directory. The info file is created exclusively first; a name taken in
// info/ or files/ gets ".2", ".3", ... before its extension instead; then the item is renamed
// without replacing anything. Any failure after the info file was made removes it again.
//
// Bad input and what it gets:
// - a relative path is taken against the current directory; "/" and empty paths: NotFound;
// - a path through symbolic links is placed by its parent directory with the links resolved
//   (the item itself, a link perhaps, is not followed): it goes to the trash of the volume
//   it lies on, with that resolved path recorded, and one that leads into a trash directory
//   is InsideTrash;
// - an item on a volume that is not among locations.topDirs(), in a directory on a
//   read-only mount, or on a volume whose trash cannot be made: NoTrashForVolume, the error
//   saying why (the errno, or a $topdir/.Trash-$uid that is a symbolic link, not a
//   directory or another user's). Nothing is copied across devices (a copy of a large tree
//   could fail half-way and would be slow), so nothing changes;
// - the home trash or its files/ or info/ a symbolic link: Failed; a volume trash's files/
//   or info/ a link: NoTrashForVolume; a link is never followed;
// - names with newlines or invalid UTF-8 are kept as they are; Path= is percent-encoded
//   (moveNativePathToTrash takes such a path, which a QString cannot hold, as bytes).
TrashMoveResult moveToTrash(const QString &path, const TrashLocations &locations = {});
TrashMoveResult moveNativePathToTrash(const QByteArray &path, const TrashLocations &locations = {});

struct TrashEmptyResult
{
    qint64 removedEntries = 0; // entries of files/ removed with their info files
    qint64 removedOrphans = 0; // info files whose entry was already gone
    QStringList errors;        // what stayed, and why
    TrashEmptyResult &operator+=(const TrashEmptyResult &o)
    {
        removedEntries += o.removedEntries;
        removedOrphans += o.removedOrphans;
        errors += o.errors;
        return *this;
    }
    bool operator==(const TrashEmptyResult &o) const
    {
        return removedEntries == o.removedEntries && removedOrphans == o.removedOrphans
            && errors == o.errors;
    }
};

// Empties one trash directory, on the caller's thread (TrashMonitor::empty runs it on its
// worker thread). For each entry of files/: its file or tree is removed first, then its
// NAME.trashinfo; then info files left without an entry; then directorysizes is rewritten
// (a temporary file renamed over it) without the lines of removed entries.
//
// Only what lies inside files/ and info/ is touched: every step goes through descriptors
// opened without following links, so a symbolic link in the trash is removed as a link and
// its target survives; a file system mounted inside the trash is left alone (an error); a
// tree of any depth is removed, without recursion and with a few dozen descriptors at most;
// a directory without write or search permission that the user owns is made writable
// first. An entry that cannot be removed completely keeps its info file, so it stays
// listed. A trash directory (or files/, info/) that is a symbolic link is not emptied at
// all (an error). Read-only volumes give an error per entry.
TrashEmptyResult emptyTrashDirectory(const TrashDirectory &directory);

// Empties every trash directory of the user (findTrashDirectories(locations)); those it
// rejects (a link, another user's, files/ or info/ a link, a shared .Trash that is unsafe)
// are not emptied and named among the errors.
TrashEmptyResult emptyTrash(const TrashLocations &locations = {});

} // namespace dregwell

Q_DECLARE_METATYPE(dregwell::TrashEmptyResult)
