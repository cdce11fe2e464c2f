// SPDX-License-Identifier: GPL-3.0-or-later
#include "trash_directories.h"

#include "trash_directories_p.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QStorageInfo>

#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace dregwell {

namespace trash_check {

Check checkOwnDirectory(const QString &path, bool mustBeOwn, struct stat *st, QString *why)
{
    // Any lstat failure, not just a missing path, counts as Absent, and `why` is then left unset.
    if (::lstat(QFile::encodeName(path).constData(), st) != 0)
        return Check::Absent;
    // lstat describes the link itself; stat would have followed it and reported its target, so
    // this test could not have seen it.
    if (S_ISLNK(st->st_mode)) {
        *why = path + QLatin1String(": a symbolic link, not used as a trash directory");
        return Check::Rejected;
    }
    if (!S_ISDIR(st->st_mode)) {
        *why = path + QLatin1String(": not a directory");
        return Check::Rejected;
    }
    if (mustBeOwn && st->st_uid != ::getuid()) {
        *why = path + QLatin1String(": owned by another user, not used");
        return Check::Rejected;
    }
    return Check::Usable;
}

} // namespace trash_check

namespace {

using trash_check::Check;
using trash_check::checkOwnDirectory;

// The trash directory itself and, where they exist, its files/ and info/ must be real
// directories; a volume trash must belong to the user.
Check checkTrashDirectory(const QString &path, bool mustBeOwn, struct stat *st, QString *why)
{
    // `st` receives the status of the trash directory itself, which the caller uses as its
    // identity, so the loop below writes to a separate `subSt`.
    const Check self = checkOwnDirectory(path, mustBeOwn, st, why);
    if (self != Check::Usable)
        return self;
    for (const char *sub : {"/files", "/info"}) {
        struct stat subSt;
        // Absent is accepted here, so a trash that has no files/ or info/ yet is still Usable. The
        // owner of the two is not checked.
        if (checkOwnDirectory(path + QLatin1String(sub), false, &subSt, why) == Check::Rejected)
            return Check::Rejected;
    }
    return Check::Usable;
}

QString withoutTrailingSlash(QString path)
{
    // The size test keeps the root: "/mnt/usb//" becomes "/mnt/usb", while "/" stays "/".
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

} // namespace

QString TrashLocations::userHomeTrash()
{
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    // An unset or relative XDG_DATA_HOME falls through to HOME; "/data/" gives "/data/Trash".
    if (QDir::isAbsolutePath(dataHome))
        return withoutTrailingSlash(QDir::cleanPath(dataHome)) + QLatin1String("/Trash");
    const QString home = qEnvironmentVariable("HOME", QDir::homePath());
    return withoutTrailingSlash(QDir::cleanPath(home)) + QLatin1String("/.local/share/Trash");
}

QStringList TrashLocations::mountedVolumeTopDirs()
{
    QStringList dirs;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        if (volume.isValid())
            dirs.append(volume.rootPath());
    }
    return dirs;
}

QList<TrashDirectory> findTrashDirectories(const TrashLocations &locations, QStringList *rejected)
{
    QList<TrashDirectory> found;
    QSet<std::pair<dev_t, ino_t>> seen;
    // Puts a usable candidate in `found` or the reason against it in `rejected`. Only volume
    // trashes must belong to the user; the home trash passes with any owner.
    auto consider = [&](TrashDirectory::Kind kind, const QString &path, const QString &topDir) {
        struct stat st;
        QString why;
        switch (checkTrashDirectory(path, kind != TrashDirectory::Kind::Home, &st, &why)) {
        case Check::Absent:
            return;
        case Check::Rejected:
            if (rejected)
                rejected->append(why);
            return;
        case Check::Usable:
            break;
        }
        // Device and inode are compared together because inode numbers repeat across devices. The
        // home trash is considered first, so a volume path to the same directory is the one
        // dropped.
        if (seen.contains({st.st_dev, st.st_ino}))
            return;
        seen.insert({st.st_dev, st.st_ino});
        found.append({kind, path, topDir});
    };

    consider(TrashDirectory::Kind::Home, withoutTrailingSlash(locations.homeTrash), QString());
    const QString uid = QString::number(::getuid());
    for (const QString &rawTop : locations.topDirs()) {
        const QString top = withoutTrailingSlash(QDir::cleanPath(rawTop));
        // With "/" as the top directory, the empty base gives "/.Trash" rather than "//.Trash",
        // while the recorded topDir remains "/".
        const QString base = top == QLatin1String("/") ? QString() : top;
        const QString shared = base + QLatin1String("/.Trash");
        struct stat sharedSt;
        QString why;
        const Check sharedCheck = checkOwnDirectory(shared, false, &sharedSt, &why);
        if (sharedCheck == Check::Usable && (sharedSt.st_mode & S_ISVTX)) {
            consider(TrashDirectory::Kind::VolumeShared, shared + QLatin1Char('/') + uid, top);
        } else if (rejected && sharedCheck != Check::Absent) {
            // Usable gets here only without the sticky bit, a case for which `why` was not filled
            // in, so the message is made here.
            rejected->append(sharedCheck == Check::Rejected
                                 ? why
                                 : shared + QLatin1String(": no sticky bit, not used"));
        }
        // Considered whatever became of .Trash, so one volume can give two entries: for uid 1000,
        // "/mnt/usb/.Trash/1000" and then "/mnt/usb/.Trash-1000".
        consider(TrashDirectory::Kind::VolumeOwn, base + QLatin1String("/.Trash-") + uid, top);
    }
    return found;
}

} // namespace dregwell
