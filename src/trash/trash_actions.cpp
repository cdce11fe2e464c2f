// SPDX-License-Identifier: GPL-3.0-or-later
#include "trash_actions.h"

#include "trash_directories_p.h"
#include "trash_fs_p.h"
#include "trash_info.h"
#include "trash_logging_p.h"
#include "trash_usage.h"

#include <QDateTime>
#include <QDir>
#include <QSet>

#include <climits>
#include <dirent.h>
#include <linux/fs.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <vector>

namespace dregwell {

using trash_fs::UniqueFd;

namespace {

// Moves single items into a trash directory and empties trash directories, working through open
// directory descriptors and plain system calls. A move cleans and locates the path, refuses items
// already in a trash or on a read-only mount, picks a trash on the item's own device, reserves a
// name by creating its info file, and only then renames the item into files/. Emptying runs the
// other way round: an entry goes first and its info file after it, then leftover info files and
// stale directorysizes lines are dropped. A failed move is reported by status and text, while
// emptying collects error texts and carries on where it can.
constexpr int kMaxNameTries = 10000;
// Counted in bytes, not characters. The suffix takes 10 of them, so an entry in files/ may use at
// most 245.
constexpr int kNameMax = 255;
constexpr mode_t kPrivateDirectory = S_IRWXU;
// 16 << 20 is 16,777,216 bytes, the most that is read of a directorysizes file.
constexpr qint64 kDirectorySizesLimit = 16 << 20;
const QByteArray kInfoSuffix = QByteArrayLiteral(".trashinfo");

std::atomic<bool> g_loggedSharedTrashUnusable{false};
std::atomic<bool> g_loggedNoRenameNoReplace{false};

// The directory and name of the result keep their defaults, so only status and error carry
// meaning.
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
        // When the working directory cannot be read the path is taken from the root.
        full = (::getcwd(cwd, sizeof cwd) ? QByteArray(cwd) : QByteArray("/")) + '/' + full;
    }
    QList<QByteArray> parts;
    for (const QByteArray &part : full.split('/')) {
        if (part.isEmpty() || part == ".")
            continue;
        // At the root there is nothing left to take off, so "/../a" becomes "/a". For example
        // "/a//b/./../c" gives the parts a and b, drops b at "..", and ends as "/a/c".
        if (part == "..") {
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts.append(part);
    }
    return '/' + parts.join('/');
}

// `path` with every symbolic link resolved, or as it is when that fails.
QByteArray resolvedPath(const QByteArray &path)
{
    char resolved[PATH_MAX];
    return ::realpath(path.constData(), resolved) ? QByteArray(resolved) : path;
}

// The absolute `path` with the links of its parent directory resolved, the item itself (a
// link perhaps) left as it is: where the item lies, whatever way the path took.
QByteArray locatedPath(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    // Resolving only the parent keeps a link itself as the thing to be trashed. With /home/u/docs
    // linking to /data/docs, "/home/u/docs/x" becomes "/data/docs/x" even if x is a link.
    const QByteArray parent = resolvedPath(slash > 0 ? path.left(slash) : QByteArray("/"));
    // A root parent is turned into an empty string, otherwise "/x" would come out as "//x" and
    // fail the prefix comparisons made later.
    return (parent == "/" ? QByteArray() : parent) + path.mid(slash);
}

bool isOwnRealDirectory(const QByteArray &path)
{
    struct stat st;
    // lstat looks at the entry itself, so a link to a directory is refused even when the user owns
    // both.
    return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid();
}

// Makes `path` and its missing parents, each private to the user.
bool makePrivatePath(const QByteArray &path)
{
    struct stat st;
    if (::lstat(path.constData(), &st) == 0)
        return S_ISDIR(st.st_mode);
    // The recursion works from the top down: the parent has to exist before mkdir can make this
    // level. A slash at position 0 means the parent is the root, which ends it.
    const qsizetype slash = path.lastIndexOf('/');
    if (slash > 0 && !makePrivatePath(path.left(slash)))
        return false;
    // EEXIST is accepted because another process may have made the directory since the lstat
    // above. What is there may then be something else than a directory, so the caller looks at the
    // type again.
    return ::mkdir(path.constData(), kPrivateDirectory) == 0 || errno == EEXIST;
}

// "stem.N.ext" for the n-th try (n > 1), cut so that NAME.trashinfo fits a file name.
QByteArray candidateName(const QByteArray &base, int n)
{
    // A dot at position 0 starts a hidden name rather than an extension: the second try for
    // ".bashrc" is ".bashrc.2", while "archive.tar.gz" becomes "archive.tar.2.gz".
    const qsizetype dot = base.lastIndexOf('.');
    QByteArray stem = dot > 0 ? base.left(dot) : base;
    const QByteArray ext = dot > 0 ? base.mid(dot) : QByteArray();
    const QByteArray counter = n > 1 ? '.' + QByteArray::number(n) : QByteArray();
    // For a 250-byte name ending in ".txt", the first try has room for 255 - 10 - 0 - 4 = 241
    // bytes of stem, which gives 245 bytes with the extension. The second try loses two more bytes
    // to ".2".
    const qsizetype room = kNameMax - kInfoSuffix.size() - counter.size() - ext.size();
    // The extension alone uses up the space, so it is no longer kept whole: the full name is cut
    // and the counter goes at its end, which keeps the tries different from one another.
    if (room < 1) {
        stem = base;
        stem.truncate(kNameMax - kInfoSuffix.size() - counter.size());
        return stem + counter;
    }
    stem.truncate(room);
    return stem + counter + ext;
}

// write may take only part of the data or be interrupted by a signal, so it is repeated from the
// first byte not yet written. On false, part of the data may already be in the file.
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

// On false, errno tells the caller why; EEXIST means that the name is taken and another one is
// worth trying.
bool renameWithoutReplacing(const char *from, int toDir, const char *to)
{
    if (::renameat2(AT_FDCWD, from, toDir, to, RENAME_NOREPLACE) == 0)
        return true;
    // Only these two errors can mean that the flag is not supported. Others, such as EEXIST or
    // EXDEV, are final answers about this rename.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // File systems without the flag: look first, accepting the tiny race.
    if (trash_log::firstTime(g_loggedNoRenameNoReplace))
        qCInfo(lcTrash,
               "a file system without RENAME_NOREPLACE: looking before renaming "
               "into the trash");
    struct stat st;
    if (::fstatat(toDir, to, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        // Set by hand so that the caller sees the same error as from a rename with the flag, and
        // goes on to the next name.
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
    // Absolute for the home trash, relative to the volume's top directory for the other two kinds.
    QByteArray recordedPath;
};

// Status Moved means here only that a destination was found and *out filled; nothing has been
// moved yet. On any other status *out is left as it was. Directories made along the way stay even
// when a later step fails.
TrashMoveResult chooseDestination(const QByteArray &path, dev_t device,
                                  const TrashLocations &locations, Destination *out)
{
    const QByteArray home = QFile::encodeName(QDir::cleanPath(locations.homeTrash));
    struct stat homeSt;
    const bool homeExists = makePrivatePath(home) && ::lstat(home.constData(), &homeSt) == 0;
    // The device has to match because the item is moved by rename, which cannot cross file
    // systems.
    if (homeExists && S_ISDIR(homeSt.st_mode) && homeSt.st_dev == device) {
        *out = {{TrashDirectory::Kind::Home, QFile::decodeName(home), QString()}, path};
        return {TrashMoveResult::Status::Moved, {}, {}, {}};
    }
    if (homeExists && S_ISLNK(homeSt.st_mode) && homeSt.st_dev == device)
        return failure(TrashMoveResult::Status::Failed,
                       QFile::decodeName(home) + QLatin1String(": a symbolic link, not used"));

    // The deepest top directory on the item's device that holds its located path; both
    // compared with their links resolved.
    QByteArray top;
    QByteArray resolvedTop;
    for (const QString &candidate : locations.topDirs()) {
        const QByteArray dir = QFile::encodeName(QDir::cleanPath(candidate));
        const QByteArray resolved = resolvedPath(dir);
        struct stat st;
        // The added slash keeps /mnt/usb from claiming /mnt/usb2/x. The root needs its own case,
        // since "/" plus a slash would match nothing.
        const bool contains = resolved == "/" || path.startsWith(resolved + '/');
        // Of the directories that hold the path, the one with the longest resolved name is the
        // deepest: for /mnt/usb/a/b.txt, /mnt/usb wins over /. The device is compared too, because
        // a listed directory can hold the path while the item lies on another file system mounted
        // further down.
        if (contains && (top.isEmpty() || resolved.size() > resolvedTop.size())
            && ::stat(dir.constData(), &st) == 0 && st.st_dev == device) {
            top = dir;
            resolvedTop = resolved;
        }
    }
    if (top.isEmpty())
        return failure(TrashMoveResult::Status::NoTrashForVolume,
                       QFile::decodeName(path) + QLatin1String(": on no volume with a trash"));
    // Empty for the root, so that the names built below start with a single slash.
    const QByteArray base = top == "/" ? QByteArray() : top;
    const QByteArray uid = QByteArray::number(::getuid());
    // Cuts the top directory and the slash after it. With /mnt/usb (8 bytes) and /mnt/usb/a/b.txt,
    // mid(9) leaves "a/b.txt"; for the root only the leading slash goes.
    const QByteArray relative = path.mid(resolvedTop == "/" ? 1 : resolvedTop.size() + 1);

    const QByteArray shared = base + "/.Trash";
    struct stat sharedSt;
    // The shared directory counts only when it is a real directory with the sticky bit, which
    // stops users from removing or renaming each other's entries in it. Otherwise the user's own
    // directory below is taken.
    if (::lstat(shared.constData(), &sharedSt) == 0 && S_ISDIR(sharedSt.st_mode)
        && (sharedSt.st_mode & S_ISVTX)) {
        const QByteArray mine = shared + '/' + uid;
        // mkdir also reports EEXIST for a link, a file or another user's directory, hence the
        // second look at what is really there.
        if ((::mkdir(mine.constData(), kPrivateDirectory) == 0 || errno == EEXIST)
            && isOwnRealDirectory(mine)) {
            *out = {{TrashDirectory::Kind::VolumeShared, QFile::decodeName(mine),
                     QFile::decodeName(top)},
                    relative};
            return {TrashMoveResult::Status::Moved, {}, {}, {}};
        }
        if (trash_log::firstTime(g_loggedSharedTrashUnusable))
            qCInfo(lcTrash, "%s cannot be used or made: trashing into %s/.Trash-%s instead",
                   mine.constData(), base.constData(), uid.constData());
    }
    const QByteArray own = base + "/.Trash-" + uid;
    if (::mkdir(own.constData(), kPrivateDirectory) != 0 && errno != EEXIST)
        return failure(TrashMoveResult::Status::NoTrashForVolume, trash_fs::errorText(own, errno));
    struct stat ownSt;
    QString why;
    // An existing directory was accepted by the mkdir above whatever its owner or mode, so it has
    // to pass this check before anything is moved into it.
    if (trash_check::checkOwnDirectory(QFile::decodeName(own), true, &ownSt, &why)
        != trash_check::Check::Usable) {
        return failure(TrashMoveResult::Status::NoTrashForVolume,
                       why.isEmpty() ? trash_fs::errorText(own, ENOENT) : why);
    }
    *out = {{TrashDirectory::Kind::VolumeOwn, QFile::decodeName(own), QFile::decodeName(top)},
            relative};
    return {TrashMoveResult::Status::Moved, {}, {}, {}};
}

// An existing entry is not an error here; whether it can be opened as a directory decides. An
// invalid descriptor is returned on failure, with the reason in errno.
UniqueFd openOrMakeDirectoryAt(int parent, const char *name)
{
    if (::mkdirat(parent, name, kPrivateDirectory) != 0 && errno != EEXIST)
        return UniqueFd();
    return trash_fs::openDirectoryAt(parent, name);
}

bool isInside(const QByteArray &path, const QByteArray &directory)
{
    return path == directory || path.startsWith(directory + '/');
}

// Whether the directory that holds the item at the absolute `path` is on a read-only mount.
bool isInReadOnlyDirectory(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    struct statvfs volume;
    // When statvfs fails the answer is false, and the move goes on to meet whatever error the
    // later calls give.
    return ::statvfs(slash > 0 ? path.left(slash).constData() : "/", &volume) == 0
        && (volume.f_flag & ST_RDONLY);
}

// Removes entries of files/ and everything under them without following links or leaving
// files/'s file system, level by level without recursion, so that any depth is removed.
// Errors are appended.
class TreeRemover
{
public:
    TreeRemover(int filesFd, QStringList *errors) : m_filesFd(filesFd), m_errors(errors)
    {
        // When the mount id of files/ cannot be read, isOtherMount answers false throughout and
        // only device numbers are compared.
        m_haveMountId = trash_fs::mountIdAt(filesFd, "", AT_EMPTY_PATH, &m_mountId);
        struct stat st;
        if (::fstat(filesFd, &st) == 0)
            m_device = st.st_dev;
    }

    // True when the entry `name` (shown in errors as `shownPath`) is gone.
    bool remove(const QByteArray &name, const QByteArray &shownPath)
    {
        // m_path follows the walk, growing by one name on the way down and cut back by stored
        // lengths on the way up, so that errors name the right entry.
        m_path = shownPath;
        trash_fs::DirectoryStack stack(m_filesFd);
        // Levels and the descriptor stack move together: each entered directory adds one to both,
        // and each finished one takes one off both. For a directory d holding a file f, d is
        // entered, f is unlinked, then both are popped and d is removed from its parent.
        std::vector<Level> levels;
        const Step first = step(stack, levels, name);
        if (first != Step::Entered)
            return first == Step::Gone;
        for (;;) {
            // An index and not a reference, because step may push onto levels and move its
            // elements in memory.
            const size_t deepest = levels.size() - 1;
            if (!levels[deepest].children.empty()) {
                const QByteArray child = std::move(levels[deepest].children.back());
                levels[deepest].children.pop_back();
                m_path.truncate(levels[deepest].pathLength);
                m_path += '/' + child;
                // Only Kept is recorded at once. A child that was entered is the new deepest
                // level, and its outcome reaches this one when it is finished.
                if (step(stack, levels, child) == Step::Kept)
                    levels[deepest].complete = false;
                continue;
            }
            const Level done = std::move(levels.back());
            levels.pop_back();
            m_path.truncate(done.pathLength);
            if (!stack.pop()) {
                fail(m_path.left(levels.back().pathLength), errno);
                return false;
            }
            // The stack's top is now the parent, so the name resolves there. A directory with
            // something left in it is not tried, which avoids a second error on top of the one
            // already noted. ENOENT counts as gone, and fail returns false, so a real error makes
            // gone false.
            const bool gone = done.complete
                && (::unlinkat(stack.top(), done.name.constData(), AT_REMOVEDIR) == 0
                    || errno == ENOENT || fail(m_path, errno));
            if (levels.empty())
                return gone;
            // One entry left behind keeps all its ancestors up to files/, while their other
            // children are still removed.
            levels.back().complete = levels.back().complete && gone;
        }
    }

private:
    // A directory entered: the names below it still to remove.
    struct Level
    {
        QByteArray name; // in its parent
        std::vector<QByteArray> children;
        // Length of m_path when the directory was entered, which is its own path without any
        // child.
        qsizetype pathLength = 0;
        bool complete = true; // everything below it removed so far
    };
    // Gone also covers an entry that had already vanished; Kept means that an error was appended;
    // Entered means that a level was pushed and its removal is still to come.
    enum class Step { Gone, Kept, Entered };

    // Removes `name` below the stack's top (m_path names it) when it is not a directory;
    // enters it, with its list of children, when it is one.
    Step step(trash_fs::DirectoryStack &stack, std::vector<Level> &levels, const QByteArray &name)
    {
        const int parent = stack.top();
        struct stat st;
        // The entry itself is examined, so a link to a directory is unlinked below like a file and
        // its target stays untouched.
        if (::fstatat(parent, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            return errno == ENOENT ? Step::Gone : keep(errno);
        if (!S_ISDIR(st.st_mode)) {
            return ::unlinkat(parent, name.constData(), 0) == 0 || errno == ENOENT ? Step::Gone
                                                                                   : keep(errno);
        }
        // Before anything is made writable: nothing of another file system is touched.
        if (st.st_dev != m_device || isOtherMount(parent, name))
            return leftAlone("another file system is mounted here");
        UniqueFd fd = trash_fs::openDirectoryAt(parent, name.constData());
        // The user's own directory may lack the permission to be read. Owner rights are added and
        // the open tried once more: mode 0055 becomes 0755.
        if (!fd.isValid() && errno == EACCES && st.st_uid == ::getuid()
            && ::fchmodat(parent, name.constData(), (st.st_mode & 07777) | S_IRWXU,
                          AT_SYMLINK_NOFOLLOW)
                == 0) {
            fd = trash_fs::openDirectoryAt(parent, name.constData());
        }
        if (!fd.isValid())
            return errno == ENOENT ? Step::Gone : keep(errno);
        struct stat opened;
        // Another directory may have taken the name between the look and the open. A different
        // inode or device means that the checks above were made on something else, so this one is
        // kept.
        if (::fstat(fd.get(), &opened) != 0 || opened.st_ino != st.st_ino
            || opened.st_dev != st.st_dev)
            return keep(EAGAIN);
        // The descriptor is handed over to the stack here; from now on it is reached through
        // stack.top().
        switch (stack.push(std::move(fd))) {
        case trash_fs::DirectoryStack::Entered::Yes:
            break;
        case trash_fs::DirectoryStack::Entered::OtherFileSystem:
            return leftAlone("another file system is mounted here");
        case trash_fs::DirectoryStack::Entered::Loop:
            return leftAlone("a directory mounted inside itself");
        case trash_fs::DirectoryStack::Entered::Failed:
            return keep(errno);
        }
        // Removing entries needs write and search permission on the directory, so 0555 becomes
        // 0755. The result is not checked: if the change fails, the unlinks below report their own
        // errors.
        if ((opened.st_mode & S_IRWXU) != S_IRWXU && opened.st_uid == ::getuid())
            ::fchmod(stack.top(), (opened.st_mode & 07777) | S_IRWXU);

        Level level{name, {}, m_path.size(), true};
        int readError = 0;
        if (DIR *dir = trash_fs::openListing(stack.top())) {
            for (;;) {
                // readdir returns null both at the end and on an error, and only errno tells them
                // apart, so it is cleared before each call.
                errno = 0;
                const dirent *child = ::readdir(dir);
                if (!child) {
                    readError = errno;
                    break;
                }
                const QByteArray childName(child->d_name);
                if (childName != "." && childName != "..")
                    level.children.push_back(childName);
            }
            ::closedir(dir);
        } else {
            readError = errno;
        }
        if (readError != 0) {
            // Nothing below a directory that cannot be listed completely is removed.
            fail(m_path, readError);
            // The level is still pushed, so that it is popped together with its descriptor; with
            // no children and complete false, the directory is then left in place.
            level.children.clear();
            level.complete = false;
        }
        levels.push_back(std::move(level));
        return Step::Entered;
    }

    // A bind mount of the same file system shares its device number; the mount id tells.
    bool isOtherMount(int parent, const QByteArray &name) const
    {
        quint64 id = 0;
        // When the entry's own id cannot be read it is not taken for another mount, and the device
        // comparison alone decides.
        return m_haveMountId && trash_fs::mountIdAt(parent, name.constData(), 0, &id)
            && id != m_mountId;
    }

    Step leftAlone(const char *why)
    {
        m_errors->append(QFile::decodeName(m_path) + QLatin1String(": ") + QLatin1String(why)
                         + QLatin1String(", left alone"));
        return Step::Kept;
    }

    Step keep(int error)
    {
        fail(m_path, error);
        return Step::Kept;
    }

    // Returns false so that it can end a chain of || conditions, noting the error and giving the
    // result in one expression.
    bool fail(const QByteArray &path, int error)
    {
        m_errors->append(trash_fs::errorText(path, error));
        return false;
    }

    // Borrowed from the caller, which must keep it open as long as the remover is in use.
    int m_filesFd;
    // The caller's list, shared by successive calls of remove.
    QStringList *m_errors;
    QByteArray m_path; // of what is being removed, for errors
    dev_t m_device = 0;
    quint64 m_mountId = 0;
    bool m_haveMountId = false;
};

// The names are collected before any is removed, because readdir need not give a full listing of a
// directory that changes while it is read. A directory that cannot be opened gives an empty list.
std::vector<QByteArray> listNames(int dirFd)
{
    std::vector<QByteArray> names;
    DIR *dir = trash_fs::openListing(dirFd);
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
        const QByteArray temporary = "directorysizes." + QByteArray::number(::getpid()) + '.'
            + QByteArray::number(n);
        // O_EXCL makes the file ours alone: a leftover with the same name gives EEXIST and the
        // next number is tried, as in directorysizes.4242.0 and then directorysizes.4242.1.
        UniqueFd fd(::openat(trashFd, temporary.constData(),
                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!fd.isValid() && errno == EEXIST)
            continue;
        if (!fd.isValid())
            return false;
        // The data is flushed to disk before the rename, so that the new name does not come to
        // stand for an incomplete file after a crash. Readers see either the old content or the
        // new.
        const bool written = writeAll(fd.get(), content) && ::fsync(fd.get()) == 0;
        fd.reset();
        if (written && ::renameat(trashFd, temporary.constData(), trashFd, "directorysizes") == 0)
            return true;
        ::unlinkat(trashFd, temporary.constData(), 0);
        return false;
    }
    return false;
}

// Meant to run after entries were removed: each line is kept only if its name is still found in
// files/. A file that is missing or could not be read is left as it is.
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
    // Skips the rewrite when nothing changed. Lines that could not be parsed are a reason to
    // rewrite too, since formatting the kept ones leaves them out.
    if (kept.size() == sizes.lines.size() && sizes.skippedLines == 0)
        return;
    if (!replaceDirectorySizes(trashFd, formatDirectorySizes(kept)))
        errors->append(trash_fs::errorText(trashPath + "/directorysizes", errno));
}

} // namespace

TrashMoveResult moveToTrash(const QString &path, const TrashLocations &locations)
{
    return moveNativePathToTrash(QFile::encodeName(path), locations);
}

TrashMoveResult moveNativePathToTrash(const QByteArray &path, const TrashLocations &locations)
{
    // A zero byte would end the path early in the system calls, which would then act on a
    // different, shorter path.
    if (path.isEmpty() || path.contains('\0'))
        return failure(TrashMoveResult::Status::NotFound, QLatin1String("no path given"));
    const QByteArray given = absoluteCleanPath(path);
    struct stat st;
    if (given == "/" || ::lstat(given.constData(), &st) != 0)
        return failure(TrashMoveResult::Status::NotFound, trash_fs::errorText(given, ENOENT));
    const QByteArray absolute = locatedPath(given);
    for (const TrashDirectory &trash : findTrashDirectories(locations)) {
        // Both sides have their links resolved, so an item reached through a link into the trash
        // is recognised. The trash directory itself counts as inside.
        if (isInside(absolute, resolvedPath(QFile::encodeName(trash.path))))
            return failure(TrashMoveResult::Status::InsideTrash,
                           QFile::decodeName(given) + QLatin1String(": already in the trash"));
    }
    // Has to come before chooseDestination, which may create directories for a move that could not
    // succeed.
    if (isInReadOnlyDirectory(absolute))
        return failure(TrashMoveResult::Status::NoTrashForVolume,
                       trash_fs::errorText(given, EROFS));

    Destination destination;
    // The device is that of the item itself, from lstat: for a link, where the link lies and not
    // where it points.
    TrashMoveResult chosen = chooseDestination(absolute, st.st_dev, locations, &destination);
    if (!chosen.isMoved())
        return chosen;
    const QByteArray trashPath = QFile::encodeName(destination.directory.path);
    // Each open is tried only when the one before it worked, so the single test of infoFd below
    // covers all three.
    const UniqueFd trashFd = trash_fs::openDirectory(destination.directory.path);
    const UniqueFd filesFd = trashFd.isValid() ? openOrMakeDirectoryAt(trashFd.get(), "files")
                                               : UniqueFd();
    const UniqueFd infoFd = filesFd.isValid() ? openOrMakeDirectoryAt(trashFd.get(), "info")
                                              : UniqueFd();
    if (!infoFd.isValid())
        return failure(destination.directory.kind == TrashDirectory::Kind::Home && errno != EROFS
                           ? TrashMoveResult::Status::Failed
                           : TrashMoveResult::Status::NoTrashForVolume,
                       trash_fs::errorText(trashPath, errno));

    const QByteArray base = absolute.mid(absolute.lastIndexOf('/') + 1);
    // Made once, so that every try records the same path and deletion time.
    const QByteArray info = formatTrashInfo(destination.recordedPath, QDateTime::currentDateTime());
    // Creating the info file with O_EXCL reserves the name, and the item follows only when that
    // worked. If info/notes.txt.trashinfo exists, the next try is notes.2.txt. In this order an
    // item does not reach files/ before its info file is written.
    for (int n = 1; n <= kMaxNameTries; ++n) {
        const QByteArray name = candidateName(base, n);
        const QByteArray infoName = name + kInfoSuffix;
        UniqueFd infoFile(::openat(infoFd.get(), infoName.constData(),
                                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!infoFile.isValid() && errno == EEXIST)
            continue;
        if (!infoFile.isValid())
            return failure(errno == EROFS ? TrashMoveResult::Status::NoTrashForVolume
                                          : TrashMoveResult::Status::Failed,
                           trash_fs::errorText(trashPath + "/info/" + infoName, errno));
        const bool written = writeAll(infoFile.get(), info);
        // Saved because closing and unlinking below may overwrite errno.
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
        // The name can be free in info/ yet taken in files/, by an entry without an info file. The
        // reservation has been withdrawn above, and the next number is tried. ENOTEMPTY can come
        // from the plain rename of a directory onto one that has content. Other errors would not
        // change with the name.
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
        // A trash that does not exist is simply empty, so this is no error.
        if (errno != ENOENT)
            result.errors.append(trash_fs::errorText(trashPath, errno));
        return result;
    }
    const UniqueFd filesFd = trash_fs::openDirectoryAt(trashFd.get(), "files");
    const UniqueFd infoFd = trash_fs::openDirectoryAt(trashFd.get(), "info");
    for (const auto &[fd, sub] :
         {std::pair{filesFd.get(), "/files"}, std::pair{infoFd.get(), "/info"}}) {
        struct stat st;
        // An entry that exists but could not be opened as a directory stops everything here. Going
        // on without a usable files/ would make every info file look like an orphan below and
        // delete it. A missing files/ or info/ passes; sub + 1 skips the slash.
        if (fd < 0 && ::fstatat(trashFd.get(), sub + 1, &st, AT_SYMLINK_NOFOLLOW) == 0) {
            result.errors.append(
                QFile::decodeName(trashPath + sub)
                + QLatin1String(": not a real directory, the trash is not emptied"));
            return result;
        }
    }

    if (filesFd.isValid()) {
        TreeRemover remover(filesFd.get(), &result.errors);
        for (const QByteArray &name : listNames(filesFd.get())) {
            // An entry that could not be removed completely keeps its info file, and with it the
            // record of where it came from.
            if (!remover.remove(name, trashPath + "/files/" + name))
                continue;
            ++result.removedEntries;
            if (infoFd.isValid())
                ::unlinkat(infoFd.get(), (name + kInfoSuffix).constData(), 0);
        }
    }
    if (infoFd.isValid()) {
        // Listed afresh after the entries are gone, so an info file whose unlink failed above is
        // met again here, and its error is reported this time.
        for (const QByteArray &infoName : listNames(infoFd.get())) {
            if (!infoName.endsWith(kInfoSuffix))
                continue;
            const QByteArray name = infoName.chopped(kInfoSuffix.size());
            struct stat st;
            // "notes.2.txt.trashinfo" belongs to "notes.2.txt"; as long as that is in files/, the
            // info file stays. Without a files/ directory each of them is an orphan.
            if (filesFd.isValid()
                && ::fstatat(filesFd.get(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
                continue;
            if (::unlinkat(infoFd.get(), infoName.constData(), 0) == 0)
                ++result.removedOrphans;
            else if (errno != ENOENT)
                result.errors.append(trash_fs::errorText(trashPath + "/info/" + infoName, errno));
        }
    }
    // Runs last because it goes by what is still in files/.
    if (filesFd.isValid())
        dropDirectorySizesOfRemoved(trashFd.get(), filesFd.get(), trashPath, &result.errors);
    return result;
}

TrashEmptyResult emptyTrash(const TrashLocations &locations)
{
    TrashEmptyResult total;
    QStringList rejected;
    for (const TrashDirectory &directory : findTrashDirectories(locations, &rejected))
        total += emptyTrashDirectory(directory);
    // Directories that the search turned down are not emptied; the texts about them follow the
    // errors of the emptied ones.
    total.errors += rejected;
    return total;
}

} // namespace dregwell
