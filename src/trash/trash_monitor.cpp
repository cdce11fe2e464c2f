// SPDX-License-Identifier: GPL-3.0-or-later
#include "trash_monitor.h"

#include "trash_fs_p.h"

#include <QSet>
#include <QSocketNotifier>
#include <QTimer>

#include <sys/inotify.h>
#include <sys/stat.h>

#include <map>
#include <optional>
#include <utility>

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
        m_inotify = trash_fs::UniqueFd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
        if (m_inotify.isValid()) {
            m_inotifyNotifier = new QSocketNotifier(m_inotify.get(), QSocketNotifier::Read, this);
            connect(m_inotifyNotifier, &QSocketNotifier::activated, this, [this] { readEvents(); });
        }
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
        delete m_inotifyNotifier;
        delete m_coalesce;
        delete m_rescan;
        delete m_mountNotifier;
        m_inotifyNotifier = nullptr;
        m_inotify.reset();
        m_coalesce = m_rescan = nullptr;
        m_mountNotifier = nullptr;
        m_mountTable.reset();
    }

    void remeasure()
    {
        for (auto &[path, watched] : m_trashes) {
            watched.cache.clear();
            watched.changed = watched.relist = true;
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
            result += emptyTrashDirectory(watched.directory);
            watched.changed = watched.relist = true;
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
        DirectoryStamp files;
        QSet<QByteArray> changedNames;  // of files/, as the watch reported them
        bool changed = true;            // measure it
        bool relist = true;             // ... listing files/ (else only changedNames)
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
        m_totalsStale = m_totalsStale || anything;
        m_rejected = rejected;
        QSet<QString> foundPaths;
        for (const TrashDirectory &directory : found) {
            foundPaths.insert(directory.path);
            auto [it, added] = m_trashes.try_emplace(directory.path);
            Watched &watched = it->second;
            const DirectoryStamp files = stampOf(directory.filesPath());
            if (added || !(watched.directory == directory) || files != watched.files) {
                watched.directory = directory;
                watched.files = files;
                watched.changed = watched.relist = true;
                anything = true;
            }
        }
        for (auto it = m_trashes.begin(); it != m_trashes.end();) {
            if (foundPaths.contains(it->first)) {
                ++it;
            } else {
                it = m_trashes.erase(it);
                anything = m_totalsStale = true;
            }
        }
        updateWatches();
        if (anything)
            m_coalesce->start();
    }

    // A watch on the trash directory (files/ made or removed, directorysizes replaced) and
    // one on files/ that names each entry that comes or goes. Adding a watch again for the
    // same directory keeps its descriptor, so this runs at every rescan.
    void updateWatches()
    {
        if (!m_inotify.isValid())
            return;
        constexpr uint32_t kTrashEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO
                                          | IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF
                                          | IN_ONLYDIR | IN_DONT_FOLLOW;
        constexpr uint32_t kFilesEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO
                                          | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW;
        m_watches.clear();
        for (auto &[path, watched] : m_trashes) {
            const QByteArray trash = QFile::encodeName(path);
            const int trashWatch = ::inotify_add_watch(m_inotify.get(), trash.constData(), kTrashEvents);
            if (trashWatch >= 0)
                m_watches.insert(trashWatch, {path, false});
            const int filesWatch = ::inotify_add_watch(m_inotify.get(), (trash + "/files").constData(), kFilesEvents);
            if (filesWatch >= 0)
                m_watches.insert(filesWatch, {path, true});
        }
    }

    void readEvents()
    {
        alignas(struct inotify_event) char buffer[16384];
        bool any = false;
        for (;;) {
            const ssize_t got = ::read(m_inotify.get(), buffer, sizeof buffer);
            if (got <= 0)
                break;
            for (ssize_t at = 0; at < got;) {
                const auto *event = reinterpret_cast<const struct inotify_event *>(buffer + at);
                at += ssize_t(sizeof(struct inotify_event) + event->len);
                any = true;
                noteEvent(*event);
            }
        }
        if (any)
            m_coalesce->start();
    }

    void noteEvent(const struct inotify_event &event)
    {
        if (event.mask & IN_Q_OVERFLOW) {
            for (auto &[path, watched] : m_trashes)
                watched.relist = watched.changed = true;
            return;
        }
        const auto watch = m_watches.constFind(event.wd);
        if (watch == m_watches.constEnd())
            return;
        const auto trash = m_trashes.find(watch->trashPath);
        if (trash == m_trashes.end())
            return;
        Watched &watched = trash->second;
        watched.changed = true;
        const bool named = watch->isFiles && event.len > 0
                           && (event.mask & (IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO));
        if (named)
            watched.changedNames.insert(QByteArray(event.name));
        else
            watched.relist = true;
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
            const QSet<QByteArray> names = std::exchange(watched.changedNames, {});
            const bool relist = std::exchange(watched.relist, false);
            if (!measureTrashDirectory(watched.directory, watched.cache, control, &watched.usage,
                                       relist ? nullptr : &names)) {
                watched.relist = true;
                QMetaObject::invokeMethod(m_monitor, [monitor = m_monitor] {
                    emit monitor->measurementCancelled();
                }, Qt::QueuedConnection);
                return;
            }
            watched.changed = false;
            watched.measured = true;
            measuredAny = true;
        }
        if (!measuredAny && m_announced && !m_totalsStale)
            return;
        m_totalsStale = false;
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
    struct Watch
    {
        QString trashPath;
        bool isFiles = false;
    };
    trash_fs::UniqueFd m_inotify;
    QSocketNotifier *m_inotifyNotifier = nullptr;
    QHash<int, Watch> m_watches;
    QTimer *m_coalesce = nullptr;
    QTimer *m_rescan = nullptr;
    QSocketNotifier *m_mountNotifier = nullptr;
    TrashUsage m_lastUsage;
    bool m_announced = false;
    bool m_totalsStale = false;  // a trash directory went away, or the rejected ones changed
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
