// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace dregwell {

// One trash directory of the user: files/ holds what was trashed, info/ one NAME.trashinfo
// for each entry.
struct TrashDirectory
{
    enum class Kind {
        Home,         // $XDG_DATA_HOME/Trash
        VolumeShared, // $topdir/.Trash/$uid
        VolumeOwn,    // $topdir/.Trash-$uid
    };
    Kind kind = Kind::Home;
    QString path;   // absolute, without a trailing '/'
    QString topDir; // the volume's top directory; empty for the home trash

    QString filesPath() const { return path + QLatin1String("/files"); }
    QString infoPath() const { return path + QLatin1String("/info"); }
    bool operator==(const TrashDirectory &o) const
    {
        return kind == o.kind && path == o.path && topDir == o.topDir;
    }
};

// Where to look for trash directories. The defaults are the user's; tests give their own.
struct TrashLocations
{
    // $XDG_DATA_HOME/Trash when XDG_DATA_HOME is an absolute path, else
    // $HOME/.local/share/Trash. Read from the environment at each call.
    static QString userHomeTrash();
    // The top directories of the mounted volumes (QStorageInfo::mountedVolumes()).
    static QStringList mountedVolumeTopDirs();

    QString homeTrash = userHomeTrash();
    // The volumes' top directories; when unset, mountedVolumeTopDirs() at every look, so
    // that mounting and unmounting are seen.
    std::optional<QStringList> volumeTopDirs;

    QStringList topDirs() const { return volumeTopDirs ? *volumeTopDirs : mountedVolumeTopDirs(); }
};

// The user's trash directories that exist now: the home trash first, then for each volume
// in topDirs() order its $topdir/.Trash/$uid and its $topdir/.Trash-$uid. Runs on the
// caller's thread: a few lstat calls per volume (a hung network mount blocks it, so the
// monitor calls it on its worker thread).
//
// What is never used, and is named in `rejected` with the reason instead:
// - a trash directory, or its files/ or info/, that is a symbolic link or not a directory;
// - a volume trash not owned by the user;
// - $topdir/.Trash/$uid when $topdir/.Trash is a symbolic link or lacks the sticky bit.
// A directory reached twice (the same device and inode, e.g. a volume mounted at two places,
// or a volume trash that is the home trash) is listed once, where it is first found. Missing
// directories are simply absent: no trash there yet.
QList<TrashDirectory> findTrashDirectories(const TrashLocations &locations,
                                           QStringList *rejected = nullptr);

} // namespace dregwell
