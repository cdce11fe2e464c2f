// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "trash_directories.h"

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A private home for one test: HOME, XDG_DATA_HOME, XDG_CONFIG_HOME, XDG_CACHE_HOME and
// XDG_RUNTIME_DIR point into a fresh temporary directory for as long as it lives (in this
// process and in the tools it runs), so nothing touches the real trash. "volume" is a
// directory of its own that stands for a volume's top directory. Only one lives at a time.
class TrashSandbox
{
public:
    TrashSandbox();
    ~TrashSandbox();
    TrashSandbox(const TrashSandbox &) = delete;
    TrashSandbox &operator=(const TrashSandbox &) = delete;

    bool isValid() const { return m_dir.isValid(); }
    QString path(const QString &relative = QString()) const;
    QString home() const { return path(QStringLiteral("home")); }
    QString homeTrash() const { return path(QStringLiteral("data/Trash")); }
    QString volume() const { return path(QStringLiteral("volume")); }
    // The home trash and `volume` as the only volume.
    dregwell::TrashLocations locations() const;

    // Runs `program` with the sandbox's environment and `input` on its standard input;
    // returns its exit code (-1 when it could not run or crashed) and its output in `output`.
    int run(const QString &program, const QStringList &arguments, QByteArray *output = nullptr,
            const QByteArray &input = QByteArray()) const;

    // A trash directory of the user's on a real mounted volume, which tools that empty
    // every trash (trash-empty) would reach; empty when there is none.
    QString realVolumeTrash() const;

    // Makes the parents and writes `content`.
    static void writeFile(const QString &path, const QByteArray &content);
    // The total of `du -sB1 -c` over `paths` (hard links counted once across them).
    qint64 du(const QStringList &paths) const;
    // The same over every entry of a trash directory's files/.
    qint64 duOfEntries(const QString &trashDirectory) const;

private:
    QTemporaryDir m_dir;
    QList<QPair<QByteArray, QByteArray>> m_saved; // variable, old value ("\0" when unset)
};
