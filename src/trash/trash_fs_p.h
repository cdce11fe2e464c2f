// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Descriptor-relative file system helpers shared by measuring and acting: every step below
// a trash directory goes through an open directory descriptor and never follows a symbolic
// link, so a link planted in the trash cannot lead anywhere else.

#include "unique_fd.h"

#include <QByteArray>
#include <QFile>
#include <QSet>
#include <QString>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <limits>
#include <utility>
#include <vector>

namespace dregwell::trash_fs {

inline constexpr int kDirectoryFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
inline constexpr qint64 kBlockBytes = 512; // the unit of st_blocks

using dregwell::UniqueFd;

inline UniqueFd openDirectory(const QString &path)
{
    return UniqueFd(::open(QFile::encodeName(path).constData(), kDirectoryFlags));
}

inline UniqueFd openDirectoryAt(int parent, const char *name)
{
    return UniqueFd(::openat(parent, name, kDirectoryFlags));
}

// a + b, held at the largest qint64 instead of wrapping (both not negative).
inline qint64 saturatingAdd(qint64 a, qint64 b)
{
    qint64 sum = 0;
    return __builtin_add_overflow(a, b, &sum) ? std::numeric_limits<qint64>::max() : sum;
}

// "PATH: reason" for the errno value `error`, the path decoded lossily for display.
inline QString errorText(const QByteArray &path, int error)
{
    return QFile::decodeName(path) + QLatin1String(": ")
        + QString::fromLocal8Bit(std::strerror(error));
}

// A listing of the open directory `dir` from its first name, through a descriptor of its
// own (closedir closes that one, `dir` stays open); null with errno set when none can be
// had, nothing left open then.
DIR *openListing(int dir);

// Reads a whole small regular file below `dir` without following a link; false when it is
// absent, not a regular file, unreadable or larger than `limit`.
bool readSmallFileAt(int dir, const char *name, qint64 limit, QByteArray *content);

// The mount `name` below `dir` belongs to (without following a link; "" with AT_EMPTY_PATH
// for `dir` itself); false when the kernel cannot tell (before Linux 5.8).
bool mountIdAt(int dir, const char *name, int flags, quint64 *id);

// The directories of a walk from its base down to where it is, so that a tree of any depth
// is walked without recursion and without running out of descriptors: only the
// kOpenDirectories deepest hold one, and climbing back to a directory whose descriptor was
// given back opens ".." of the child again, which must be that very directory (device and
// inode); a tree moved away meanwhile ends the climb rather than leading somewhere else.
// Every directory entered lies on the base's file system and mount, and none is entered
// twice on one path (a bind mount looping back). One thread at a time.
class DirectoryStack
{
public:
    enum class Entered {
        Yes,
        OtherFileSystem, // another device or mount: not entered
        Loop,            // already on the path: not entered
        Failed,          // its status could not be read (errno set): not entered
    };

    // `base` (not owned) must stay open while the stack is used.
    explicit DirectoryStack(int base);

    bool isEmpty() const { return m_levels.empty(); }
    // The deepest directory's descriptor; the base's while none was entered.
    int top() const { return m_levels.empty() ? m_base : m_levels.back().fd.get(); }
    // Enters `directory`, opened below top().
    Entered push(UniqueFd directory);
    // Leaves the deepest directory; false (errno ESTALE, or the reopening's error) when its
    // parent could not be opened again as the same directory: the walk cannot go on.
    bool pop();

    static constexpr size_t kOpenDirectories = 32;

private:
    struct Level
    {
        UniqueFd fd;
        quint64 device = 0;
        quint64 inode = 0;
    };
    bool identify(int fd, Level *level, bool *haveMountId, quint64 *mountId) const;

    int m_base;
    quint64 m_device = 0;
    quint64 m_mountId = 0;
    bool m_haveMountId = false;
    std::vector<Level> m_levels;
    QSet<std::pair<quint64, quint64>> m_onPath; // device and inode of every level
};

} // namespace dregwell::trash_fs
