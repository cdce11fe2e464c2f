// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Descriptor-relative file system helpers shared by measuring and acting: every step below
// a trash directory goes through an open directory descriptor and never follows a symbolic
// link, so a link planted in the trash cannot lead anywhere else.

#include "unique_fd.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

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

// "PATH: reason" for the errno value `error`, the path decoded lossily for display.
inline QString errorText(const QByteArray &path, int error)
{
    return QFile::decodeName(path) + QLatin1String(": ")
        + QString::fromLocal8Bit(std::strerror(error));
}

// Reads a whole small regular file below `dir` without following a link; false when it is
// absent, not a regular file, unreadable or larger than `limit`.
bool readSmallFileAt(int dir, const char *name, qint64 limit, QByteArray *content);

} // namespace dregwell::trash_fs
