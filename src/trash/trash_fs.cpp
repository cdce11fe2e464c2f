// SPDX-License-Identifier: GPL-3.0-or-later
#include "trash_fs_p.h"

#include "trash_logging_p.h"

#include <sys/stat.h>

namespace dregwell::trash_fs {

namespace {

std::atomic<bool> g_loggedNoMountId{false};

} // namespace

DIR *openListing(int dir)
{
    const int own = ::fcntl(dir, F_DUPFD_CLOEXEC, 0);
    if (own < 0)
        return nullptr;
    DIR *listing = ::fdopendir(own);
    if (!listing) {
        // close may overwrite errno, so the error of fdopendir is kept for the caller.
        const int error = errno;
        ::close(own);
        errno = error;
        return nullptr;
    }
    // The copy shares the original's position, which an earlier listing may have moved.
    ::rewinddir(listing);
    return listing;
}

bool readSmallFileAt(int dir, const char *name, qint64 limit, QByteArray *content)
{
    // O_NONBLOCK keeps the open from waiting on a FIFO that has no writer. The type and size are
    // then read from the open descriptor, not by name, so they describe the very file that is
    // read.
    UniqueFd fd(::openat(dir, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    struct stat st;
    if (!fd.isValid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > limit)
        return false;
    QByteArray data;
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        data.append(buffer, got);
        // The file can grow after the fstat, so the limit is checked again on the bytes really
        // read. `content` is set only once the end is reached.
        if (data.size() > limit)
            return false;
    }
    *content = data;
    return true;
}

bool mountIdAt(int dir, const char *name, int flags, quint64 *id)
{
    // Stays true when the build lacks STATX_MNT_ID or when statx succeeds without filling in the
    // mount id. A failure other than ENOSYS, such as a missing name, says nothing about the kernel
    // and is not logged as such.
    bool unknown = true;
#ifdef STATX_MNT_ID
    struct statx sx;
    if (::statx(dir, name, flags | AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &sx) == 0) {
        if (sx.stx_mask & STATX_MNT_ID) {
            *id = sx.stx_mnt_id;
            return true;
        }
    } else {
        unknown = errno == ENOSYS;
    }
#else
    Q_UNUSED(dir);
    Q_UNUSED(name);
    Q_UNUSED(flags);
    Q_UNUSED(id);
#endif
    if (unknown && trash_log::firstTime(g_loggedNoMountId))
        qCInfo(lcTrash,
               "the kernel does not tell mounts apart (no STATX_MNT_ID): a bind mount "
               "of the same file system inside a trash is told only by its device");
    return false;
}

DirectoryStack::DirectoryStack(int base) : m_base(base)
{
    Level level;
    // The base's device and mount become the reference for every push(). The base gets no level of
    // its own, so pop() never closes it.
    identify(base, &level, &m_haveMountId, &m_mountId);
    m_device = level.device;
}

bool DirectoryStack::identify(int fd, Level *level, bool *haveMountId, quint64 *mountId) const
{
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return false;
    level->device = quint64(st.st_dev);
    level->inode = quint64(st.st_ino);
    *haveMountId = mountIdAt(fd, "", AT_EMPTY_PATH, mountId);
    return true;
}

DirectoryStack::Entered DirectoryStack::push(UniqueFd directory)
{
    Level level;
    bool haveMountId = false;
    quint64 mountId = 0;
    if (!identify(directory.get(), &level, &haveMountId, &mountId))
        return Entered::Failed;
    // A bind mount of the same file system shares the device and differs only in mount id. When
    // either id is unknown, the device alone decides.
    if (level.device != m_device || (m_haveMountId && haveMountId && mountId != m_mountId))
        return Entered::OtherFileSystem;
    if (m_onPath.contains({level.device, level.inode}))
        return Entered::Loop;
    m_onPath.insert({level.device, level.inode});
    level.fd = std::move(directory);
    m_levels.push_back(std::move(level));
    // A push adds one level, so giving back one descriptor is enough: at 33 levels, index 33 - 32
    // - 1 = 0 is closed and 1 to 32 stay open. The closed level keeps its device and inode, which
    // pop() needs to recognise it.
    if (m_levels.size() > kOpenDirectories)
        m_levels[m_levels.size() - kOpenDirectories - 1].fd.reset();
    return Entered::Yes;
}

bool DirectoryStack::pop()
{
    // The stack must not be empty. `left` holds the child open until the return, because ".." is
    // opened through it below.
    Level left = std::move(m_levels.back());
    m_levels.pop_back();
    m_onPath.remove({left.device, left.inode});
    if (m_levels.empty() || m_levels.back().fd.isValid())
        return true;
    Level &parent = m_levels.back();
    UniqueFd again = openDirectoryAt(left.fd.get(), "..");
    struct stat st;
    if (!again.isValid())
        return false;
    if (::fstat(again.get(), &st) != 0 || quint64(st.st_dev) != parent.device
        || quint64(st.st_ino) != parent.inode) {
        errno = ESTALE;
        return false;
    }
    parent.fd = std::move(again);
    return true;
}

} // namespace dregwell::trash_fs
