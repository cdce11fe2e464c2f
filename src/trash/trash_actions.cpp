// SPDX-License-Identifier: GPL-3.0-or-later
#include "trash_actions.h"

#include "trash_fs_p.h"
#include "trash_info.h"
#include "trash_usage.h"

#include <QDateTime>
#include <QDir>
#include <QSet>

#include <climits>
#include <dirent.h>
#include <linux/fs.h>
#include <stdio.h>
#include <sys/stat.h>

#include <vector>

namespace dregwell {

using trash_fs::UniqueFd;

namespace {

// Moves files into a trash directory on their own file system and permanently empties such
// directories. A move picks the trash for the item's device, claims a name by creating its info
// file exclusively, and only then renames the item into "files"; if the rename fails, the info
// file is taken back. Emptying goes the other way: the tree under "files" first, then the matching
// info file, then info files without an entry, and last the directorysizes cache. Work below the
// trash goes through open directory descriptors, so a path swapped meanwhile does not redirect it.
// Failures travel through errno, so it is saved before any call that may change it.
constexpr int kMaxNameTries = 10000;
// Counted in bytes, not characters. With the 10 bytes of ".trashinfo" taken off, 245 remain for
// the name of a trashed item.
constexpr int kNameMax = 255;
constexpr mode_t kPrivateDirectory = S_IRWXU;
// 16 MiB; a directorysizes file that cannot be read within this limit is left as it is.
constexpr qint64 kDirectorySizesLimit = 16 << 20;
const QByteArray kInfoSuffix = QByteArrayLiteral(".trashinfo");

TrashMoveResult failure(TrashMoveResult::Status status, const QString &why)
{
    TrashMoveResult result;
    result.status = status;
    result.error = why;
    return result;
}

// `path` made absolute against the working directory, with ".", ".." and repeated or
// trailing slashes taken out by their text alone (a ".." after a link goes up the path as
// written), for any bytes.
QByteArray absoluteCleanPath(const QByteArray &path)
{
    QByteArray full = path;
    if (!full.startsWith('/')) {
        char cwd[PATH_MAX];
        full = (::getcwd(cwd, sizeof cwd) ? QByteArray(cwd) : QByteArray("/")) + '/' + full;
    }
    // Works as a stack: a name is pushed, ".." pops the last one, and ".." at the root has nothing
    // to pop and is dropped. "/home/u/../x//y/" becomes "/home/x/y". Losing the trailing slash
    // matters for a link to a directory, since lstat on "link/" would look at the target instead
    // of the link.
    QList<QByteArray> parts;
    for (const QByteArray &part : full.split('/')) {
        if (part.isEmpty() || part == ".")
            continue;
        if (part == "..") {
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts.append(part);
    }
    return '/' + parts.join('/');
}

// lstat does not follow a link in the last component, so a link to a directory fails here even if
// the user owns its target.
bool isOwnRealDirectory(const QByteArray &path)
{
    struct stat st;
    return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid();
}

// Makes `path` and its missing parents, each private to the user.
bool makePrivatePath(const QByteArray &path)
{
    struct stat st;
    if (::lstat(path.constData(), &st) == 0)
        return S_ISDIR(st.st_mode);
    const qsizetype slash = path.lastIndexOf('/');
    // Recurses towards the root until it meets something that exists; slash > 0 ends it at the
    // first component, whose parent is "/".
    if (slash > 0 && !makePrivatePath(path.left(slash)))
        return false;
    // EEXIST covers another process making the same directory between the lstat above and this
    // call.
    return ::mkdir(path.constData(), kPrivateDirectory) == 0 || errno == EEXIST;
}

// "stem.N.ext" for the n-th try (n > 1), cut so that NAME.trashinfo fits a file name.
QByteArray candidateName(const QByteArray &base, int n)
{
    // Only the last extension is kept apart: "photo.tar.gz" on try 2 gives "photo.tar.2.gz". A dot
    // at position 0 starts a hidden name, not an extension, so ".bashrc" gives ".bashrc.2".
    const qsizetype dot = base.lastIndexOf('.');
    QByteArray stem = dot > 0 ? base.left(dot) : base;
    const QByteArray ext = dot > 0 ? base.mid(dot) : QByteArray();
    const QByteArray counter = n > 1 ? '.' + QByteArray::number(n) : QByteArray();
    // Bytes left for the stem. A 250-byte name ending in ".txt" has 255 - 10 - 0 - 4 = 241 on the
    // first try, so its 246-byte stem is cut to 241 and the whole name comes to 245. On try 2 the
    // counter ".2" takes two more bytes from the stem.
    const qsizetype room = kNameMax - kInfoSuffix.size() - counter.size() - ext.size();
    // An extension of about 245 bytes or more leaves no room for a stem; the name is then cut as a
    // whole and the counter goes at its end.
    if (room < 1) {
        stem = base;
        stem.truncate(kNameMax - kInfoSuffix.size() - counter.size());
        return stem + counter;
    }
    stem.truncate(room);
    return stem + counter + ext;
}

// Goes on after short writes and interrupted calls. On a failed write errno is left for the caller
// to report; data that is empty succeeds without a write.
bool writeAll(int fd, const QByteArray &data)
{
    qsizetype written = 0;
    while (written < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + written, size_t(data.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += n;
    }
    return true;
}

// On failure errno tells the caller what to do: EEXIST means the name is taken and another may be
// tried, while other errors are about the item or the file system.
bool renameWithoutReplacing(const char *from, int toDir, const char *to)
{
    if (::renameat2(AT_FDCWD, from, toDir, to, RENAME_NOREPLACE) == 0)
        return true;
    // EINVAL comes from a file system that does not know the flag, ENOSYS from a kernel without
    // renameat2; other errors are real failures of the rename and must not be tried again without
    // the flag.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // File systems without the flag: look first, accepting the tiny race.
    struct stat st;
    if (::fstatat(toDir, to, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        // Set by hand because the fstatat succeeded; it makes the fallback report a taken name
        // just as renameat2 does.
        errno = EEXIST;
        return false;
    }
    return ::renameat(AT_FDCWD, from, toDir, to) == 0;
}

// The trash for an item on device `device` at absolute path `path`, made if needed, with
// the path to record in its info file.
struct Destination
{
    TrashDirectory directory;
    // Absolute for the home trash, relative to the volume's top directory for a trash on a volume,
    // so that the record still holds when the volume is mounted elsewhere.
    QByteArray recordedPath;
};

// Tries the home trash, then the volume's shared ".Trash", then its ".Trash-UID". Status Moved
// here only means that *out has been filled in; nothing has been moved yet.
TrashMoveResult chooseDestination(const QByteArray &path, dev_t device,
                                  const TrashLocations &locations, Destination *out)
{
    const QByteArray home = QFile::encodeName(QDir::cleanPath(locations.homeTrash));
    struct stat homeSt;
    const bool homeExists = makePrivatePath(home) && ::lstat(home.constData(), &homeSt) == 0;
    // A rename cannot cross file systems, so the home trash serves only items on its own device.
    if (homeExists && S_ISDIR(homeSt.st_mode) && homeSt.st_dev == device) {
        *out = {{TrashDirectory::Kind::Home, QFile::decodeName(home), QString()}, path};
        return {TrashMoveResult::Status::Moved, {}, {}, {}};
    }
    if (homeExists && S_ISLNK(homeSt.st_mode) && homeSt.st_dev == device)
        return failure(TrashMoveResult::Status::Failed,
                       QFile::decodeName(home) + QLatin1String(": a symbolic link, not used"));

    // The longest top directory that contains the path and lies on its device wins: with "/" and
    // "/media/usb" both on offer, "/media/usb/a" goes with the latter if the devices match.
    QByteArray top;
    for (const QString &candidate : locations.topDirs()) {
        const QByteArray dir = QFile::encodeName(QDir::cleanPath(candidate));
        struct stat st;
        // "/" needs its own test because dir + '/' would be "//". For the others the added slash
        // keeps "/media/usb2/a" from matching "/media/usb".
        const bool contains = dir == "/" || path.startsWith(dir + '/');
        if (contains && dir.size() > top.size() && ::stat(dir.constData(), &st) == 0
            && st.st_dev == device) {
            top = dir;
        }
    }
    if (top.isEmpty())
        return failure(TrashMoveResult::Status::NoTrashForVolume,
                       QFile::decodeName(path) + QLatin1String(": on no volume with a trash"));
    // Empty for the root, so that base + "/.Trash" does not start with two slashes and the cut
    // below fits both cases: "/media/usb/docs/a.txt" under "/media/usb" drops 10 + 1 bytes and
    // leaves "docs/a.txt".
    const QByteArray base = top == "/" ? QByteArray() : top;
    const QByteArray uid = QByteArray::number(::getuid());
    const QByteArray relative = path.mid(base.size() + 1);

    const QByteArray shared = base + "/.Trash";
    struct stat sharedSt;
    // A shared trash counts only as a real directory with the sticky bit, which keeps users from
    // renaming or deleting each other's entries in it. Otherwise the user's own directory is tried
    // below.
    if (::lstat(shared.constData(), &sharedSt) == 0 && S_ISDIR(sharedSt.st_mode)
        && (sharedSt.st_mode & S_ISVTX)) {
        const QByteArray mine = shared + '/' + uid;
        // After EEXIST the directory may have been made by anyone, hence the check of type and
        // owner before it is used.
        if ((::mkdir(mine.constData(), kPrivateDirectory) == 0 || errno == EEXIST)
            && isOwnRealDirectory(mine)) {
            *out = {{TrashDirectory::Kind::VolumeShared, QFile::decodeName(mine),
                     QFile::decodeName(top)},
                    relative};
            return {TrashMoveResult::Status::Moved, {}, {}, {}};
        }
    }
    const QByteArray own = base + "/.Trash-" + uid;
    if ((::mkdir(own.constData(), kPrivateDirectory) != 0 && errno != EEXIST)
        || !isOwnRealDirectory(own)) {
        return failure(TrashMoveResult::Status::NoTrashForVolume,
                       trash_fs::errorText(own, errno ? errno : ENOTDIR));
    }
    *out = {{TrashDirectory::Kind::VolumeOwn, QFile::decodeName(own), QFile::decodeName(top)},
            relative};
    return {TrashMoveResult::Status::Moved, {}, {}, {}};
}

// An invalid descriptor means failure, with errno left for the caller's message. An existing
// directory is opened as it is, its mode unchanged.
UniqueFd openOrMakeDirectoryAt(int parent, const char *name)
{
    if (::mkdirat(parent, name, kPrivateDirectory) != 0 && errno != EEXIST)
        return UniqueFd();
    return trash_fs::openDirectoryAt(parent, name);
}

// True for the directory itself too, so a trash cannot be moved into a trash. The slash keeps
// "/a/Trash2" from counting as inside "/a/Trash".
bool isInside(const QByteArray &path, const QString &directory)
{
    const QByteArray dir = QFile::encodeName(directory);
    return path == dir || path.startsWith(dir + '/');
}

// Removes `name` below `parent` and everything under it without following links or
// leaving `mountId`'s file system. Errors are appended; true when it is gone.
class TreeRemover
{
public:
    TreeRemover(QStringList *errors) : m_errors(errors) {}

    // Must run before the first remove, which compares each directory with the device and mount id
    // recorded here.
    void setFileSystem(int filesFd)
    {
        // The empty name with AT_EMPTY_PATH asks about the descriptor itself.
        m_haveMountId = mountIdAt(filesFd, "", AT_EMPTY_PATH, &m_mountId);
        struct stat st;
        if (::fstat(filesFd, &st) == 0)
            m_device = st.st_dev;
    }

    bool remove(int parent, const QByteArray &name, const QByteArray &shownPath, int depth)
    {
        struct stat st;
        // An entry that has vanished meanwhile counts as removed, here and in the later ENOENT
        // tests. fail appends the message and returns false, so it can end these conditions.
        if (::fstatat(parent, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            return errno == ENOENT || fail(shownPath, errno);
        // The lookup does not follow links, so a link lands here and is unlinked itself; its
        // target stays.
        if (!S_ISDIR(st.st_mode)) {
            return ::unlinkat(parent, name.constData(), 0) == 0 || errno == ENOENT
                || fail(shownPath, errno);
        }
        // Tested before anything below is touched, as going in would delete the contents of
        // whatever is mounted there.
        if (st.st_dev != m_device || isOtherMount(parent, name)) {
            m_errors->append(QFile::decodeName(shownPath)
                             + QLatin1String(": another file system is mounted here, left alone"));
            return false;
        }
        // Entries directly in "files" have depth 1. The limit bounds the recursion, which also
        // holds one open descriptor for each level.
        if (depth > kMaxDepth) {
            m_errors->append(QFile::decodeName(shownPath)
                             + QLatin1String(": too deep, left alone"));
            return false;
        }
        // A directory can only be removed once it is empty. If something stayed behind, its own
        // message is already in the list and no second one is added for the parent.
        if (!emptyDirectory(parent, name, st, shownPath, depth))
            return false;
        return ::unlinkat(parent, name.constData(), AT_REMOVEDIR) == 0 || errno == ENOENT
            || fail(shownPath, errno);
    }

private:
    // False when the build or the running kernel gives no mount id; *id is then untouched and only
    // the device numbers are compared.
    static bool mountIdAt(int dir, const char *name, int flags, quint64 *id)
    {
#ifdef STATX_MNT_ID
        struct statx sx;
        if (::statx(dir, name, flags | AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &sx) == 0
            && (sx.stx_mask & STATX_MNT_ID)) {
            *id = sx.stx_mnt_id;
            return true;
        }
#else
        Q_UNUSED(dir);
        Q_UNUSED(name);
        Q_UNUSED(flags);
        Q_UNUSED(id);
#endif
        return false;
    }

    // A bind mount of the same file system shares its device number; the mount id tells.
    bool isOtherMount(int parent, const QByteArray &name) const
    {
        quint64 id = 0;
        return m_haveMountId && mountIdAt(parent, name.constData(), 0, &id) && id != m_mountId;
    }

    bool emptyDirectory(int parent, const QByteArray &name, const struct stat &seen,
                        const QByteArray &shownPath, int depth)
    {
        UniqueFd fd = trash_fs::openDirectoryAt(parent, name.constData());
        // The owner may have taken away their own read permission. With mode 0300 the open fails
        // with EACCES; adding S_IRWXU makes it 0700 and the open is tried once more.
        if (!fd.isValid() && errno == EACCES && seen.st_uid == ::getuid()
            && ::fchmodat(parent, name.constData(), (seen.st_mode & 07777) | S_IRWXU,
                          AT_SYMLINK_NOFOLLOW)
                == 0) {
            fd = trash_fs::openDirectoryAt(parent, name.constData());
        }
        if (!fd.isValid())
            return errno == ENOENT || fail(shownPath, errno);
        struct stat st;
        // The name may have been given to another directory between the fstatat and the open.
        // Device and inode must match what was examined, or the mount checks would have been made
        // on something else.
        if (::fstat(fd.get(), &st) != 0 || st.st_ino != seen.st_ino || st.st_dev != seen.st_dev)
            return fail(shownPath, EAGAIN);
        // Deleting children needs write and search permission on the directory: 0555 becomes 0755.
        // A failure is not reported here, since the removals that then fail report themselves.
        if ((st.st_mode & S_IRWXU) != S_IRWXU && st.st_uid == ::getuid())
            ::fchmod(fd.get(), (st.st_mode & 07777) | S_IRWXU);

        // Names are collected before anything is deleted, so the directory does not change while
        // it is read and the stream is closed before the recursion starts.
        std::vector<QByteArray> children;
        // closedir also closes the stream's descriptor, so it gets a duplicate; fd is still needed
        // to reach the children.
        DIR *dir = ::fdopendir(::dup(fd.get()));
        if (!dir)
            return fail(shownPath, errno);
        for (;;) {
            // readdir returns null both at the end and on an error; only an errno cleared before
            // the call tells them apart.
            errno = 0;
            const dirent *child = ::readdir(dir);
            if (!child)
                break;
            const QByteArray childName(child->d_name);
            if (childName != "." && childName != "..")
                children.push_back(childName);
        }
        // Saved first because closedir may overwrite it.
        const int readError = errno;
        ::closedir(dir);
        if (readError != 0)
            return fail(shownPath, readError);
        // remove stands left of the && below so that it runs for each child even after one has
        // failed; the other way round, the first failure would skip the remaining siblings.
        bool all = true;
        for (const QByteArray &child : children)
            all = remove(fd.get(), child, shownPath + '/' + child, depth + 1) && all;
        return all;
    }

    bool fail(const QByteArray &path, int error)
    {
        m_errors->append(trash_fs::errorText(path, error));
        return false;
    }

    // Not owned; the list must outlive the remover.
    QStringList *m_errors;
    dev_t m_device = 0;
    quint64 m_mountId = 0;
    bool m_haveMountId = false;
};

// Returns an empty list if the stream cannot be opened. The duplicate shares its read position
// with dirFd, so a second call on the same descriptor would begin where the first one stopped.
std::vector<QByteArray> listNames(int dirFd)
{
    std::vector<QByteArray> names;
    DIR *dir = ::fdopendir(::dup(dirFd));
    if (!dir)
        return names;
    while (const dirent *child = ::readdir(dir)) {
        const QByteArray name(child->d_name);
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

// Writes `content` as directorysizes through a temporary file renamed over it.
bool replaceDirectorySizes(int trashFd, const QByteArray &content)
{
    for (int n = 0; n < kMaxNameTries; ++n) {
        // The process id keeps processes apart, and n steps past files left by an earlier process
        // with the same id.
        const QByteArray temporary = "directorysizes." + QByteArray::number(::getpid()) + '.'
            + QByteArray::number(n);
        UniqueFd fd(::openat(trashFd, temporary.constData(),
                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!fd.isValid() && errno == EEXIST)
            continue;
        if (!fd.isValid())
            return false;
        // The data is synced before the rename, so that a crash does not leave the new name on a
        // file whose contents never reached the disk. The rename swaps old for new in one step,
        // and readers see one or the other whole.
        const bool written = writeAll(fd.get(), content) && ::fsync(fd.get()) == 0;
        fd.reset();
        if (written && ::renameat(trashFd, temporary.constData(), trashFd, "directorysizes") == 0)
            return true;
        ::unlinkat(trashFd, temporary.constData(), 0);
        return false;
    }
    return false;
}

// Keeps the lines whose entry still exists in "files", so it has to run after the removals.
void dropDirectorySizesOfRemoved(int trashFd, int filesFd, const QByteArray &trashPath,
                                 QStringList *errors)
{
    QByteArray content;
    if (!trash_fs::readSmallFileAt(trashFd, "directorysizes", kDirectorySizesLimit, &content))
        return;
    const DirectorySizes sizes = parseDirectorySizes(content);
    QList<DirectorySize> kept;
    for (const DirectorySize &line : sizes.lines) {
        struct stat st;
        if (::fstatat(filesFd, line.name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
            kept.append(line);
    }
    // Nothing to drop means no rewrite. Skipped lines force one even when all entries remain,
    // because the new file is written from the parsed lines alone.
    if (kept.size() == sizes.lines.size() && sizes.skippedLines == 0)
        return;
    if (!replaceDirectorySizes(trashFd, formatDirectorySizes(kept)))
        errors->append(trash_fs::errorText(trashPath + "/directorysizes", errno));
}

} // namespace

TrashMoveResult moveToTrash(const QString &path, const TrashLocations &locations)
{
    // Names whose bytes do not survive the conversion to QString and back have to go to
    // moveNativePathToTrash directly.
    return moveNativePathToTrash(QFile::encodeName(path), locations);
}

TrashMoveResult moveNativePathToTrash(const QByteArray &path, const TrashLocations &locations)
{
    // The system calls stop at a zero byte, so a path containing one would name a different file
    // from the one given.
    if (path.isEmpty() || path.contains('\0'))
        return failure(TrashMoveResult::Status::NotFound, QLatin1String("no path given"));
    const QByteArray absolute = absoluteCleanPath(path);
    struct stat st;
    // lstat, so that a link is trashed as a link, even a dangling one, and st_dev is the device
    // the link lies on.
    if (absolute == "/" || ::lstat(absolute.constData(), &st) != 0)
        return failure(TrashMoveResult::Status::NotFound, trash_fs::errorText(absolute, ENOENT));
    for (const TrashDirectory &trash : findTrashDirectories(locations)) {
        if (isInside(absolute, trash.path))
            return failure(TrashMoveResult::Status::InsideTrash,
                           QFile::decodeName(absolute) + QLatin1String(": already in the trash"));
    }

    Destination destination;
    TrashMoveResult chosen = chooseDestination(absolute, st.st_dev, locations, &destination);
    if (!chosen.isMoved())
        return chosen;
    const QByteArray trashPath = QFile::encodeName(destination.directory.path);
    const UniqueFd trashFd = trash_fs::openDirectory(destination.directory.path);
    // Each directory is opened only if the one before it was, so the one check of infoFd below
    // covers all three.
    const UniqueFd filesFd = trashFd.isValid() ? openOrMakeDirectoryAt(trashFd.get(), "files")
                                               : UniqueFd();
    const UniqueFd infoFd = filesFd.isValid() ? openOrMakeDirectoryAt(trashFd.get(), "info")
                                              : UniqueFd();
    if (!infoFd.isValid())
        return failure(destination.directory.kind == TrashDirectory::Kind::Home
                           ? TrashMoveResult::Status::Failed
                           : TrashMoveResult::Status::NoTrashForVolume,
                       trash_fs::errorText(trashPath, errno));

    const QByteArray base = absolute.mid(absolute.lastIndexOf('/') + 1);
    // Built once, outside the loop: the recorded path and time do not depend on which name is
    // found free.
    const QByteArray info = formatTrashInfo(destination.recordedPath, QDateTime::currentDateTime());
    for (int n = 1; n <= kMaxNameTries; ++n) {
        const QByteArray name = candidateName(base, n);
        const QByteArray infoName = name + kInfoSuffix;
        // O_EXCL makes creating the info file the claim on the name: of two processes trashing
        // "a.txt" at once, one gets it and the other sees EEXIST and goes on to "a.2.txt".
        UniqueFd infoFile(::openat(infoFd.get(), infoName.constData(),
                                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!infoFile.isValid() && errno == EEXIST)
            continue;
        if (!infoFile.isValid())
            return failure(TrashMoveResult::Status::Failed,
                           trash_fs::errorText(trashPath + "/info/" + infoName, errno));
        const bool written = writeAll(infoFile.get(), info);
        // Kept because closing the file and unlinking it may change errno before the message is
        // built.
        const int writeError = errno;
        infoFile.reset();
        if (!written) {
            ::unlinkat(infoFd.get(), infoName.constData(), 0);
            return failure(TrashMoveResult::Status::Failed,
                           trash_fs::errorText(trashPath + "/info/" + infoName, writeError));
        }
        if (renameWithoutReplacing(absolute.constData(), filesFd.get(), name.constData())) {
            TrashMoveResult moved;
            moved.status = TrashMoveResult::Status::Moved;
            moved.directory = destination.directory;
            moved.name = name;
            return moved;
        }
        const int renameError = errno;
        ::unlinkat(infoFd.get(), infoName.constData(), 0);
        // Something in "files" holds this name without an info file. The claim has just been
        // withdrawn, so the next name is tried; ENOTEMPTY can come from the plain renameat when a
        // filled directory is in the way. Other errors would recur under a new name and end the
        // move.
        if (renameError != EEXIST && renameError != ENOTEMPTY)
            return failure(TrashMoveResult::Status::Failed,
                           trash_fs::errorText(absolute, renameError));
    }
    return failure(TrashMoveResult::Status::Failed,
                   QFile::decodeName(absolute) + QLatin1String(": no free name in the trash"));
}

TrashEmptyResult emptyTrashDirectory(const TrashDirectory &directory)
{
    TrashEmptyResult result;
    const QByteArray trashPath = QFile::encodeName(directory.path);
    const UniqueFd trashFd = trash_fs::openDirectory(directory.path);
    if (!trashFd.isValid()) {
        // A trash that does not exist is already empty and gives a result without errors.
        if (errno != ENOENT)
            result.errors.append(trash_fs::errorText(trashPath, errno));
        return result;
    }
    const UniqueFd filesFd = trash_fs::openDirectoryAt(trashFd.get(), "files");
    const UniqueFd infoFd = trash_fs::openDirectoryAt(trashFd.get(), "info");
    for (const auto &[fd, sub] :
         {std::pair{filesFd.get(), "/files"}, std::pair{infoFd.get(), "/info"}}) {
        struct stat st;
        // A missing "files" or "info" is acceptable, but one that exists and could not be opened
        // stops the emptying before anything is deleted. sub + 1 skips the slash: "/files" becomes
        // "files".
        if (fd < 0 && ::fstatat(trashFd.get(), sub + 1, &st, AT_SYMLINK_NOFOLLOW) == 0) {
            result.errors.append(
                QFile::decodeName(trashPath + sub)
                + QLatin1String(": not a real directory, the trash is not emptied"));
            return result;
        }
    }

    if (filesFd.isValid()) {
        TreeRemover remover(&result.errors);
        remover.setFileSystem(filesFd.get());
        for (const QByteArray &name : listNames(filesFd.get())) {
            // An entry that could not be removed completely keeps its info file, so its original
            // path stays on record.
            if (!remover.remove(filesFd.get(), name, trashPath + "/files/" + name, 1))
                continue;
            ++result.removedEntries;
            if (infoFd.isValid())
                ::unlinkat(infoFd.get(), (name + kInfoSuffix).constData(), 0);
        }
    }
    if (infoFd.isValid()) {
        for (const QByteArray &infoName : listNames(infoFd.get())) {
            // Names without the suffix are not info files and are left alone. "a.txt.trashinfo" is
            // looked up as "a.txt" in "files".
            if (!infoName.endsWith(kInfoSuffix))
                continue;
            const QByteArray name = infoName.chopped(kInfoSuffix.size());
            struct stat st;
            // An info file whose entry is still there is kept. With no "files" directory there are
            // no entries, so each info file counts as an orphan.
            if (filesFd.isValid()
                && ::fstatat(filesFd.get(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
                continue;
            if (::unlinkat(infoFd.get(), infoName.constData(), 0) == 0)
                ++result.removedOrphans;
            else if (errno != ENOENT)
                result.errors.append(trash_fs::errorText(trashPath + "/info/" + infoName, errno));
        }
    }
    if (filesFd.isValid())
        dropDirectorySizesOfRemoved(trashFd.get(), filesFd.get(), trashPath, &result.errors);
    return result;
}

TrashEmptyResult emptyTrash(const TrashLocations &locations)
{
    TrashEmptyResult total;
    // A trash that fails adds its errors to the total and does not keep the others from being
    // emptied.
    for (const TrashDirectory &directory : findTrashDirectories(locations)) {
        total += emptyTrashDirectory(directory);
    }
    return total;
}

} // namespace dregwell
