// SPDX-License-Identifier: GPL-3.0-or-later
#include "trash_usage.h"

#include "trash_fs_p.h"
#include "trash_info.h"
#include "trash_logging_p.h"

#include <QSet>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace dregwell {

using trash_fs::UniqueFd;

namespace {

// Measures how much disk space one trash directory takes and remembers each entry's size between
// calls, so that only new or replaced names in files/ are walked again. measureTrashDirectory lets
// the cache compare itself with files/ (a full listing, or just the given names), which yields a
// list of entries to measure. Several threads may share that list through one MeasureRun, each
// with an EntryMeasurer of its own. The cache has no lock: it is changed only by the calling
// thread, before the helpers start and after they are joined. The totals are then read from the
// cache, not from the walk.
constexpr qint64 kProgressEvery = 4096;           // files between progress reports
constexpr qint64 kCountBatch = 256;               // files between cancel checks
constexpr int kParallelMinEntries = 8;            // fewer new entries are measured inline
constexpr qint64 kDirectorySizesLimit = 16 << 20; // a larger cache file is ignored

const QByteArray kInfoSuffix = QByteArrayLiteral(".trashinfo");

// Shared by the whole process, so each kind of message appears once however many trash directories
// or threads run into it; atomic because measuring threads set them.
std::atomic<bool> g_loggedUnreadableDirectorySizes{false};
std::atomic<bool> g_loggedStaleDirectorySize{false};
std::atomic<bool> g_loggedOversizedDirectorySize{false};

// How many bytes the file system of `fd` holds in all, or the largest qint64 when it
// cannot tell.
qint64 capacityOf(int fd)
{
    struct statvfs vfs;
    qint64 bytes = 0;
    // The fallback value switches off the check in useDirectorySize, as no qint64 is larger than
    // it.
    if (::fstatvfs(fd, &vfs) != 0
        || __builtin_mul_overflow(qint64(vfs.f_blocks), qint64(vfs.f_frsize), &bytes)) {
        return std::numeric_limits<qint64>::max();
    }
    return bytes;
}

bool isDotOrDotDot(const char *name)
{
    return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

// Names handed in by a caller go straight to fstatat: one with a slash could lead out of files/,
// and an embedded null byte would cut the name short and look at another entry.
bool isUsableName(const QByteArray &name)
{
    return !name.isEmpty() && !name.contains('/') && !name.contains('\0')
        && !isDotOrDotDot(name.constData());
}

// What every thread of one measurement shares.
struct MeasureRun
{
    explicit MeasureRun(const MeasureControl &c) : control(c) {}

    // Only a reference, so the caller's control must outlive the run and all its threads.
    const MeasureControl &control;
    dev_t device = 0;
    qint64 capacity = 0; // of the volume: no cached size can be larger
    // Borrowed from measureTrashDirectory, which closes it. Negative when info/ could not be
    // opened; then no directorysizes line can be checked and none is used.
    int infoFd = -1;
    // Filled before the threads start and only read afterwards, which is why it needs no lock.
    QHash<QByteArray, DirectorySize> directorySizes;
    std::atomic<qint64> files{0};
    std::atomic<qint64> bytes{0};
    std::mutex progressLock;

    bool cancelled() const
    {
        return control.cancel && control.cancel->load(std::memory_order_relaxed);
    }

    void addCounts(qint64 moreFiles, qint64 moreBytes)
    {
        // Reports when the count crosses a multiple of kProgressEvery: with 4000 files before and
        // 256 more, 4000/4096 is 0 and 4256/4096 is 1, so 4256 is reported. fetch_add gives each
        // thread its own stretch of the count, so a crossing is seen by one thread only; the lock
        // keeps two callbacks from running at once.
        const qint64 before = files.fetch_add(moreFiles, std::memory_order_relaxed);
        const qint64 total = bytes.fetch_add(moreBytes, std::memory_order_relaxed) + moreBytes;
        if (control.progress && (before + moreFiles) / kProgressEvery != before / kProgressEvery) {
            std::lock_guard<std::mutex> hold(progressLock);
            control.progress(before + moreFiles, total);
        }
    }
};

// Measures one entry of files/ the way du walks it: lstat of everything, descending into
// directories on the trash's own device through descriptors that never follow a link.
class EntryMeasurer
{
public:
    struct Result
    {
        qint64 ownBytes = 0;
        // The inode alone is enough as a key because only files on the trash's device are counted.
        // Kept apart from ownBytes so that the cache can count a file linked from several entries
        // once.
        QHash<quint64, qint64> shared; // inode -> bytes, files with several links
        QStringList errors;
        bool vanished = false;
    };

    explicit EntryMeasurer(MeasureRun &run) : m_run(run) {}

    Result measure(int filesFd, const QByteArray &name)
    {
        // One measurer handles many entries in turn, and the previous result was moved out.
        m_result = Result();
        m_path.assign(name.constData(), size_t(name.size()));
        struct stat st;
        if (::fstatat(filesFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT)
                m_result.vanished = true;
            else
                fail(errno);
        } else if (st.st_dev == m_run.device && !useDirectorySize(name, st)) {
            // Counts the entry itself, since enter() counts only what a directory holds. An entry
            // on another device gets here neither way and adds nothing, without an error.
            account(st);
            if (S_ISDIR(st.st_mode))
                walk(filesFd, name.constData());
        }
        // Hands over the remainder below a full batch, and reads the cancel flag once more, so
        // that cancelled() is up to date when the caller decides whether this result counts.
        flushCounts();
        return std::move(m_result);
    }

    bool cancelled() const { return m_cancelled; }

private:
    // A directory whose directorysizes line is still valid is not walked.
    bool useDirectorySize(const QByteArray &name, const struct stat &st)
    {
        if (!S_ISDIR(st.st_mode) || m_run.infoFd < 0)
            return false;
        const auto line = m_run.directorySizes.constFind(name);
        if (line == m_run.directorySizes.constEnd())
            return false;
        if (line->bytes > m_run.capacity) {
            if (trash_log::firstTime(g_loggedOversizedDirectorySize))
                qCInfo(lcTrash,
                       "directorysizes claims %lld bytes for %s, more than its volume "
                       "holds: measuring it instead",
                       line->bytes, name.constData());
            return false;
        }
        // A line is believed only while info/<name>.trashinfo is a regular file whose modification
        // time, in whole seconds, equals the one in the line. For an entry "photos" that is
        // info/photos.trashinfo; a difference of one second is enough to have the directory
        // walked.
        struct stat info;
        if (::fstatat(m_run.infoFd, (name + kInfoSuffix).constData(), &info, AT_SYMLINK_NOFOLLOW)
                != 0
            || !S_ISREG(info.st_mode) || qint64(info.st_mtime) != line->infoMtime) {
            if (trash_log::firstTime(g_loggedStaleDirectorySize))
                qCInfo(lcTrash, "directorysizes is out of date for %s: measuring it instead",
                       name.constData());
            return false;
        }
        // Stands for the directory and everything below it, so neither account() nor walk() runs
        // and the progress counts do not include it.
        m_result.ownBytes = trash_fs::saturatingAdd(m_result.ownBytes, line->bytes);
        return true;
    }

    void account(const struct stat &st)
    {
        // Allocated blocks, not the length, so a sparse file counts for what it occupies.
        // Directories are kept out of the shared ones because their link count commonly exceeds 1
        // without any hard links to files.
        const qint64 bytes = qint64(st.st_blocks) * trash_fs::kBlockBytes;
        if (!S_ISDIR(st.st_mode) && st.st_nlink > 1)
            m_result.shared.insert(quint64(st.st_ino), bytes);
        else
            m_result.ownBytes = trash_fs::saturatingAdd(m_result.ownBytes, bytes);
        m_pendingBytes += bytes;
        // The shared counters and the cancel flag are touched once per 256 files instead of for
        // each one; a cancel is therefore noticed up to a batch late.
        if (++m_pendingFiles == kCountBatch)
            flushCounts();
    }

    void flushCounts()
    {
        m_run.addCounts(m_pendingFiles, m_pendingBytes);
        m_pendingFiles = 0;
        m_pendingBytes = 0;
        // Stays set once seen, even if the shared flag were cleared later, so a walk cut short is
        // never taken for a complete one.
        m_cancelled = m_cancelled || m_run.cancelled();
    }

    // The directories still to walk below one directory entered, and its path's length.
    struct Level
    {
        std::vector<std::string> subdirectories;
        size_t pathLength = 0;
    };

    // Walks the directory `name` of files/ level by level, without recursion, so that any
    // depth is measured.
    void walk(int filesFd, const char *name)
    {
        // The stack and `levels` grow and shrink together: enter() adds to both or to neither, and
        // each finished level is taken off both. The stack holds where the walk is, `levels` what
        // is left to do there.
        trash_fs::DirectoryStack stack(filesFd);
        std::vector<Level> levels;
        enter(stack, levels, name);
        while (!levels.empty() && !m_cancelled) {
            Level &level = levels.back();
            if (level.subdirectories.empty()) {
                // Ends the life of `level`. The path is cut back to the parent before stack.pop(),
                // so an error from it is reported under the parent's name.
                levels.pop_back();
                if (!levels.empty())
                    m_path.resize(levels.back().pathLength);
                if (!stack.pop()) {
                    fail(errno);
                    return;
                }
                continue;
            }
            // Taken out by value because enter() may grow `levels`, which can move its elements
            // and leave `level` dangling; nothing after that call may use `level`.
            const std::string child = std::move(level.subdirectories.back());
            level.subdirectories.pop_back();
            m_path.resize(level.pathLength);
            m_path.append(1, '/').append(child);
            enter(stack, levels, child.c_str());
        }
    }

    // Enters the directory `name` below the stack's top (m_path names it) and counts what
    // it holds; its subdirectories on the same file system are left for the walk.
    void enter(trash_fs::DirectoryStack &stack, std::vector<Level> &levels, const char *name)
    {
        UniqueFd fd = trash_fs::openDirectoryAt(stack.top(), name);
        if (!fd.isValid()) {
            // A directory deleted since it was listed is no error; it just has nothing more to
            // count.
            if (errno != ENOENT)
                fail(errno);
            return;
        }
        switch (stack.push(std::move(fd))) {
        case trash_fs::DirectoryStack::Entered::Yes:
            break;
        case trash_fs::DirectoryStack::Entered::Failed:
            fail(errno);
            return;
        case trash_fs::DirectoryStack::Entered::OtherFileSystem:
        case trash_fs::DirectoryStack::Entered::Loop:
            return;
        }
        // Added before the listing is opened: if that fails, the level has no subdirectories and
        // walk() takes it off both stacks in its next round.
        levels.push_back({{}, m_path.size()});
        Level &level = levels.back();
        const int dirFd = stack.top();
        DIR *dir = trash_fs::openListing(dirFd);
        if (!dir) {
            fail(errno);
            return;
        }
        while (!m_cancelled) {
            // readdir returns null both at the end and on failure; only errno, cleared beforehand,
            // tells them apart.
            errno = 0;
            const dirent *child = ::readdir(dir);
            if (!child) {
                if (errno != 0)
                    fail(errno);
                break;
            }
            if (isDotOrDotDot(child->d_name))
                continue;
            struct stat st;
            if (::fstatat(dirFd, child->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
                if (errno != ENOENT) {
                    // The path is lengthened just for the message and restored at once, as the
                    // following children are named relative to this directory.
                    m_path.append(1, '/').append(child->d_name);
                    fail(errno);
                    m_path.resize(level.pathLength);
                }
                continue;
            }
            if (st.st_dev != m_run.device)
                continue;
            account(st);
            if (S_ISDIR(st.st_mode))
                level.subdirectories.emplace_back(child->d_name);
        }
        ::closedir(dir);
    }

    void fail(int error)
    {
        m_result.errors.append(trash_fs::errorText(QByteArray::fromStdString(m_path), error));
    }

    MeasureRun &m_run;
    Result m_result;
    std::string m_path; // relative to files/, for error messages
    qint64 m_pendingFiles = 0;
    qint64 m_pendingBytes = 0;
    bool m_cancelled = false;
};

// Calls `entry(name, inode, maybeDirectory)` for each name in files/ and returns how many
// there were, or -1 with `error` set when the listing failed.
template <typename EntryFunction>
qint64 listEntries(int filesFd, EntryFunction entry, int *error)
{
    DIR *dir = trash_fs::openListing(filesFd);
    if (!dir) {
        *error = errno;
        return -1;
    }
    qint64 names = 0;
    for (;;) {
        errno = 0;
        const dirent *child = ::readdir(dir);
        if (!child) {
            *error = errno;
            break;
        }
        if (isDotOrDotDot(child->d_name))
            continue;
        ++names;
        // Some file systems do not report a type, so an unknown one counts as a possible
        // directory. A wrong guess costs at most a needless reading of directorysizes, since
        // measure() takes the real type from fstatat.
        entry(child->d_name, quint64(child->d_ino),
              child->d_type == DT_DIR || child->d_type == DT_UNKNOWN);
    }
    ::closedir(dir);
    // On a failure midway, `entry` has already been called for the names read until then.
    return *error == 0 ? names : -1;
}

QHash<QByteArray, DirectorySize> readDirectorySizes(int trashFd)
{
    QHash<QByteArray, DirectorySize> byName;
    QByteArray content;
    if (!trash_fs::readSmallFileAt(trashFd, "directorysizes", kDirectorySizesLimit, &content))
        return byName;
    const DirectorySizes sizes = parseDirectorySizes(content);
    if (sizes.skippedLines > 0 && trash_log::firstTime(g_loggedUnreadableDirectorySizes))
        qCInfo(lcTrash,
               "directorysizes has %d lines that do not read: their directories are "
               "measured instead",
               sizes.skippedLines);
    // When a name occurs twice, the later line replaces the earlier one.
    for (const DirectorySize &line : sizes.lines)
        byName.insert(line.name, line);
    return byName;
}

} // namespace

struct TrashSizeCache::NewEntry
{
    QByteArray name;
    quint64 inode = 0;
    bool maybeDirectory = false;
};

void TrashSizeCache::clear()
{
    // The identity of files/ is left alone. After clearing, only a full listing finds the entries
    // again; recheckNames would see no more than the names it is given.
    m_entries.clear();
    m_sharedInodes.clear();
    m_ownBytes = 0;
    m_sharedBytes = 0;
    m_entriesWithErrors = 0;
}

qint64 TrashSizeCache::totalBytes() const
{
    // Clamped only here, on the way out. Were the running sums themselves clamped, remove() could
    // not take away exactly what insert() had added.
    const ByteSum total = m_ownBytes + m_sharedBytes;
    return total > std::numeric_limits<qint64>::max() ? std::numeric_limits<qint64>::max()
                                                      : qint64(total);
}

void TrashSizeCache::insert(const QByteArray &name, Entry entry)
{
    // recheckNames leaves the old entry of a replaced name in place, so its bytes, links and
    // errors must be taken out before the new ones are added.
    remove(name);
    m_ownBytes += entry.ownBytes;
    for (const SharedInode &file : entry.shared) {
        SharedCount &count = m_sharedInodes[file.inode];
        // Counts by how many entries hold the inode. If a and b both link to inode 7 with 4096
        // bytes, inserting a adds 4096 and inserting b only raises the count to 2; removing a
        // lowers it to 1, and removing b subtracts the 4096. The size is stored with the count, so
        // what is subtracted equals what was added, even if b saw another size.
        if (count.entries++ == 0) {
            count.bytes = file.bytes;
            m_sharedBytes += file.bytes;
        }
    }
    if (!entry.errors.isEmpty())
        ++m_entriesWithErrors;
    m_entries.insert(name, std::move(entry));
}

void TrashSizeCache::remove(const QByteArray &name)
{
    const auto it = m_entries.constFind(name);
    if (it == m_entries.constEnd())
        return;
    m_ownBytes -= it->ownBytes;
    for (const SharedInode &file : it->shared) {
        const auto count = m_sharedInodes.find(file.inode);
        if (count != m_sharedInodes.end() && --count->entries == 0) {
            m_sharedBytes -= count->bytes;
            m_sharedInodes.erase(count);
        }
    }
    if (!it->errors.isEmpty())
        --m_entriesWithErrors;
    m_entries.erase(it);
}

QStringList TrashSizeCache::errors() const
{
    QStringList all;
    if (m_entriesWithErrors == 0)
        return all;
    for (const Entry &entry : m_entries)
        all += entry.errors;
    // A hash has no fixed order; sorting keeps unchanged errors from looking like a change when
    // the monitor compares usages.
    all.sort();
    return all;
}

// Lists files/: known names are looked up without copying them, so a listing of known
// entries allocates nothing; names no longer listed are forgotten.
bool TrashSizeCache::relist(int filesFd, std::vector<NewEntry> *fresh, int *error)
{
    // Each listing has its own number, stamped on the entries it confirms, so no marks need
    // resetting between listings.
    const quint32 pass = ++m_pass;
    qsizetype known = 0;
    const bool listed = listEntries(
                            filesFd,
                            [&](const char *name, quint64 inode, bool maybeDirectory) {
                                const auto it = m_entries.find(
                                    QByteArray::fromRawData(name, qsizetype(std::strlen(name))));
                                // A known name with another inode is a different file: it goes to
                                // `fresh`, and its old entry stays unstamped and is dropped below.
                                if (it != m_entries.end() && it->inode == inode) {
                                    it->seenPass = pass;
                                    ++known;
                                    return;
                                }
                                fresh->push_back({QByteArray(name), inode, maybeDirectory});
                            },
                            error)
        >= 0;
    // With 5 entries cached and 4 confirmed, one is gone and the sweep runs; equal numbers mean
    // nothing to forget. Names are gathered first because remove() changes the hash being walked.
    // After a listing that failed, entries it did not reach are forgotten too.
    if (known != m_entries.size()) {
        QList<QByteArray> gone;
        for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) {
            if (it->seenPass != pass)
                gone.append(it.key());
        }
        for (const QByteArray &name : gone)
            remove(name);
    }
    return listed;
}

// Looks at the named entries only: each is kept, forgotten or measured anew.
void TrashSizeCache::recheckNames(int filesFd, const QSet<QByteArray> &names,
                                  std::vector<NewEntry> *fresh)
{
    for (const QByteArray &name : names) {
        struct stat st;
        if (!isUsableName(name)
            || ::fstatat(filesFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            remove(name);
            continue;
        }
        // The same inode under the same name keeps its remembered size without being walked.
        const auto it = m_entries.constFind(name);
        if (it != m_entries.constEnd() && it->inode == quint64(st.st_ino))
            continue;
        fresh->push_back({name, quint64(st.st_ino), S_ISDIR(st.st_mode)});
    }
}

bool measureTrashDirectory(const TrashDirectory &directory, TrashSizeCache &cache,
                           const MeasureControl &control, TrashDirectoryUsage *usage,
                           const QSet<QByteArray> *names)
{
    TrashDirectoryUsage result;
    result.directory = directory;
    // Ends the measurement with no entries and an empty cache. A missing directory is simply
    // empty; any other failure is named in the errors, and the call still returns true.
    auto finishEmpty = [&](const QByteArray &path, int error) {
        cache.clear();
        if (error != ENOENT)
            result.errors.append(trash_fs::errorText(path, error));
        *usage = result;
        return true;
    };

    const QByteArray trashPath = QFile::encodeName(directory.path);
    const UniqueFd trashFd = trash_fs::openDirectory(directory.path);
    if (!trashFd.isValid())
        return finishEmpty(trashPath, errno);
    const UniqueFd filesFd = trash_fs::openDirectoryAt(trashFd.get(), "files");
    if (!filesFd.isValid())
        return finishEmpty(trashPath + "/files", errno);
    struct stat filesSt;
    if (::fstat(filesFd.get(), &filesSt) != 0)
        return finishEmpty(trashPath + "/files", errno);
    // A different device or inode means files/ was replaced, so sizes remembered for the old one
    // say nothing about the new.
    if (quint64(filesSt.st_dev) != cache.m_filesDevice
        || quint64(filesSt.st_ino) != cache.m_filesInode) {
        cache.clear();
        cache.m_filesDevice = quint64(filesSt.st_dev);
        cache.m_filesInode = quint64(filesSt.st_ino);
    }

    // Keep what is known, forget what is gone, measure what is new.
    std::vector<TrashSizeCache::NewEntry> fresh;
    if (names) {
        cache.recheckNames(filesFd.get(), *names, &fresh);
    } else if (int listError = 0; !cache.relist(filesFd.get(), &fresh, &listError)) {
        result.errors.append(trash_fs::errorText(trashPath + "/files", listError));
    }
    bool freshDirectories = false;
    for (const TrashSizeCache::NewEntry &entry : fresh)
        freshDirectories = freshDirectories || entry.maybeDirectory;

    MeasureRun run(control);
    run.device = filesSt.st_dev;
    run.capacity = capacityOf(filesFd.get());
    const UniqueFd infoFd = trash_fs::openDirectoryAt(trashFd.get(), "info");
    run.infoFd = infoFd.get();
    // Only directories make use of these lines, so the file is not read when every new entry is
    // known to be something else.
    if (freshDirectories && infoFd.isValid())
        run.directorySizes = readDirectorySizes(trashFd.get());

    // Sized in advance so that each thread writes only to its own index. The flags are chars
    // because vector<bool> packs neighbours into one byte, which threads must not write at the
    // same time.
    std::vector<EntryMeasurer::Result> measured(fresh.size());
    std::vector<char> done(fresh.size(), 0);
    std::atomic<size_t> next{0};
    auto work = [&] {
        EntryMeasurer measurer(run);
        // The shared counter gives each index to one thread, so a thread stuck in a large
        // directory does not hold up the others.
        for (size_t i = next++; i < fresh.size() && !run.cancelled(); i = next++) {
            measured[i] = measurer.measure(filesFd.get(), fresh[i].name);
            done[i] = !measurer.cancelled();
        }
    };
    // The calling thread works too, hence the -1. With control.threads at 4, 7 new entries get no
    // helper and 8 get min(4, 4) - 1 = 3; with 12 threads allowed, 16 entries get min(12, 8) - 1 =
    // 7.
    const int helpers = fresh.size() >= size_t(kParallelMinEntries)
        ? std::min<int>(control.threads, int(fresh.size() / 2)) - 1
        : 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < helpers; ++i)
        threads.emplace_back(work);
    work();
    // The helpers refer to local variables here, so they must have ended before the results are
    // read or the function returns.
    for (std::thread &thread : threads)
        thread.join();

    for (size_t i = 0; i < fresh.size(); ++i) {
        // An entry cut short by a cancel would be remembered with too small a size; one that
        // vanished has nothing to remember.
        if (!done[i] || measured[i].vanished)
            continue;
        TrashSizeCache::Entry entry;
        entry.inode = fresh[i].inode;
        entry.ownBytes = measured[i].ownBytes;
        for (auto it = measured[i].shared.cbegin(); it != measured[i].shared.cend(); ++it)
            entry.shared.append({it.key(), it.value()});
        entry.errors = std::move(measured[i].errors);
        cache.insert(fresh[i].name, std::move(entry));
    }
    // Checked after the finished entries were stored, so the next call need not measure them
    // again. `usage` is left untouched; the caller has to ask for a full listing next, as the
    // monitor does, since the unfinished names are not kept.
    if (run.cancelled())
        return false;

    result.entries = cache.m_entries.size();
    result.bytes = cache.totalBytes();
    result.errors += cache.errors();
    *usage = result;
    return true;
}

} // namespace dregwell
