// SPDX-License-Identifier: GPL-3.0-or-later
#include "trash_monitor.h"

#include "trash_fs_p.h"
#include "trash_logging_p.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSet>
#include <QSocketNotifier>
#include <QTimer>

#include <sys/inotify.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <optional>
#include <utility>

namespace dregwell {

namespace {

// How soon places that could not be watched (no inotify, out of watches, no readable mount
// table) are looked at again; armed only while such a place is left.
constexpr int kUnwatchedRescanInterval = 500; // ms
// Finding and placing watches again until they agree with what exists; more rounds than
// this only happen while the directories keep changing, and each change brings an event.
constexpr int kMaxWatchRounds = 4;
// Every watch takes the same events, as one directory may serve several purposes.
constexpr uint32_t kWatchEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO
    | IN_CLOSE_WRITE | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW;
constexpr uint32_t kNamingEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;

// What tells that a directory's list of names changed.
struct DirectoryStamp
{
    quint64 inode = 0;
    qint64 mtimeNs = -1;
    bool operator==(const DirectoryStamp &o) const
    {
        return inode == o.inode && mtimeNs == o.mtimeNs;
    }
    bool operator!=(const DirectoryStamp &o) const { return !(*this == o); }
};

DirectoryStamp stampOf(const QString &path)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {quint64(st.st_ino), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

bool isRealDirectory(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

QString parentOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

// Whether a directory that could not be watched (inotify_add_watch failed with `error`) must
// be looked at again now and then: yes when out of watches; not when it went away since it
// was planned (the look that confirms the watches sees that), nor when the user may neither
// read nor write it (no trash of theirs can appear there).
bool needsLookingAgain(const QString &path, int error)
{
    if (error == ENOENT || error == ENOTDIR)
        return false;
    if (error == EACCES || error == EPERM)
        return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
    return true;
}

// What one watched directory stands for.
struct WatchUse
{
    QSet<QString> trashes;    // trash directories it is
    QSet<QString> filesOf;    // trash directories whose files/ it is
    QSet<QByteArray> leadsTo; // its names on the way to a trash location that is not there yet
    bool anyName = false;     // a trash location itself that is not usable yet
    bool operator==(const WatchUse &o) const
    {
        return trashes == o.trashes && filesOf == o.filesOf && leadsTo == o.leadsTo
            && anyName == o.anyName;
    }
};
using WatchPlan = std::map<QString, WatchUse>;

} // namespace

// Lives on the monitor's worker thread; everything here runs there.
class TrashWorker : public QObject
{
public:
    TrashWorker(const TrashLocations &locations, TrashMonitor *monitor)
        : m_locations(locations)
        , m_monitor(monitor)
    {}

    void start()
    {
        m_inotify = trash_fs::UniqueFd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
        if (!m_inotify.isValid())
            qCInfo(lcTrash, "no inotify (%s): the trash directories are looked at every %d ms",
                   std::strerror(errno), kUnwatchedRescanInterval);
        if (m_inotify.isValid()) {
            m_inotifyNotifier = new QSocketNotifier(m_inotify.get(), QSocketNotifier::Read, this);
            connect(m_inotifyNotifier, &QSocketNotifier::activated, this, [this] { readEvents(); });
        }
        m_coalesce = new QTimer(this);
        m_coalesce->setSingleShot(true);
        connect(m_coalesce, &QTimer::timeout, this, [this] { measureChanged(); });
        m_rescan = new QTimer(this);
        m_rescan->setSingleShot(true);
        m_rescan->setInterval(kUnwatchedRescanInterval);
        connect(m_rescan, &QTimer::timeout, this, [this] { rescan(); });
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
        if (!only)
            result.errors += m_rejected;
        QMetaObject::invokeMethod(
            m_monitor, [monitor = m_monitor, result] { emit monitor->emptied(result); },
            Qt::QueuedConnection);
        measureChanged();
    }

private:
    struct Watched
    {
        TrashDirectory directory;
        TrashSizeCache cache;
        TrashDirectoryUsage usage;
        DirectoryStamp files;
        QSet<QByteArray> changedNames; // of files/, as the watch reported them
        bool changed = true;           // measure it
        bool relist = true;            // ... listing files/ (else only changedNames)
        bool measured = false;
    };

    // Measures kCoalesceDelay after the last change of a burst, but never later than
    // kLongestCoalescing after its first: changes that keep coming faster than the delay
    // would otherwise hold every measurement back (and every changed name in memory) for
    // as long as they last.
    void measureSoon()
    {
        if (!m_coalesce->isActive())
            m_burst.start();
        const qint64 left = TrashMonitor::kLongestCoalescing - m_burst.elapsed();
        m_coalesce->start(int(std::clamp<qint64>(left, 0, TrashMonitor::kCoalesceDelay)));
    }

    void watchMountTable()
    {
        m_mountTable.emplace(::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC));
        if (!m_mountTable->isValid()) {
            qCInfo(lcTrash,
                   "the mount table cannot be watched (%s): volumes are looked up "
                   "every %d ms",
                   std::strerror(errno), kUnwatchedRescanInterval);
            return;
        }
        // The kernel flags the table as exceptional when a mount comes or goes (each poll
        // clears the flag, so nothing needs to be read).
        m_mountNotifier = new QSocketNotifier(m_mountTable->get(), QSocketNotifier::Exception,
                                              this);
        connect(m_mountNotifier, &QSocketNotifier::activated, this, [this] {
            m_mountsChanged = true;
            rescan();
        });
    }

    // The volumes' top directories, looked up again only when the mount table changed (or
    // at every rescan when its changes cannot be watched).
    QStringList topDirs()
    {
        if (m_locations.volumeTopDirs)
            return *m_locations.volumeTopDirs;
        if (m_mountsChanged || !m_mountNotifier) {
            m_mountsChanged = false;
            m_topDirs = TrashLocations::mountedVolumeTopDirs();
        }
        return m_topDirs;
    }

    // Finds the trash directories and watches every place where one may come or go; the
    // watches are placed before the look that confirms them, so that nothing created in
    // between goes unseen.
    void rescan()
    {
        TrashLocations now;
        now.homeTrash = m_locations.homeTrash;
        now.volumeTopDirs = topDirs();
        QStringList rejected;
        QList<TrashDirectory> found;
        bool settled = false;
        for (int round = 0; round < kMaxWatchRounds && !settled; ++round) {
            rejected.clear();
            found = findTrashDirectories(now, &rejected);
            WatchPlan plan = planWatches(found, *now.volumeTopDirs);
            settled = round > 0 && plan == m_plan;
            if (!settled)
                placeWatches(std::move(plan));
        }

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
        if (anything)
            measureSoon();
        if (m_unwatched || !settled)
            m_rescan->start();
    }

    // Each trash directory and its files/ (which names every entry that comes or goes), and
    // for every place a trash directory may appear (the home trash, each volume's .Trash,
    // .Trash/$uid and .Trash-$uid) that holds no usable one: the place itself when it is a
    // directory, else its nearest existing parent, for the name that leads there.
    WatchPlan planWatches(const QList<TrashDirectory> &found, const QStringList &topDirs) const
    {
        WatchPlan plan;
        QSet<QString> usable;
        for (const TrashDirectory &directory : found) {
            usable.insert(directory.path);
            plan[directory.path].trashes.insert(directory.path);
            plan[directory.filesPath()].filesOf.insert(directory.path);
        }
        auto watchForAppearance = [&](const QString &location) {
            if (usable.contains(location))
                return;
            if (isRealDirectory(location)) {
                plan[location].anyName = true;
                return;
            }
            QString child = location;
            QString parent = parentOf(child);
            while (parent != child && !isRealDirectory(parent)) {
                child = parent;
                parent = parentOf(child);
            }
            if (parent != child)
                plan[parent].leadsTo.insert(
                    QFile::encodeName(child.mid(child.lastIndexOf(QLatin1Char('/')) + 1)));
        };
        watchForAppearance(QDir::cleanPath(m_locations.homeTrash));
        const QString uid = QString::number(::getuid());
        for (const QString &rawTop : topDirs) {
            const QString top = QDir::cleanPath(rawTop);
            const QString base = top == QLatin1String("/") ? QString() : top;
            watchForAppearance(base + QLatin1String("/.Trash"));
            watchForAppearance(base + QLatin1String("/.Trash/") + uid);
            watchForAppearance(base + QLatin1String("/.Trash-") + uid);
        }
        return plan;
    }

    // Adding a watch again for the same directory keeps its descriptor; watches no longer
    // planned are removed.
    void placeWatches(WatchPlan plan)
    {
        m_plan = std::move(plan);
        m_unwatched = !m_inotify.isValid() || (!m_locations.volumeTopDirs && !m_mountNotifier);
        if (!m_inotify.isValid())
            return;
        QHash<int, WatchUse> watches;
        for (const auto &[path, use] : m_plan) {
            const int wd = ::inotify_add_watch(m_inotify.get(), QFile::encodeName(path).constData(),
                                               kWatchEvents);
            if (wd >= 0) {
                WatchUse &merged = watches[wd];
                merged.trashes += use.trashes;
                merged.filesOf += use.filesOf;
                merged.leadsTo += use.leadsTo;
                merged.anyName = merged.anyName || use.anyName;
            } else if (const int error = errno; needsLookingAgain(path, error)) {
                m_unwatched = true;
                if (!m_loggedUnwatched)
                    qCInfo(lcTrash, "%s cannot be watched (%s): it is looked at every %d ms",
                           qPrintable(path), std::strerror(error), kUnwatchedRescanInterval);
                m_loggedUnwatched = true;
            }
        }
        for (auto it = m_watches.cbegin(); it != m_watches.cend(); ++it) {
            if (!watches.contains(it.key()))
                ::inotify_rm_watch(m_inotify.get(), it.key());
        }
        m_watches = std::move(watches);
    }

    void readEvents()
    {
        alignas(struct inotify_event) char buffer[16384];
        bool any = false;
        bool again = false;
        for (;;) {
            const ssize_t got = ::read(m_inotify.get(), buffer, sizeof buffer);
            if (got <= 0)
                break;
            for (ssize_t at = 0; at < got;) {
                const auto *event = reinterpret_cast<const struct inotify_event *>(buffer + at);
                at += ssize_t(sizeof(struct inotify_event) + event->len);
                any = noteEvent(*event, &again) || any;
            }
        }
        if (again)
            rescan();
        if (any)
            measureSoon();
    }

    // Marks what the event changed; true when a trash directory is to be measured, and
    // `rescan` set when trash directories may have come or gone.
    bool noteEvent(const struct inotify_event &event, bool *rescan)
    {
        if (event.mask & IN_Q_OVERFLOW) {
            // Events were lost: every trash directory is listed again, every place looked at.
            for (auto &[path, watched] : m_trashes)
                watched.relist = watched.changed = true;
            *rescan = true;
            return true;
        }
        const auto watch = m_watches.constFind(event.wd);
        if (watch == m_watches.constEnd())
            return false;
        const WatchUse &use = *watch;
        const bool self = event.len == 0; // the watched directory itself, or its watch ended
        const QByteArray name = self ? QByteArray() : QByteArray(event.name);
        if (self || use.anyName || use.leadsTo.contains(name))
            *rescan = true;
        bool any = false;
        for (const QString &path : use.trashes) {
            if (const auto trash = m_trashes.find(path); trash != m_trashes.end()) {
                trash->second.changed = trash->second.relist = true;
                any = true;
            }
            if (name == "files" || name == "info")
                *rescan = true;
        }
        for (const QString &path : use.filesOf) {
            const auto trash = m_trashes.find(path);
            if (trash == m_trashes.end())
                continue;
            Watched &watched = trash->second;
            watched.changed = true;
            any = true;
            if (!self && (event.mask & kNamingEvents))
                watched.changedNames.insert(name);
            else
                watched.relist = true;
        }
        return any;
    }

    void measureChanged()
    {
        if (!m_monitor->m_stopping.load())
            m_monitor->m_cancel.store(false);
        MeasureControl control;
        control.cancel = &m_monitor->m_cancel;
        control.progress = [monitor = m_monitor](qint64 files, qint64 bytes) {
            QMetaObject::invokeMethod(
                monitor, [monitor, files, bytes] { emit monitor->progress(files, bytes); },
                Qt::QueuedConnection);
        };
        bool measuredAny = false;
        for (auto &[path, watched] : m_trashes) {
            if (!watched.changed)
                continue;
            // Stamps taken before measuring: a change during it brings an event, or is seen
            // by the next rescan.
            watched.files = stampOf(watched.directory.filesPath());
            const QSet<QByteArray> names = std::exchange(watched.changedNames, {});
            const bool relist = std::exchange(watched.relist, false);
            if (!measureTrashDirectory(watched.directory, watched.cache, control, &watched.usage,
                                       relist ? nullptr : &names)) {
                watched.relist = true;
                QMetaObject::invokeMethod(
                    m_monitor, [monitor = m_monitor] { emit monitor->measurementCancelled(); },
                    Qt::QueuedConnection);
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
            usage.bytes = trash_fs::saturatingAdd(usage.bytes, watched.usage.bytes);
            usage.entries += watched.usage.entries;
            usage.directories.append(watched.usage);
            usage.errors += watched.usage.errors;
        }
        if (m_announced && usage == m_lastUsage)
            return;
        m_announced = true;
        m_lastUsage = usage;
        QMetaObject::invokeMethod(
            m_monitor, [monitor = m_monitor, usage] { monitor->announce(usage); },
            Qt::QueuedConnection);
    }

    TrashLocations m_locations;
    TrashMonitor *m_monitor;
    std::map<QString, Watched> m_trashes;
    QStringList m_rejected;
    QStringList m_topDirs;
    bool m_mountsChanged = true;
    std::optional<trash_fs::UniqueFd> m_mountTable;
    trash_fs::UniqueFd m_inotify;
    QSocketNotifier *m_inotifyNotifier = nullptr;
    WatchPlan m_plan;
    QHash<int, WatchUse> m_watches; // by watch descriptor
    bool m_unwatched = false;       // some place could not be watched: m_rescan looks again
    bool m_loggedUnwatched = false;
    QTimer *m_coalesce = nullptr;
    QElapsedTimer m_burst; // since the first change not measured yet
    QTimer *m_rescan = nullptr;
    QSocketNotifier *m_mountNotifier = nullptr;
    TrashUsage m_lastUsage;
    bool m_announced = false;
    bool m_totalsStale = false; // a trash directory went away, or the rejected ones changed
};

TrashMonitor::TrashMonitor(QObject *parent) : TrashMonitor(TrashLocations(), parent) {}

TrashMonitor::TrashMonitor(const TrashLocations &locations, QObject *parent)
    : QObject(parent)
    , m_worker(new TrashWorker(locations, this))
{
    m_thread.setObjectName(QStringLiteral("dregwell trash"));
    m_worker->moveToThread(&m_thread);
    m_thread.start(QThread::LowPriority);
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker] { worker->start(); }, Qt::QueuedConnection);
}

TrashMonitor::~TrashMonitor()
{
    m_stopping.store(true);
    m_cancel.store(true);
    QMetaObject::invokeMethod(
        m_worker,
        [worker = m_worker] {
            worker->shutdown();
            QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
    m_thread.wait();
    delete m_worker;
}

void TrashMonitor::remeasure()
{
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker] { worker->remeasure(); }, Qt::QueuedConnection);
}

void TrashMonitor::cancel()
{
    m_cancel.store(true);
}

void TrashMonitor::empty()
{
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker] { worker->empty(std::nullopt); }, Qt::QueuedConnection);
}

void TrashMonitor::empty(const TrashDirectory &directory)
{
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, directory] { worker->empty(directory); },
        Qt::QueuedConnection);
}

void TrashMonitor::announce(const TrashUsage &usage)
{
    m_usage = usage;
    m_hasUsage = true;
    emit usageChanged(usage);
}

} // namespace dregwell
