// SPDX-License-Identifier: GPL-3.0-or-later
#include "trash_monitor.h"

#include "trash_fs_p.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSet>
#include <QSocketNotifier>
#include <QTimer>

#include <sys/stat.h>

#include <map>
#include <optional>

namespace dregwell {

namespace {

constexpr qint64 kMountTableLimit = 4 << 20;

// What tells that a directory's list of names changed.
struct DirectoryStamp
{
    quint64 inode = 0;
    qint64 mtimeNs = -1;
    bool operator==(const DirectoryStamp &o) const { return inode == o.inode && mtimeNs == o.mtimeNs; }
    bool operator!=(const DirectoryStamp &o) const { return !(*this == o); }
};

DirectoryStamp stampOf(const QString &path)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {quint64(st.st_ino), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

} // namespace

// Lives on the monitor's worker thread; everything here runs there.
class TrashWorker : public QObject
{
public:
    TrashWorker(const TrashLocations &locations, TrashMonitor *monitor)
        : m_locations(locations), m_monitor(monitor)
    {
    }

    void start()
    {
        m_watcher = new QFileSystemWatcher(this);
        connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, [this](const QString &path) {
            markChanged(path);
        });
        m_coalesce = new QTimer(this);
        m_coalesce->setSingleShot(true);
        m_coalesce->setInterval(TrashMonitor::kCoalesceDelay);
        connect(m_coalesce, &QTimer::timeout, this, [this] { measureChanged(); });
        m_rescan = new QTimer(this);
        m_rescan->setInterval(TrashMonitor::kRescanInterval);
        connect(m_rescan, &QTimer::timeout, this, [this] { rescan(); });
        m_rescan->start();
        if (!m_locations.volumeTopDirs)
            watchMountTable();
        rescan();
        measureChanged();
    }

    void shutdown()
    {
        delete m_watcher;
        delete m_coalesce;
        delete m_rescan;
        delete m_mountNotifier;
        m_watcher = nullptr;
        m_coalesce = m_rescan = nullptr;
        m_mountNotifier = nullptr;
        m_mountTable.reset();
    }

    void remeasure()
    {
        for (auto &[path, watched] : m_trashes) {
            watched.cache.clear();
            watched.changed = true;
        }
        m_announced = false;
        rescan();
        measureChanged();
    }

    void empty(const std::optional<TrashDirectory> &only)
    {
        rescan();
        TrashEmptyResult result;
        bool known = !only;
        for (auto &[path, watched] : m_trashes) {
            if (only && !(watched.directory == *only))
                continue;
            known = true;
            const TrashEmptyResult one = emptyTrashDirectory(watched.directory);
            result.removedEntries += one.removedEntries;
            result.removedOrphans += one.removedOrphans;
            result.errors += one.errors;
            watched.changed = true;
        }
        if (!known)
            result.errors.append(only->path + QLatin1String(": not a trash directory of the user"));
        QMetaObject::invokeMethod(m_monitor, [monitor = m_monitor, result] {
            emit monitor->emptied(result);
        }, Qt::QueuedConnection);
        measureChanged();
    }

private:
    struct Watched
    {
        TrashDirectory directory;
        TrashSizeCache cache;
        TrashDirectoryUsage usage;
        DirectoryStamp files, info;
        bool changed = true;
        bool measured = false;
    };

    void watchMountTable()
    {
        m_mountTable.emplace(::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC));
        if (!m_mountTable->isValid())
            return;
        // The kernel flags the table as exceptional when a mount comes or goes.
        m_mountNotifier = new QSocketNotifier(m_mountTable->get(), QSocketNotifier::Exception, this);
        connect(m_mountNotifier, &QSocketNotifier::activated, this, [this] { rescan(); });
    }

    // The volumes' top directories, looked up again only when the mount table changed.
    QStringList topDirs()
    {
        if (m_locations.volumeTopDirs)
            return *m_locations.volumeTopDirs;
        QByteArray table;
        trash_fs::readSmallFileAt(AT_FDCWD, "/proc/self/mountinfo", kMountTableLimit, &table);
        if (table != m_lastMountTable || m_topDirs.isEmpty()) {
            m_lastMountTable = table;
            m_topDirs = TrashLocations::mountedVolumeTopDirs();
        }
        return m_topDirs;
    }

    void rescan()
    {
        TrashLocations now;
        now.homeTrash = m_locations.homeTrash;
        now.volumeTopDirs = topDirs();
        QStringList rejected;
        const QList<TrashDirectory> found = findTrashDirectories(now, &rejected);

        bool anything = rejected != m_rejected;
        m_rejected = rejected;
        QSet<QString> foundPaths;
        for (const TrashDirectory &directory : found) {
            foundPaths.insert(directory.path);
            auto [it, added] = m_trashes.try_emplace(directory.path);
            Watched &watched = it->second;
            const DirectoryStamp files = stampOf(directory.filesPath());
            const DirectoryStamp info = stampOf(directory.infoPath());
            if (added || !(watched.directory == directory) || files != watched.files
                || info != watched.info) {
                watched.directory = directory;
                watched.files = files;
                watched.info = info;
                watched.changed = true;
                anything = true;
            }
        }
        for (auto it = m_trashes.begin(); it != m_trashes.end();) {
            if (foundPaths.contains(it->first)) {
                ++it;
            } else {
                it = m_trashes.erase(it);
                anything = true;
            }
        }
        updateWatches();
        if (anything)
            m_coalesce->start();
    }

    void updateWatches()
    {
        QSet<QString> wanted;
        for (const auto &[path, watched] : m_trashes) {
            for (const QString &dir : {path, watched.directory.filesPath(), watched.directory.infoPath()}) {
                if (QFileInfo(dir).isDir())
                    wanted.insert(dir);
            }
        }
        QStringList stale;
        const QStringList current = m_watcher->directories();
        for (const QString &dir : current) {
            if (!wanted.contains(dir))
                stale.append(dir);
        }
        if (!stale.isEmpty())
            m_watcher->removePaths(stale);
        const QSet<QString> have(current.cbegin(), current.cend());
        QStringList missing;
        for (const QString &dir : wanted) {
            if (!have.contains(dir))
                missing.append(dir);
        }
        if (!missing.isEmpty())
            m_watcher->addPaths(missing);
    }

    void markChanged(const QString &path)
    {
        for (auto &[trashPath, watched] : m_trashes) {
            if (path == trashPath || path.startsWith(trashPath + QLatin1Char('/')))
                watched.changed = true;
        }
        m_coalesce->start();
    }

    void measureChanged()
    {
        if (!m_monitor->m_stopping.load())
            m_monitor->m_cancel.store(false);
        MeasureControl control;
        control.cancel = &m_monitor->m_cancel;
        control.progress = [monitor = m_monitor](qint64 files, qint64 bytes) {
            QMetaObject::invokeMethod(monitor, [monitor, files, bytes] {
                emit monitor->progress(files, bytes);
            }, Qt::QueuedConnection);
        };
        bool measuredAny = false;
        for (auto &[path, watched] : m_trashes) {
            if (!watched.changed)
                continue;
            // Stamps taken before measuring: a change during it is seen at the next rescan.
            watched.files = stampOf(watched.directory.filesPath());
            watched.info = stampOf(watched.directory.infoPath());
            if (!measureTrashDirectory(watched.directory, watched.cache, control, &watched.usage)) {
                QMetaObject::invokeMethod(m_monitor, [monitor = m_monitor] {
                    emit monitor->measurementCancelled();
                }, Qt::QueuedConnection);
                return;
            }
            watched.changed = false;
            watched.measured = true;
            measuredAny = true;
        }
        if (!measuredAny && m_announced)
            return;
        TrashUsage usage;
        usage.errors = m_rejected;
        for (const auto &[path, watched] : m_trashes) {
            if (!watched.measured)
                continue;
            usage.bytes += watched.usage.bytes;
            usage.entries += watched.usage.entries;
            usage.directories.append(watched.usage);
            usage.errors += watched.usage.errors;
        }
        if (m_announced && usage == m_lastUsage)
            return;
        m_announced = true;
        m_lastUsage = usage;
        QMetaObject::invokeMethod(m_monitor, [monitor = m_monitor, usage] {
            monitor->announce(usage);
        }, Qt::QueuedConnection);
    }

    TrashLocations m_locations;
    TrashMonitor *m_monitor;
    std::map<QString, Watched> m_trashes;
    QStringList m_rejected;
    QStringList m_topDirs;
    QByteArray m_lastMountTable;
    std::optional<trash_fs::UniqueFd> m_mountTable;
    QFileSystemWatcher *m_watcher = nullptr;
    QTimer *m_coalesce = nullptr;
    QTimer *m_rescan = nullptr;
    QSocketNotifier *m_mountNotifier = nullptr;
    TrashUsage m_lastUsage;
    bool m_announced = false;
};

TrashMonitor::TrashMonitor(QObject *parent) : TrashMonitor(TrashLocations(), parent) {}

TrashMonitor::TrashMonitor(const TrashLocations &locations, QObject *parent)
    : QObject(parent), m_worker(new TrashWorker(locations, this))
{
    m_thread.setObjectName(QStringLiteral("dregwell trash"));
    m_worker->moveToThread(&m_thread);
    m_thread.start(QThread::LowPriority);
    QMetaObject::invokeMethod(m_worker, [worker = m_worker] { worker->start(); }, Qt::QueuedConnection);
}

TrashMonitor::~TrashMonitor()
{
    m_stopping.store(true);
    m_cancel.store(true);
    QMetaObject::invokeMethod(m_worker, [worker = m_worker] {
        worker->shutdown();
        QThread::currentThread()->quit();
    }, Qt::QueuedConnection);
    m_thread.wait();
    delete m_worker;
}

void TrashMonitor::remeasure()
{
    QMetaObject::invokeMethod(m_worker, [worker = m_worker] { worker->remeasure(); }, Qt::QueuedConnection);
}

void TrashMonitor::cancel()
{
    m_cancel.store(true);
}

void TrashMonitor::empty()
{
    QMetaObject::invokeMethod(m_worker, [worker = m_worker] { worker->empty(std::nullopt); },
                              Qt::QueuedConnection);
}

void TrashMonitor::empty(const TrashDirectory &directory)
{
    QMetaObject::invokeMethod(m_worker, [worker = m_worker, directory] { worker->empty(directory); },
                              Qt::QueuedConnection);
}

void TrashMonitor::announce(const TrashUsage &usage)
{
    m_usage = usage;
    m_hasUsage = true;
    emit usageChanged(usage);
}

} // namespace dregwell
