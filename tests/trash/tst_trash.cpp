// SPDX-License-Identifier: GPL-3.0-or-later
#include "trash_sandbox.h"

#include "trash_actions.h"
#include "trash_directories.h"
#include "trash_info.h"
#include "trash_monitor.h"
#include "trash_usage.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <fcntl.h>
#include <sys/fsuid.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <limits>

using namespace dregwell;

namespace {

// Generous: a loaded machine may be slow; the monitor itself reacts within a second.
constexpr int kSignalTimeoutMs = 10000;
// How long a monitor with nothing to do is watched for wake-ups, after it was left alone
// for a moment to finish what the last change started.
constexpr int kSettleMs = 500;
constexpr int kIdleMs = 3000;

// The user id as it appears in the volume trash names, ".Trash/1000" and ".Trash-1000" for user
// 1000.
QString uid()
{
    return QString::number(::getuid());
}

// A file that cannot be opened reads as empty, so a comparison with empty content does not prove
// that the file exists. It also reads /proc files, which report a size of 0.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// While it lives, this process can open only `headroom` descriptors more than it has now
// (the limit bounds descriptor numbers, so it counts from the highest one open).
class DescriptorLimit
{
public:
    explicit DescriptorLimit(rlim_t headroom)
    {
        rlim_t highest = 0;
        for (const QString &fd :
             QDir("/proc/self/fd").entryList(QDir::NoDotAndDotDot | QDir::System))
            highest = std::max<rlim_t>(highest, fd.toULong());
        ::getrlimit(RLIMIT_NOFILE, &m_saved);
        struct rlimit lowered = m_saved;
        lowered.rlim_cur = std::min(m_saved.rlim_cur, highest + 1 + headroom);
        ::setrlimit(RLIMIT_NOFILE, &lowered);
    }
    ~DescriptorLimit() { ::setrlimit(RLIMIT_NOFILE, &m_saved); }
    DescriptorLimit(const DescriptorLimit &) = delete;
    DescriptorLimit &operator=(const DescriptorLimit &) = delete;

private:
    struct rlimit m_saved;
};

// Measures with a new cache, so no size from an earlier call can hide a mistake. No cancel flag is
// set, which is why a false return ends the whole run.
TrashDirectoryUsage measure(const TrashDirectory &directory)
{
    TrashSizeCache cache;
    TrashDirectoryUsage usage;
    MeasureControl control;
    if (!measureTrashDirectory(directory, cache, control, &usage))
        qFatal("an uncancelled measurement reported itself cancelled");
    return usage;
}

// Root passes every permission check; file system calls of this thread pass them as the
// user and group nobody instead while `on`.
void asNobody(bool on)
{
    // On Linux both ids belong to the calling thread, and leaving file system user 0 also drops
    // the capabilities that bypass file permissions. Code under test therefore has to do its file
    // work on this thread, and the caller must switch back before anything that can return early.
    constexpr int kNobody = 65534;
    ::setfsuid(on ? kNobody : 0);
    ::setfsgid(on ? kNobody : 0);
}

// Names the home trash directly, without findTrashDirectories(). Tests can thus hand the measuring
// and emptying code a trash that the search would have rejected.
TrashDirectory homeTrashOf(const TrashSandbox &sandbox)
{
    return {TrashDirectory::Kind::Home, sandbox.homeTrash(), QString()};
}

// A small tree with what du counts specially: a hard link inside it and one to a file outside
// it, a symbolic link, an empty file, a sparse file and a nested directory.
void makeAwkwardTree(const QString &root)
{
    TrashSandbox::writeFile(root + "/a.txt", QByteArray(5000, 'a'));
    TrashSandbox::writeFile(root + "/empty", QByteArray());
    TrashSandbox::writeFile(root + "/deep/er/b.bin", QByteArray(70000, 'b'));
    // The target is relative, so the link still points at its neighbour after the whole tree has
    // moved to the trash.
    QFile::link(QStringLiteral("a.txt"), root + "/link-to-a");
    ::link(QFile::encodeName(root + "/a.txt").constData(),
           QFile::encodeName(root + "/hard-a").constData());
    // The file is 8 MiB long but holds a single written byte at 4 MiB, so nearly all of it is a
    // hole. Adding up file lengths in place of allocated blocks would be wrong by about 8 MiB
    // here.
    QFile sparse(root + "/sparse");
    if (sparse.open(QIODevice::WriteOnly) && sparse.resize(8 << 20) && sparse.seek(4 << 20))
        sparse.write("x");
}

// A trash of `directories` x `filesEach` one-byte files, written directly.
void fillTrash(const QString &trash, int directories, int filesEach)
{
    // Entries are named d0, d1 and so on, with files f0, f1 and so on inside. A call with 3 and 2
    // makes 3 entries holding 6 files.
    for (int d = 0; d < directories; ++d) {
        const QString dir = QStringLiteral("%1/files/d%2").arg(trash).arg(d);
        QDir().mkpath(dir);
        const QByteArray prefix = QFile::encodeName(dir) + "/f";
        for (int f = 0; f < filesEach; ++f) {
            const int fd = ::open((prefix + QByteArray::number(f)).constData(),
                                  O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || ::write(fd, "x", 1) != 1)
                qFatal("cannot fill the trash at %s", qPrintable(dir));
            ::close(fd);
        }
        // Each entry gets its info file, so emptying does not see it as an orphan. The recorded
        // path is the entry's own place in files/, which is enough because the tests that use this
        // helper do not restore anything.
        TrashSandbox::writeFile(
            QStringLiteral("%1/info/d%2.trashinfo").arg(trash).arg(d),
            formatTrashInfo(QFile::encodeName(dir), QDateTime::currentDateTime()));
    }
}

// Voluntary and involuntary context switches so far of this process's thread named
// `name`; -1 when there is none.
qint64 contextSwitchesOfThread(const QByteArray &name)
{
    // Each directory here is one thread of this process, named by its thread id. The first whose
    // name matches is used.
    for (const QString &task :
         QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString dir = QStringLiteral("/proc/self/task/") + task;
        // The kernel ends comm with a newline and cuts thread names to 15 bytes, so a longer
        // `name` would never match.
        if (readAll(dir + "/comm").trimmed() != name)
            continue;
        qint64 switches = 0;
        for (const QByteArray &line : readAll(dir + "/status").split('\n')) {
            // Both counters are needed: a sleeping thread adds to neither, while one that wakes
            // and goes back to sleep adds at least one voluntary switch. "nonvoluntary" does not
            // start with "voluntary", so each line is added once.
            if (line.startsWith("voluntary_ctxt_switches:")
                || line.startsWith("nonvoluntary_ctxt_switches:"))
                switches += line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
        }
        return switches;
    }
    return -1;
}

} // namespace

class TstTrash : public QObject
{
    Q_OBJECT

private slots:
    void info_parse_data();
    void info_parse();
    void info_roundTripsAnyName();
    void directorySizes_parse_data();
    void directorySizes_parse();
    void directorySizes_writesOnlyWhatReadsBack();

    void find_homeAndBothVolumeKinds();
    void find_rejectsLinksAndBadSharedTrash();

    void measure_matchesDuForWhatToolsTrashed();
    void measure_oddNamesLikeAnyOther();
    void measure_usesOnlyValidDirectorySizes();
    void measure_unreadableSubtreeCountsWhatItCanRead();
    void measure_fileVanishingWhileMeasured();
    void measureAndEmpty_anyDepth();
    void measure_distrustsSizesLargerThanTheVolume();
    void measure_cancelledLeavesUsageAndKeepsFinishedEntries();

    void move_toolsListAndRestoreWhatWeTrashed();
    void move_clashesTakeANewNameAndVolumePathsAreRelative();
    void move_refusesWhatItMustNot();

    void empty_removesOnlyWhatIsInsideTheTrash();
    void empty_keepsEntriesItCannotRemoveAndRewritesDirectorySizes();
    void empty_refusesATrashWhosePartsAreLinks();

    void monitor_noticesToolsTrashingAndEmptying();
    void monitor_noticesATrashMadeLaterAndSleepsWhileIdle();
    void monitor_followsChangesThatNeverPause();
    void monitor_emptiesOffTheCallersThread();
    void monitor_cancelStopsALargeMeasurement();
};

// --- the two text formats ----------------------------------------------------------------

void TstTrash::info_parse_data()
{
    // Rows must stream their values in this order and with exactly these types. The error travels
    // as an int, and info_parse() converts the parsed one in the same way.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("error");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<bool>("dated");

    const int none = int(TrashInfoError::None);
    // %20 decodes to a space, and the date is a leap day, which a naive day check would refuse.
    QTest::newRow("plain") << QByteArray(
        "[Trash Info]\nPath=/home/u/a%20b.txt\nDeletionDate=2024-02-29T23:59:01\n")
                           << none << QByteArray("/home/u/a b.txt") << true;
    // Comments and blank lines may come before the group, and the carriage return must not end up
    // in the path or spoil the date. A relative path is returned as it stands.
    QTest::newRow("crlf, comments, blank lines") << QByteArray(
        "# made by hand\r\n\r\n[Trash Info]\r\nPath=rel/x\r\nDeletionDate=2024-01-02T03:04:05\r\n")
                                                 << none << QByteArray("rel/x") << true;
    // Without a date or a final newline the entry still has its path, so it counts as readable
    // with an invalid date.
    QTest::newRow("truncated after the path")
        << QByteArray("[Trash Info]\nPath=/a/b") << none << QByteArray("/a/b") << false;
    // Month 13, day 40 and hour 99 make the date invalid, but the path is kept and no error is
    // set.
    QTest::newRow("bad date is no error")
        << QByteArray("[Trash Info]\nPath=/a\nDeletionDate=2024-13-40T99:00:00\n") << none
        << QByteArray("/a") << false;
    // The fields need their leading zeros: 2024-1-2T3:4:5 is not taken as a date.
    QTest::newRow("short date") << QByteArray(
        "[Trash Info]\nPath=/a\nDeletionDate=2024-1-2T3:4:5\n")
                                << none << QByteArray("/a") << false;
    // A repeated key does not override the earlier one.
    QTest::newRow("first path wins") << QByteArray("[Trash Info]\nPath=/first\nPath=/second\n")
                                     << none << QByteArray("/first") << false;
    // Path counts only between the [Trash Info] line and the next group line, so neither /wrong
    // before it nor /late after it is taken.
    QTest::newRow("keys of other groups ignored")
        << QByteArray("[Other]\nPath=/wrong\n[Trash Info]\nPath=/right\n[Later]\nPath=/late\n")
        << none << QByteArray("/right") << false;
    // Decoding gives raw bytes: %0A becomes a line break and %FF a byte that is not valid UTF-8.
    // This is why paths are held in a QByteArray.
    QTest::newRow("encoded newline and invalid utf-8")
        << QByteArray("[Trash Info]\nPath=/a%0Ab%FF\n") << none << QByteArray("/a\nb\xff") << false;
    QTest::newRow("empty") << QByteArray() << int(TrashInfoError::NoGroup) << QByteArray() << false;
    // The length is explicit because the content starts with a NUL. Seven bytes take in the six
    // written ones and the literal's own terminator.
    QTest::newRow("binary") << QByteArray("\x00\x01\xff[Tr", 7) << int(TrashInfoError::NoGroup)
                            << QByteArray() << false;
    QTest::newRow("truncated in the group line")
        << QByteArray("[Trash In") << int(TrashInfoError::NoGroup) << QByteArray() << false;
    // The group exists but is empty, since a key before the group line does not belong to it. The
    // error is therefore NoPath and not NoGroup.
    QTest::newRow("path outside the group") << QByteArray("Path=/a\n[Trash Info]\n")
                                            << int(TrashInfoError::NoPath) << QByteArray() << false;
    // An empty path is treated like a missing one. The date in this file is well formed, yet the
    // row expects none: a failed parse reports neither path nor date.
    QTest::newRow("empty path") << QByteArray(
        "[Trash Info]\nPath=\nDeletionDate=2024-01-02T03:04:05\n")
                                << int(TrashInfoError::NoPath) << QByteArray() << false;
    // A percent sign needs two hex digits after it, and here the line ends after one.
    QTest::newRow("percent at the end")
        << QByteArray("[Trash Info]\nPath=/a%2\n") << int(TrashInfoError::BadPercentEncoding)
        << QByteArray() << false;
    QTest::newRow("percent not hex")
        << QByteArray("[Trash Info]\nPath=/a%zz\n") << int(TrashInfoError::BadPercentEncoding)
        << QByteArray() << false;
    // %00 is correct hex but is refused, because no path can hold a NUL: as a C string the result
    // would shrink to "/a" and name another file.
    QTest::newRow("encoded NUL") << QByteArray("[Trash Info]\nPath=/a%00b\n")
                                 << int(TrashInfoError::BadPercentEncoding) << QByteArray()
                                 << false;
}

void TstTrash::info_parse()
{
    QFETCH(QByteArray, content);
    QFETCH(int, error);
    QFETCH(QByteArray, path);
    QFETCH(bool, dated);
    const TrashInfo info = parseTrashInfo(content);
    QCOMPARE(int(info.error), error);
    QCOMPARE(info.path, path);
    // Only validity is compared here; info_roundTripsAnyName() checks the date's value.
    QVERIFY2(info.deletionDate.isValid() == dated, "the deletion date was read wrongly");
}

// Formats and parses paths that could break the info file, and expects the same bytes back. The
// samples hold a percent sign, a plus that must not turn into a space, line breaks, broken UTF-8,
// and a name that tries to start a second group with its own Path line.
void TstTrash::info_roundTripsAnyName()
{
    // The time has whole seconds, since the date format holds no fractions and the comparison at
    // the end is exact.
    const QDateTime when(QDate(2025, 6, 7), QTime(8, 9, 10));
    for (const QByteArray &path :
         {QByteArray("/home/u/plain.txt"), QByteArray("/a b/c%d/e+f=g"),
          QByteArray("/new\nline/\r\t"), QByteArray("/bad\xff\xfe utf8/\xc3("),
          QByteArray("relative/[Trash Info]\nPath=/evil")}) {
        const QByteArray content = formatTrashInfo(path, when);
        // The group line, the path and the date end in one line break each. A fourth would mean
        // that a line break in the path was written unencoded.
        QVERIFY2(content.count('\n') == 3, "a name leaked a line break into the info file");
        const TrashInfo info = parseTrashInfo(content);
        QVERIFY2(info.isValid(), content.constData());
        QCOMPARE(info.path, path);
        QCOMPARE(info.deletionDate, when);
    }
}

void TstTrash::directorySizes_parse_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QList<DirectorySize>>("lines");
    QTest::addColumn<int>("skipped");

    QTest::newRow("two lines, encoded name, no final newline")
        << QByteArray("4096 1700000000 plain\n123456789 1 a%20b%0Ac")
        << QList<DirectorySize>{{4096, 1700000000, "plain"}, {123456789, 1, "a b\nc"}} << 0;
    QTest::newRow("bad lines skipped, good kept")
        << QByteArray("x 1 a\n1 y b\n-1 1 c\n1 1\n1  1 d\n1 1 e%zz\n1 1 ..\n1 1 f%2Fg\n"
                      "9999999999999999999 1 big\n\n8 9 good\r\n")
        << QList<DirectorySize>{{8, 9, "good"}} << 9;
    QTest::newRow("binary") << QByteArray("\x01\x02\xff\x00 \x00", 6) << QList<DirectorySize>{}
                            << 1;
    constexpr qint64 kLargest = std::numeric_limits<qint64>::max();
    QTest::newRow("the largest 63-bit numbers, leading zeros")
        << QByteArray("9223372036854775807 9223372036854775807 max\n"
                      "0009223372036854775807 0001 zeros\n")
        << QList<DirectorySize>{{kLargest, kLargest, "max"}, {kLargest, 1, "zeros"}} << 0;
    QTest::newRow("one past 63 bits") << QByteArray("9223372036854775808 1 over\n1 "
                                                    "99999999999999999999 over\n")
                                      << QList<DirectorySize>{} << 2;
}

void TstTrash::directorySizes_parse()
{
    QFETCH(QByteArray, content);
    QFETCH(QList<DirectorySize>, lines);
    QFETCH(int, skipped);
    const DirectorySizes sizes = parseDirectorySizes(content);
    QCOMPARE(sizes.lines, lines);
    QCOMPARE(sizes.skippedLines, skipped);
    // Writing the accepted lines and reading them again must change nothing, which also checks
    // that names such as "a b\nc" are encoded on the way out.
    QCOMPARE(parseDirectorySizes(formatDirectorySizes(sizes.lines)).lines, lines);
}

void TstTrash::directorySizes_writesOnlyWhatReadsBack()
{
    const QList<DirectorySize> kept{{std::numeric_limits<qint64>::max(), 0, "a b"}};
    const QList<DirectorySize> unreadable{{-1, 1, "negative size"},
                                          {1, -1, "negative time"},
                                          {1, 1, ".."},
                                          {1, 1, "a/b"},
                                          {1, 1, QByteArray()}};
    const DirectorySizes read = parseDirectorySizes(formatDirectorySizes(unreadable + kept));
    QCOMPARE(read.skippedLines, 0);
    QCOMPARE(read.lines, kept);
}

// --- finding -----------------------------------------------------------------------------

void TstTrash::find_homeAndBothVolumeKinds()
{
    TrashSandbox sandbox;
    QDir().mkpath(sandbox.homeTrash());
    // The shared trash is only accepted when .Trash has the sticky bit. The mode is set by chmod
    // afterwards, because the bits that mkpath() gives depend on the umask.
    QDir().mkpath(sandbox.volume() + "/.Trash/" + uid());
    ::chmod(QFile::encodeName(sandbox.volume() + "/.Trash").constData(), 01777);
    QDir().mkpath(sandbox.volume() + "/.Trash-" + uid());

    QStringList rejected;
    const QList<TrashDirectory> found = findTrashDirectories(sandbox.locations(), &rejected);
    // The order is part of the comparison: the home trash first, then the volume's shared one and
    // then the user's own.
    const QList<TrashDirectory> expected{
        {TrashDirectory::Kind::Home, sandbox.homeTrash(), QString()},
        {TrashDirectory::Kind::VolumeShared, sandbox.volume() + "/.Trash/" + uid(),
         sandbox.volume()},
        {TrashDirectory::Kind::VolumeOwn, sandbox.volume() + "/.Trash-" + uid(), sandbox.volume()},
    };
    QCOMPARE(found, expected);
    QVERIFY2(rejected.isEmpty(), qPrintable(rejected.join('\n')));

    // The same volume listed twice, and the default home trash from XDG_DATA_HOME.
    TrashLocations twice = sandbox.locations();
    // The trailing slash makes the two spellings differ as text, yet each trash must be found
    // once.
    twice.volumeTopDirs = QStringList{sandbox.volume(), sandbox.volume() + "/"};
    QCOMPARE(findTrashDirectories(twice), expected);
    // This reads XDG_DATA_HOME from the environment, which the sandbox points at its "data"
    // directory.
    QCOMPARE(TrashLocations::userHomeTrash(), sandbox.homeTrash());
}

void TstTrash::find_rejectsLinksAndBadSharedTrash()
{
    TrashSandbox sandbox;
    const QString elsewhere = sandbox.path("elsewhere");
    QDir().mkpath(elsewhere + "/files");
    // The link that stands for the home trash is made inside "data". The sandbox made that
    // directory already, so this changes nothing and only states what the next line needs.
    QDir().mkpath(sandbox.path("data"));
    QFile::link(elsewhere, sandbox.homeTrash());          // home trash is a link
    QDir().mkpath(sandbox.volume() + "/.Trash/" + uid()); // no sticky bit
    ::chmod(QFile::encodeName(sandbox.volume() + "/.Trash").constData(), 0777);
    // The directory itself is in order here; what must make it rejected is the files/ inside it.
    QDir().mkpath(sandbox.volume() + "/.Trash-" + uid());
    QFile::link(elsewhere + "/files",
                sandbox.volume() + "/.Trash-" + uid() + "/files"); // files/ a link

    QStringList rejected;
    QCOMPARE(findTrashDirectories(sandbox.locations(), &rejected), QList<TrashDirectory>());
    // One reason for each of the three: the linked home trash, the shared trash without the sticky
    // bit, and the own trash with a linked files/.
    QCOMPARE(rejected.size(), 3);
    // Measured anyway, a linked trash gives nothing but an error.
    TrashSandbox::writeFile(elsewhere + "/files/big", QByteArray(100000, 'b'));
    // This goes past the search. If the link were followed, the 100,000 bytes just written would
    // show up in the size.
    const TrashDirectoryUsage linked = measure(homeTrashOf(sandbox));
    QCOMPARE(linked.bytes, qint64(0));
    QCOMPARE(linked.errors.size(), 1);

    // A shared .Trash that is itself a link to a sticky directory is not used either.
    QDir(sandbox.volume() + "/.Trash").removeRecursively();
    // The target of the new link has the sticky bit and a directory for the user, so the only
    // fault left in the shared trash is that .Trash is a link. The other two are still rejected
    // for their earlier reasons, which leaves the list empty.
    QDir().mkpath(sandbox.path("sticky/" + uid()));
    ::chmod(QFile::encodeName(sandbox.path("sticky")).constData(), 01777);
    QFile::link(sandbox.path("sticky"), sandbox.volume() + "/.Trash");
    QCOMPARE(findTrashDirectories(sandbox.locations()), QList<TrashDirectory>());
}

// --- measuring ---------------------------------------------------------------------------

void TstTrash::measure_matchesDuForWhatToolsTrashed()
{
    TrashSandbox sandbox;
    makeAwkwardTree(sandbox.home() + "/tree");
    TrashSandbox::writeFile(sandbox.home() + "/one.txt", QByteArray(12345, 'o'));
    TrashSandbox::writeFile(sandbox.home() + "/two words.txt", QByteArray(1, 't'));
    ::link(QFile::encodeName(sandbox.home() + "/one.txt").constData(),
           QFile::encodeName(sandbox.home() + "/one-again").constData());
    // The target does not exist, so the trashing and the measuring have to handle the link itself
    // and not what it points at.
    QFile::link(sandbox.path("nowhere"), sandbox.home() + "/dangling");

    QCOMPARE(sandbox.run("gio", {"trash", sandbox.home() + "/tree", sandbox.home() + "/one.txt"}),
             0);
    // one-again shares its blocks with one.txt, which gio trashed. The two become separate
    // entries, but their blocks may count only once.
    QCOMPARE(sandbox.run("trash-put",
                         {sandbox.home() + "/two words.txt", sandbox.home() + "/one-again",
                          sandbox.home() + "/dangling"}),
             0);

    const TrashDirectoryUsage usage = measure(homeTrashOf(sandbox));
    qInfo("gio and trash-cli trashed %lld entries, %lld bytes", usage.entries, usage.bytes);
    // Two entries come from gio and three from trash-put; what lies inside tree adds none.
    QCOMPARE(usage.entries, qint64(5));
    QVERIFY2(usage.errors.isEmpty(), qPrintable(usage.errors.join('\n')));
    QCOMPARE(usage.bytes, sandbox.duOfEntries(sandbox.homeTrash()));
    QVERIFY2(QFileInfo::exists(sandbox.homeTrash() + "/info/tree.trashinfo"),
             "gio did not write the expected layout");

    // Measuring again from the kept sizes, with one entry more and one less, still agrees.
    TrashSizeCache cache;
    TrashDirectoryUsage again;
    // The cache is still empty here, so this call fills it and must give the same result as the
    // measurement above.
    QVERIFY(measureTrashDirectory(homeTrashOf(sandbox), cache, {}, &again));
    QCOMPARE(again, usage);
    // An orphan info file counts for nothing; an orphan file counts as an entry.
    TrashSandbox::writeFile(sandbox.home() + "/three", QByteArray(9000, '3'));
    QCOMPARE(sandbox.run("trash-put", {sandbox.home() + "/three"}), 0);
    // The info file of one.txt stays behind as the orphan. Its blocks do not go away, because
    // one-again still holds them, so the total must now count them under that name.
    QVERIFY(QFile::remove(sandbox.homeTrash() + "/files/one.txt"));
    TrashSandbox::writeFile(sandbox.homeTrash() + "/files/orphan", QByteArray(3000, 'o'));
    // A copy taken before the next call updates `cache`. Both ways of updating, by listing and by
    // names, thus start from the same old state.
    TrashSizeCache named = cache;
    QVERIFY(measureTrashDirectory(homeTrashOf(sandbox), cache, {}, &again));
    // Five entries, one more for three, one less for one.txt and one more for orphan make six.
    QCOMPARE(again.entries, qint64(6));
    QCOMPARE(again.bytes, sandbox.duOfEntries(sandbox.homeTrash()));

    // Told which names changed, as the watch tells it, the update agrees without listing.
    TrashDirectoryUsage byName;
    // The set covers two added entries and a removed one. never-there is neither in the cache nor
    // on disk and must have no effect.
    const QSet<QByteArray> changed{"three", "one.txt", "orphan", "never-there"};
    QVERIFY(measureTrashDirectory(homeTrashOf(sandbox), named, {}, &byName, &changed));
    QCOMPARE(byName, again);
}

void TstTrash::measure_oddNamesLikeAnyOther()
{
    // Names no QString holds: they reach the tools through a shell glob, never as arguments
    // (trash-cli cannot trash invalid UTF-8 at all, so gio takes that one).
    TrashSandbox sandbox;
    const QByteArray odd = QFile::encodeName(sandbox.home()) + "/odd/";
    // Each name goes to the trash by another way: the first through gio, the second through
    // trash-put and the third through this library.
    const QList<QByteArray> names{"bad\xff\xfe utf-8", "new\nline", "tab\tand%25"};
    // The first name gets a directory of its own, so that the glob "*" given to gio matches
    // nothing else.
    QDir().mkpath(QFile::decodeName(odd) + "gio");
    for (int i = 0; i < names.size(); ++i) {
        const QByteArray path = odd + (i == 0 ? "gio/" : "") + names[i];
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT, 0644);
        QVERIFY(fd >= 0);
        // The files hold 3, 6 and 9 bytes, all within the ten characters of the literal.
        QCOMPARE(::write(fd, "0123456789", size_t(3 + 3 * i)), ssize_t(3 + 3 * i));
        ::close(fd);
    }
    QCOMPARE(sandbox.run("sh", {"-c", "cd odd/gio && gio trash *"}), 0);
    QCOMPARE(sandbox.run("sh", {"-c", "cd odd && trash-put new*"}), 0);
    // The path is passed as raw bytes, so it needs no conversion to a QString.
    const TrashMoveResult moved = moveNativePathToTrash(odd + names[2], sandbox.locations());
    QVERIFY2(moved.isMoved(), qPrintable(moved.error));
    QCOMPARE(moved.name, names[2]);
    // The name contains "%25" as plain text. The percent sign has to be encoded in the info file,
    // as %2525, or parsing would turn it into a single "%".
    QCOMPARE(parseTrashInfo(readAll(sandbox.homeTrash() + "/info/" + QFile::decodeName(names[2])
                                    + ".trashinfo"))
                 .path,
             odd + names[2]);

    const TrashDirectoryUsage usage = measure(homeTrashOf(sandbox));
    QCOMPARE(usage.entries, qint64(3));
    QVERIFY2(usage.errors.isEmpty(), qPrintable(usage.errors.join('\n')));
    QCOMPARE(usage.bytes, sandbox.duOfEntries(sandbox.homeTrash()));

    // Emptying has to find and remove these names as bytes too, or an entry would be left for the
    // count below.
    const TrashEmptyResult emptied = emptyTrashDirectory(homeTrashOf(sandbox));
    QVERIFY2(emptied.errors.isEmpty(), qPrintable(emptied.errors.join('\n')));
    QCOMPARE(emptied.removedEntries, qint64(3));
    QCOMPARE(measure(homeTrashOf(sandbox)).entries, qint64(0));
}

void TstTrash::measure_usesOnlyValidDirectorySizes()
{
    TrashSandbox sandbox;
    const QString trash = sandbox.homeTrash();
    fillTrash(trash, 3, 2);
    struct stat info;
    // The time in a directorysizes line is compared with the modification time of the entry's info
    // file, not of the entry itself.
    QCOMPARE(::stat(QFile::encodeName(trash + "/info/d0.trashinfo").constData(), &info), 0);
    const qint64 mtime = info.st_mtime;
    // Taken before directorysizes exists, so this is the size with all three directories walked.
    const qint64 walked = measure(homeTrashOf(sandbox)).bytes;

    // d0 valid (its size is taken as given), d1 stale, d2 unparsable: only d0 is not walked.
    const qint64 claimed = 1 << 30;
    // The claimed size of 1 GiB is far above the real one, so taking a wrong line would be
    // obvious. d1 carries a time seven seconds off, and d2 has no number for its time.
    TrashSandbox::writeFile(trash + "/directorysizes",
                            QByteArray::number(claimed) + ' ' + QByteArray::number(mtime) + " d0\n"
                                + QByteArray::number(claimed) + ' ' + QByteArray::number(mtime + 7)
                                + " d1\n" + QByteArray::number(claimed) + " x d2\n");
    const qint64 d0 = sandbox.du({trash + "/files/d0"});
    // For d0 the claim replaces everything du counts there, the directory's own blocks included.
    // The other two keep their walked sizes.
    QCOMPARE(measure(homeTrashOf(sandbox)).bytes, walked - d0 + claimed);
}

void TstTrash::measure_unreadableSubtreeCountsWhatItCanRead()
{
    TrashSandbox sandbox;
    const QString trash = sandbox.homeTrash();
    fillTrash(trash, 2, 3);
    TrashSandbox::writeFile(trash + "/files/d1/locked/secret", QByteArray(50000, 's'));
    const QString locked = trash + "/files/d1/locked";
    // Both sizes must be taken before the directory is locked, since du run by an ordinary user
    // could not read it afterwards.
    const qint64 lockedContents = sandbox.du({locked + "/secret"});
    const qint64 everything = sandbox.duOfEntries(trash);
    QVERIFY(QFile::setPermissions(locked, QFileDevice::Permissions()));

    // Root reads anything: measure as nobody then, on this thread only.
    const bool asRoot = ::geteuid() == 0;
    if (asRoot) {
        // The temporary directory belongs to root and is closed to others, so nobody needs read
        // and search rights to get in. This opens the locked directory again as well, which is why
        // its mode is cleared a second time.
        QProcess::execute("chmod", {"-R", "go+rX", sandbox.path()});
        QVERIFY(QFile::setPermissions(locked, QFileDevice::Permissions()));
        asNobody(true);
    }
    TrashSizeCache cache;
    TrashDirectoryUsage usage;
    MeasureControl control;
    // The changed file system ids hold for this thread, so the measurement must not hand work to
    // others.
    control.threads = 1;
    const bool measured = measureTrashDirectory(homeTrashOf(sandbox), cache, control, &usage);
    // The ids go back before the first check: a failing QVERIFY returns from the function and
    // would leave the thread running as nobody.
    if (asRoot)
        asNobody(false);
    QVERIFY(measured);
    qInfo("unreadable subtree: %lld of %lld bytes counted", usage.bytes, everything);
    // The locked directory itself still counts, because its parent can be read. Only the blocks of
    // what it contains are missing.
    QCOMPARE(usage.bytes, everything - lockedContents);
    QCOMPARE(usage.errors.size(), 1);
    // The error names the place relative to files/, starting with the entry.
    QVERIFY2(usage.errors.first().startsWith("d1/locked: "), qPrintable(usage.errors.first()));
}

void TstTrash::measure_fileVanishingWhileMeasured()
{
    TrashSandbox sandbox;
    const QString trash = sandbox.homeTrash();
    // Nine thousand files leave plenty to do when the first progress report comes.
    fillTrash(trash, 3, 3000);
    const qint64 before = sandbox.duOfEntries(trash);

    // At the first progress report, take whole directories away under the measurement's feet.
    TrashSizeCache cache;
    TrashDirectoryUsage usage;
    MeasureControl control;
    // With one measuring thread the removal happens between two steps of the walk and does not run
    // alongside it.
    control.threads = 1;
    bool removed = false;
    control.progress = [&](qint64, qint64) {
        // The flag keeps later reports from removing again. It becomes true only when both
        // directories are gone.
        if (!removed)
            removed = QDir(trash + "/files/d1").removeRecursively()
                && QDir(trash + "/files/d2").removeRecursively();
    };
    QVERIFY(measureTrashDirectory(homeTrashOf(sandbox), cache, control, &usage));
    QVERIFY2(removed, "the measurement reported no progress");
    const qint64 after = sandbox.duOfEntries(trash);
    qInfo("vanishing files: %lld bytes counted, %lld before, %lld after", usage.bytes, before,
          after);
    // A file that is gone when its turn comes is normal in a trash and must not be reported.
    QVERIFY2(usage.errors.isEmpty(), qPrintable(usage.errors.join('\n')));
    // How much was counted before the removal is not fixed, so the result is held between the two
    // du totals. A value outside them would mean something was counted twice or left out.
    QVERIFY2(usage.bytes >= after && usage.bytes <= before, "vanished files were miscounted");
}

void TstTrash::measureAndEmpty_anyDepth()
{
    TrashSandbox sandbox;
    const QString trash = sandbox.homeTrash();
    fillTrash(trash, 1, 1);
    // files/deep/d/d/.../d, far deeper than a path can name (PATH_MAX) and than the
    // descriptors the walks may open, a file at the bottom, made descriptor by descriptor.
    constexpr int kLevels = 3000;
    constexpr rlim_t kDescriptorsToSpare = 100;
    QDir().mkpath(trash + "/files/deep");
    int fd = ::open(QFile::encodeName(trash + "/files/deep").constData(), O_RDONLY | O_DIRECTORY);
    for (int level = 1; level < kLevels && fd >= 0; ++level) {
        const int child = ::mkdirat(fd, "d", 0755) == 0 ? ::openat(fd, "d", O_RDONLY | O_DIRECTORY)
                                                        : -1;
        ::close(fd);
        fd = child;
    }
    QVERIFY2(fd >= 0, "cannot make the deep tree");
    const int bottom = ::openat(fd, "bottom", O_WRONLY | O_CREAT, 0644);
    QVERIFY(bottom >= 0 && ::write(bottom, QByteArray(20000, 'b').constData(), 20000) == 20000);
    ::close(bottom);
    ::close(fd);
    TrashSandbox::writeFile(trash + "/info/deep.trashinfo", "[Trash Info]\nPath=/deep\n");

    TrashDirectoryUsage usage;
    {
        const DescriptorLimit few(kDescriptorsToSpare);
        usage = measure(homeTrashOf(sandbox));
    }
    QVERIFY2(usage.errors.isEmpty(), qPrintable(usage.errors.join('\n')));
    QCOMPARE(usage.entries, qint64(2));
    QCOMPARE(usage.bytes, sandbox.duOfEntries(trash));

    TrashEmptyResult emptied;
    {
        const DescriptorLimit few(kDescriptorsToSpare);
        emptied = emptyTrashDirectory(homeTrashOf(sandbox));
    }
    QVERIFY2(emptied.errors.isEmpty(), qPrintable(emptied.errors.join('\n')));
    QCOMPARE(emptied.removedEntries, qint64(2));
    QVERIFY(!QFileInfo::exists(trash + "/files/deep"));
    QCOMPARE(QDir(trash + "/info").entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList());
}

void TstTrash::measure_distrustsSizesLargerThanTheVolume()
{
    TrashSandbox sandbox;
    const QString trash = sandbox.homeTrash();
    fillTrash(trash, 10, 1);
    const qint64 walked = measure(homeTrashOf(sandbox)).bytes;
    struct statvfs volume;
    QCOMPARE(::statvfs(QFile::encodeName(trash).constData(), &volume), 0);
    const qint64 capacity = qint64(volume.f_blocks) * qint64(volume.f_frsize);
    auto line = [&](int d, qint64 bytes) {
        struct stat info;
        const QByteArray name = "d" + QByteArray::number(d);
        if (::stat(QFile::encodeName(trash + "/info/" + name + ".trashinfo").constData(), &info))
            qFatal("no info file for %s", name.constData());
        return QByteArray::number(bytes) + ' ' + QByteArray::number(qint64(info.st_mtime)) + ' '
            + name + '\n';
    };

    // Ten sizes that would overflow any 64-bit total: none is believed.
    QByteArray huge;
    for (int d = 0; d < 10; ++d)
        huge += line(d, 999999999999999999);
    TrashSandbox::writeFile(trash + "/directorysizes", huge);
    QCOMPARE(measure(homeTrashOf(sandbox)).bytes, walked);

    // As much as the whole volume is still believable; one byte more is not.
    TrashSandbox::writeFile(trash + "/directorysizes", line(0, capacity) + line(1, capacity + 1));
    QCOMPARE(measure(homeTrashOf(sandbox)).bytes,
             walked - sandbox.du({trash + "/files/d0"}) + capacity);
}

void TstTrash::measure_cancelledLeavesUsageAndKeepsFinishedEntries()
{
    TrashSandbox sandbox;
    const QString trash = sandbox.homeTrash();
    // Twelve thousand files in 20 entries: the first progress report should come with some entries
    // finished and many still to do.
    fillTrash(trash, 20, 600);
    std::atomic<bool> cancel{false};
    MeasureControl control;
    control.cancel = &cancel;
    // One thread takes the entries in turn, so some are complete at the cancel and not all half
    // done.
    control.threads = 1;
    qint64 reportedFiles = 0;
    control.progress = [&](qint64 files, qint64) {
        reportedFiles = files;
        // The flag is set from inside the measurement, which makes the cancel independent of
        // timing.
        cancel = true;
    };
    TrashSizeCache cache;
    TrashDirectoryUsage usage;
    // A value no measurement can give, so any write to `usage` by the cancelled call would show.
    usage.bytes = -7;
    QVERIFY2(!measureTrashDirectory(homeTrashOf(sandbox), cache, control, &usage),
             "a cancelled measurement reported itself complete");
    QCOMPARE(usage.bytes, qint64(-7));
    QVERIFY2(reportedFiles < 20 * 600, "the measurement ran to its end before it was cancelled");
    QVERIFY2(!cache.isEmpty(), "entries measured before the cancel were forgotten");

    cancel = false;
    // The callback has to go, or its next report would set the flag and cancel this run as well.
    control.progress = nullptr;
    QVERIFY(measureTrashDirectory(homeTrashOf(sandbox), cache, control, &usage));
    // The second run starts from the sizes the cancelled one kept, and the total must still be
    // complete, with nothing counted twice.
    QCOMPARE(usage.bytes, sandbox.duOfEntries(trash));
    QCOMPARE(usage.entries, qint64(20));
}

// --- trashing ----------------------------------------------------------------------------

void TstTrash::move_toolsListAndRestoreWhatWeTrashed()
{
    TrashSandbox sandbox;
    // The space, the percent sign and the accented letter all need encoding in the info file, and
    // the tools must decode them to the same name.
    const QString file = sandbox.home() + "/odd name 100% é.txt";
    const QString folder = sandbox.home() + "/folder";
    TrashSandbox::writeFile(file, "content");
    TrashSandbox::writeFile(folder + "/inner/x", "x");

    for (const QString &path : {file, folder}) {
        const TrashMoveResult moved = moveToTrash(path, sandbox.locations());
        QVERIFY2(moved.isMoved(), qPrintable(moved.error));
        QCOMPARE(moved.directory.path, sandbox.homeTrash());
        QVERIFY(!QFileInfo::exists(path));
    }
    QByteArray listed;
    QCOMPARE(sandbox.run("trash-list", {}, &listed), 0);
    // trash-list prints the date, a space and the path on one line. The space before and the line
    // break after make sure that the whole path matches and not a part of a longer one.
    QVERIFY2(listed.contains(QFile::encodeName(" " + file + "\n")), listed.constData());
    QVERIFY2(listed.contains(QFile::encodeName(" " + folder + "\n")), listed.constData());

    // trash-restore asks which entry to bring back; offer it the only one under the folder.
    QByteArray asked;
    // The "0" on standard input answers the tool's question with the first entry. The folder no
    // longer exists at its old place, so the tool has to move it back as a whole.
    QCOMPARE(sandbox.run("trash-restore", {folder}, &asked, "0\n"), 0);
    QVERIFY2(QFileInfo::exists(folder + "/inner/x"), asked.constData());
    QCOMPARE(sandbox.run("trash-restore", {file}, &asked, "0\n"), 0);
    QCOMPARE(readAll(file), QByteArray("content"));
    // Restoring also removes the info file, so none may be left after both entries are back.
    QCOMPARE(QDir(sandbox.homeTrash() + "/info").entryList(QDir::Files), QStringList());
}

void TstTrash::move_clashesTakeANewNameAndVolumePathsAreRelative()
{
    TrashSandbox sandbox;
    // Files of the same name hold "0", "1" and "2", so the content shows which one ended up under
    // which name.
    for (int i = 0; i < 3; ++i) {
        TrashSandbox::writeFile(sandbox.home() + "/report.txt", QByteArray::number(i));
        const TrashMoveResult moved = moveToTrash(sandbox.home() + "/report.txt",
                                                  sandbox.locations());
        QVERIFY2(moved.isMoved(), qPrintable(moved.error));
        // The number goes in front of the extension and starts at 2, so the file keeps its type.
        QCOMPARE(moved.name, QList<QByteArray>({"report.txt", "report.2.txt", "report.3.txt"})[i]);
        QCOMPARE(readAll(sandbox.homeTrash() + "/files/" + moved.name), QByteArray::number(i));
    }
    // An orphan in files/ holds its name too: the next item goes around it.
    TrashSandbox::writeFile(sandbox.homeTrash() + "/files/notes", "orphan");
    TrashSandbox::writeFile(sandbox.home() + "/notes", "new");
    TrashMoveResult moved = moveToTrash(sandbox.home() + "/notes", sandbox.locations());
    // Without an extension the number goes at the end.
    QCOMPARE(moved.name, QByteArray("notes.2"));
    QCOMPARE(readAll(sandbox.homeTrash() + "/files/notes"), QByteArray("orphan"));
    // The info name was free while the name in files/ was taken. An info file made under the first
    // name must be removed again, or the orphan would seem to come from /notes in the home.
    QVERIFY2(!QFileInfo::exists(sandbox.homeTrash() + "/info/notes.trashinfo"),
             "a dropped info file stayed");

    // A name as long as a name may be still leaves room for ".trashinfo".
    const QString longName = sandbox.home() + "/" + QString(250, 'n') + ".dat";
    // The name has 254 bytes, which is allowed, but with the ten bytes of ".trashinfo" it would
    // have 264, above the usual limit of 255. It must be shortened to 245 or fewer.
    TrashSandbox::writeFile(longName, "l");
    moved = moveToTrash(longName, sandbox.locations());
    QVERIFY2(moved.isMoved(), qPrintable(moved.error));
    QVERIFY(moved.name.size() + 10 <= 255);

    // The home trash takes items of its own device only; with the home trash counted as
    // another device's, an item on the volume goes to the volume's trash, path relative.
    TrashLocations volumeOnly = sandbox.locations();
    // /proc is a file system of its own, so no item in the sandbox shares its device, and nothing
    // can be created there.
    volumeOnly.homeTrash = "/proc/no-home-trash-here";
    TrashSandbox::writeFile(sandbox.volume() + "/sub/v.txt", "v");
    moved = moveToTrash(sandbox.volume() + "/sub/v.txt", volumeOnly);
    QVERIFY2(moved.isMoved(), qPrintable(moved.error));
    QCOMPARE(moved.directory.kind, TrashDirectory::Kind::VolumeOwn);
    const QString volumeTrash = sandbox.volume() + "/.Trash-" + uid();
    QCOMPARE(moved.directory.path, volumeTrash);
    // The path is recorded relative to the volume's top directory, so it stays right when the
    // volume is mounted elsewhere.
    QCOMPARE(parseTrashInfo(readAll(volumeTrash + "/info/v.txt.trashinfo")).path,
             QByteArray("sub/v.txt"));
    // The trash was made by the move, and group and others must not be able to list what the user
    // deleted.
    QCOMPARE(QFileInfo(volumeTrash).permissions()
                 & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
             QFileDevice::Permissions());

    // A sticky shared .Trash is preferred.
    QDir().mkpath(sandbox.volume() + "/.Trash");
    ::chmod(QFile::encodeName(sandbox.volume() + "/.Trash").constData(), 01777);
    TrashSandbox::writeFile(sandbox.volume() + "/w.txt", "w");
    // The user's own .Trash-uid exists from the step before, so this shows that the shared one
    // wins even when both could be used.
    moved = moveToTrash(sandbox.volume() + "/w.txt", volumeOnly);
    QVERIFY2(moved.isMoved(), qPrintable(moved.error));
    QCOMPARE(moved.directory.path, sandbox.volume() + "/.Trash/" + uid());
}

void TstTrash::move_refusesWhatItMustNot()
{
    TrashSandbox sandbox;
    QCOMPARE(moveToTrash(QString(), sandbox.locations()).status, TrashMoveResult::Status::NotFound);
    QCOMPARE(moveToTrash(sandbox.home() + "/missing", sandbox.locations()).status,
             TrashMoveResult::Status::NotFound);
    QCOMPARE(moveToTrash("/", sandbox.locations()).status, TrashMoveResult::Status::NotFound);

    TrashSandbox::writeFile(sandbox.home() + "/a", "a");
    QVERIFY(moveToTrash(sandbox.home() + "/a", sandbox.locations()).isMoved());
    QCOMPARE(moveToTrash(sandbox.homeTrash() + "/files/a", sandbox.locations()).status,
             TrashMoveResult::Status::InsideTrash);
    QCOMPARE(moveToTrash(sandbox.homeTrash(), sandbox.locations()).status,
             TrashMoveResult::Status::InsideTrash);
    // Inside the trash is where a path leads, not how it reads.
    QFile::link(sandbox.homeTrash(), sandbox.home() + "/trash-link");
    QCOMPARE(moveToTrash(sandbox.home() + "/trash-link/files/a", sandbox.locations()).status,
             TrashMoveResult::Status::InsideTrash);
    QVERIFY(QFileInfo::exists(sandbox.homeTrash() + "/files/a"));

    // No volume known for the item's device: nothing moves, nothing is copied.
    TrashLocations nowhere;
    nowhere.homeTrash = "/proc/no-home-trash-here";
    nowhere.volumeTopDirs = QStringList();
    TrashSandbox::writeFile(sandbox.home() + "/b", "b");
    QCOMPARE(moveToTrash(sandbox.home() + "/b", nowhere).status,
             TrashMoveResult::Status::NoTrashForVolume);
    QVERIFY(QFileInfo::exists(sandbox.home() + "/b"));

    // A volume's .Trash-$uid that is a link, or another user's, is never used, and the
    // error says why.
    TrashLocations volumeOnly = sandbox.locations();
    volumeOnly.homeTrash = "/proc/no-home-trash-here";
    const QString volumeTrash = sandbox.volume() + "/.Trash-" + uid();
    QDir().mkpath(sandbox.path("elsewhere"));
    QFile::link(sandbox.path("elsewhere"), volumeTrash);
    TrashSandbox::writeFile(sandbox.volume() + "/v", "v");
    TrashMoveResult refused = moveToTrash(sandbox.volume() + "/v", volumeOnly);
    QCOMPARE(refused.status, TrashMoveResult::Status::NoTrashForVolume);
    QVERIFY2(refused.error.contains("symbolic link"), qPrintable(refused.error));
    QFile::remove(volumeTrash);
    if (::geteuid() == 0) {
        QDir().mkpath(volumeTrash);
        QCOMPARE(::chown(QFile::encodeName(volumeTrash).constData(), 65534, 65534), 0);
        refused = moveToTrash(sandbox.volume() + "/v", volumeOnly);
        QCOMPARE(refused.status, TrashMoveResult::Status::NoTrashForVolume);
        QVERIFY2(refused.error.contains("another user"), qPrintable(refused.error));
    }
    QVERIFY(QFileInfo::exists(sandbox.volume() + "/v"));
    QCOMPARE(QDir(sandbox.path("elsewhere")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList());

    // A symbolic link is trashed as the link; its target stays.
    QFile::link(sandbox.home() + "/b", sandbox.home() + "/link");
    QVERIFY(moveToTrash(sandbox.home() + "/link", sandbox.locations()).isMoved());
    QVERIFY(QFileInfo(sandbox.homeTrash() + "/files/link").isSymLink());
    QCOMPARE(readAll(sandbox.home() + "/b"), QByteArray("b"));

    // An info/ that is a link is never written through.
    QDir().mkpath(sandbox.path("decoy"));
    QDir(sandbox.homeTrash() + "/info").removeRecursively();
    QFile::link(sandbox.path("decoy"), sandbox.homeTrash() + "/info");
    QCOMPARE(moveToTrash(sandbox.home() + "/b", sandbox.locations()).status,
             TrashMoveResult::Status::Failed);
    QVERIFY(QFileInfo::exists(sandbox.home() + "/b"));
    QCOMPARE(QDir(sandbox.path("decoy")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList());
}

// --- emptying ----------------------------------------------------------------------------

void TstTrash::empty_removesOnlyWhatIsInsideTheTrash()
{
    TrashSandbox sandbox;
    const QString outside = sandbox.path("precious");
    TrashSandbox::writeFile(outside + "/keep.txt", "keep");
    TrashSandbox::writeFile(sandbox.home() + "/holder/inner", "i");
    // One link lies inside a trashed directory and two are entries themselves. Following any of
    // them would remove files in "precious".
    QFile::link(outside, sandbox.home() + "/holder/link-out");
    QFile::link(outside + "/keep.txt", sandbox.home() + "/link-to-file");
    QFile::link(outside, sandbox.home() + "/link-to-dir");
    TrashSandbox::writeFile(sandbox.home() + "/readonly/ro/file", "r");
    for (const char *name : {"holder", "link-to-file", "link-to-dir", "readonly"})
        QCOMPARE(sandbox.run("trash-put", {sandbox.home() + "/" + name}), 0);
    // The inner directory changes first: once "readonly" has no permissions at all, a user other
    // than root cannot reach what is inside it.
    QVERIFY(QFile::setPermissions(sandbox.homeTrash() + "/files/readonly/ro",
                                  QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    // With no rights here and no write right in "ro", the emptying has to give itself access to
    // both before it can remove the file.
    QVERIFY(
        QFile::setPermissions(sandbox.homeTrash() + "/files/readonly", QFileDevice::Permissions()));
    TrashSandbox::writeFile(sandbox.homeTrash() + "/info/orphan.trashinfo",
                            "[Trash Info]\nPath=/gone\n");
    // Only names ending in .trashinfo are info files; anything else in info/ is not the emptying's
    // to remove.
    TrashSandbox::writeFile(sandbox.homeTrash() + "/info/not-an-info-file", "stays");

    const TrashEmptyResult result = emptyTrashDirectory(homeTrashOf(sandbox));
    QVERIFY2(result.errors.isEmpty(), qPrintable(result.errors.join('\n')));
    // The four trashed entries count here, and the info file without an entry is counted apart,
    // under removedOrphans.
    QCOMPARE(result.removedEntries, qint64(4));
    QCOMPARE(result.removedOrphans, qint64(1));
    QCOMPARE(readAll(outside + "/keep.txt"), QByteArray("keep"));
    // QDir leaves out broken links and hidden names unless System and Hidden are given, and either
    // could be left over.
    QCOMPARE(QDir(sandbox.homeTrash() + "/files")
                 .entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden | QDir::System),
             QStringList());
    QCOMPARE(QDir(sandbox.homeTrash() + "/info").entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList("not-an-info-file"));
    QByteArray listed;
    QCOMPARE(sandbox.run("trash-list", {}, &listed), 0);
    // trash-list may also show trashes on real volumes, so only paths from the sandbox are looked
    // for.
    QVERIFY2(!listed.contains(QFile::encodeName(sandbox.path())), listed.constData());
}

void TstTrash::empty_keepsEntriesItCannotRemoveAndRewritesDirectorySizes()
{
    // An entry the user cannot remove needs a directory of another user: root makes one and
    // empties as nobody (on this thread only).
    if (::geteuid() != 0)
        QSKIP("needs root to make a directory that the emptying user does not own");
    TrashSandbox sandbox;
    const QString trash = sandbox.homeTrash();
    fillTrash(trash, 3, 2);
    const QString sealed = trash + "/files/d1/sealed";
    TrashSandbox::writeFile(sealed + "/f", "f");
    // One line for each of the three entries, and a broken one in between.
    TrashSandbox::writeFile(trash + "/directorysizes", "10 1 d0\n20 2 d1\nbroken line\n30 3 d2\n");
    // Nobody gets full access to the whole tree first, so that the one directory closed next is
    // the only obstacle.
    QProcess::execute("chmod", {"-R", "a+rwX", sandbox.path()});
    // Others may list and enter the directory but not write in it, so nobody can see the file and
    // not unlink it. As root owns the directory, nobody cannot change its mode either.
    QVERIFY(QFile::setPermissions(sealed,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                      | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                      | QFileDevice::ExeOther));
    asNobody(true);
    const TrashEmptyResult result = emptyTrashDirectory(homeTrashOf(sandbox));
    // Back to root before the checks, as a failing one returns at once.
    asNobody(false);

    // d0 and d2 go, while d1 is kept because of the one file inside it.
    QCOMPARE(result.removedEntries, qint64(2));
    QVERIFY2(result.errors.size() == 1, qPrintable(result.errors.join('\n')));
    QVERIFY2(result.errors.first().contains("/files/d1/sealed/f: "),
             qPrintable(result.errors.first()));
    QVERIFY2(QFileInfo::exists(trash + "/info/d1.trashinfo"),
             "an entry left in files/ lost its info file");
    QVERIFY(!QFileInfo::exists(trash + "/info/d0.trashinfo"));
    // The lines of the removed entries and the broken one are dropped, and the line of d1 stays as
    // it was.
    QCOMPARE(readAll(trash + "/directorysizes"), QByteArray("20 2 d1\n"));
    // The rewritten directorysizes must be the only plain file in the trash, so a temporary file
    // left by the rewriting would fail here.
    QCOMPARE(QDir(trash).entryList(QDir::Files), QStringList("directorysizes"));
}

void TstTrash::empty_refusesATrashWhosePartsAreLinks()
{
    TrashSandbox sandbox;
    const QString decoy = sandbox.path("decoy");
    TrashSandbox::writeFile(decoy + "/files/precious", "p");
    TrashSandbox::writeFile(decoy + "/info/precious.trashinfo", "[Trash Info]\nPath=/p\n");

    // The whole trash a link: not emptied.
    QDir().mkpath(sandbox.path("data"));
    QFile::link(decoy, sandbox.homeTrash());
    TrashEmptyResult result = emptyTrashDirectory(homeTrashOf(sandbox));
    QCOMPARE(result.removedEntries, qint64(0));
    QCOMPARE(result.errors.size(), 1);
    // Emptying every trash skips it, and says so.
    result = emptyTrash(sandbox.locations());
    QCOMPARE(result.removedEntries, qint64(0));
    QVERIFY2(result.errors.size() == 1 && result.errors.first().contains("symbolic link"),
             qPrintable(result.errors.join('\n')));
    QVERIFY(QFileInfo::exists(decoy + "/files/precious"));

    // files/ a link: not emptied either, info/ left alone as well.
    QFile::remove(sandbox.homeTrash());
    QDir().mkpath(sandbox.homeTrash() + "/info");
    TrashSandbox::writeFile(sandbox.homeTrash() + "/info/precious.trashinfo",
                            "[Trash Info]\nPath=/p\n");
    QFile::link(decoy + "/files", sandbox.homeTrash() + "/files");
    result = emptyTrashDirectory(homeTrashOf(sandbox));
    QCOMPARE(result.removedEntries + result.removedOrphans, qint64(0));
    QCOMPARE(result.errors.size(), 1);
    result = emptyTrash(sandbox.locations());
    QCOMPARE(result.removedEntries + result.removedOrphans, qint64(0));
    QVERIFY2(result.errors.size() == 1 && result.errors.first().contains("/files: a symbolic link"),
             qPrintable(result.errors.join('\n')));
    QVERIFY(QFileInfo::exists(decoy + "/files/precious"));
    QVERIFY(QFileInfo::exists(sandbox.homeTrash() + "/info/precious.trashinfo"));
}

// --- watching ----------------------------------------------------------------------------

void TstTrash::monitor_noticesToolsTrashingAndEmptying()
{
    TrashSandbox sandbox;
    // A shared trash without the sticky bit is named among the errors, never measured.
    TrashSandbox::writeFile(sandbox.volume() + "/.Trash/" + uid() + "/files/unsafe",
                            QByteArray(4000, 'u'));
    // The monitor measures on its own after construction. The spy is attached at once, and wait()
    // runs the event loop until the first result is reported.
    TrashMonitor monitor(sandbox.locations());
    QSignalSpy changed(&monitor, &TrashMonitor::usageChanged);
    QVERIFY(changed.wait(kSignalTimeoutMs));
    QCOMPARE(monitor.usage().entries, qint64(0));
    QCOMPARE(monitor.usage().bytes, qint64(0));
    // The home trash does not exist yet, which is no error; the one message is about the shared
    // trash.
    QCOMPARE(monitor.usage().errors.size(), 1);
    QVERIFY2(monitor.usage().errors.first().contains("sticky"),
             qPrintable(monitor.usage().errors.first()));

    // The first trashing ever makes the home trash: the monitor finds it.
    TrashSandbox::writeFile(sandbox.home() + "/a.bin", QByteArray(40000, 'a'));
    QCOMPARE(sandbox.run("trash-put", {sandbox.home() + "/a.bin"}), 0);
    // This macro keeps the event loop running while it polls the condition, since a change on disk
    // reaches usage() some time after the tool has ended.
    QTRY_VERIFY_WITH_TIMEOUT(monitor.usage().entries == 1, kSignalTimeoutMs);
    QCOMPARE(monitor.usage().bytes, sandbox.duOfEntries(sandbox.homeTrash()));
    QCOMPARE(monitor.usage().directories.size(), 1);
    QCOMPARE(monitor.usage().directories.first().directory.path, sandbox.homeTrash());

    TrashSandbox::writeFile(sandbox.home() + "/b/c", QByteArray(9000, 'c'));
    QCOMPARE(sandbox.run("gio", {"trash", sandbox.home() + "/b"}), 0);
    QTRY_VERIFY_WITH_TIMEOUT(monitor.usage().entries == 2, kSignalTimeoutMs);
    QCOMPARE(monitor.usage().bytes, sandbox.duOfEntries(sandbox.homeTrash()));

    // A volume trash counts too.
    QDir().mkpath(sandbox.volume() + "/.Trash-" + uid() + "/files");
    TrashSandbox::writeFile(sandbox.volume() + "/.Trash-" + uid() + "/files/v",
                            QByteArray(5000, 'v'));
    QTRY_VERIFY_WITH_TIMEOUT(monitor.usage().entries == 3, kSignalTimeoutMs);
    QCOMPARE(monitor.usage().directories.size(), 2);

    // trash-empty takes no directory here and empties whatever it finds, including a trash on a
    // real mounted volume. In that case the rest is skipped, after all earlier checks have run.
    if (const QString real = sandbox.realVolumeTrash(); !real.isEmpty())
        QSKIP(qPrintable("trash-empty would also empty the real trash at " + real));
    const int before = changed.size();
    QCOMPARE(sandbox.run("trash-empty", {}), 0);
    // Only the home trash is checked: the sandbox's volume is a plain directory and not a mount
    // point, so the tool does not look there.
    QTRY_VERIFY_WITH_TIMEOUT(monitor.usage().directories.first().entries == 0, kSignalTimeoutMs);
    QCOMPARE(monitor.usage().directories.first().bytes, qint64(0));
    QVERIFY(changed.size() > before);
    const TrashUsage last = qvariant_cast<TrashUsage>(changed.last().first());
    // The usage carried by the signal and the one read from the monitor must be the same.
    QCOMPARE(last, monitor.usage());
}

void TstTrash::monitor_noticesATrashMadeLaterAndSleepsWhileIdle()
{
    TrashSandbox sandbox;
    // Not even XDG_DATA_HOME exists: trash-put makes it along with the trash.
    QVERIFY(QDir(sandbox.path("data")).removeRecursively());
    TrashMonitor monitor(sandbox.locations());
    QSignalSpy changed(&monitor, &TrashMonitor::usageChanged);
    QVERIFY(changed.wait(kSignalTimeoutMs));
    QCOMPARE(monitor.usage().directories.size(), 0);

    // Must equal the name the monitor gives its thread. With 14 characters it fits the kernel's
    // limit of 15.
    const QByteArray thread("dregwell trash");
    QTest::qWait(kSettleMs);
    qint64 before = contextSwitchesOfThread(thread);
    // Without this check a wrong thread name would go unnoticed: -1 before and -1 after also
    // differ by 0.
    QVERIFY(before >= 0);
    QTest::qWait(kIdleMs);
    // Not a single switch in three seconds means that the thread sleeps until an event comes; a
    // timer that polls within that time would show here.
    QCOMPARE(contextSwitchesOfThread(thread) - before, 0);

    TrashSandbox::writeFile(sandbox.home() + "/late.bin", QByteArray(30000, 'l'));
    QCOMPARE(sandbox.run("trash-put", {sandbox.home() + "/late.bin"}), 0);
    // trash-put makes "data", the trash and its parts in quick succession, and the entry must be
    // found however many of these steps are seen one by one.
    QTRY_VERIFY_WITH_TIMEOUT(monitor.usage().entries == 1, kSignalTimeoutMs);
    QCOMPARE(monitor.usage().directories.first().directory.path, sandbox.homeTrash());
    QCOMPARE(monitor.usage().bytes, sandbox.duOfEntries(sandbox.homeTrash()));

    // Watching the trash that now exists costs no wake-ups either.
    QTest::qWait(kSettleMs);
    // A new starting value, since noticing and measuring the file has cost switches of its own.
    before = contextSwitchesOfThread(thread);
    QTest::qWait(kIdleMs);
    QCOMPARE(contextSwitchesOfThread(thread) - before, 0);
}

void TstTrash::monitor_followsChangesThatNeverPause()
{
    TrashSandbox sandbox;
    fillTrash(sandbox.homeTrash(), 1, 1);
    TrashMonitor monitor(sandbox.locations());
    QSignalSpy changed(&monitor, &TrashMonitor::usageChanged);
    QVERIFY(changed.wait(kSignalTimeoutMs));
    const qint64 before = monitor.usage().entries;
    const qsizetype announced = changed.size();

    // A new entry far more often than the coalescing delay, until the monitor reports some
    // of them, or for far longer than it may gather changes.
    constexpr int kGapMs = TrashMonitor::kCoalesceDelay / 5;
    constexpr int kMostEntries = kSignalTimeoutMs / kGapMs;
    int made = 0;
    while (changed.size() == announced && made < kMostEntries) {
        TrashSandbox::writeFile(sandbox.homeTrash() + "/files/stream-" + QString::number(made++),
                                "s");
        QTest::qWait(kGapMs);
    }
    QVERIFY2(changed.size() > announced,
             "changes that kept coming were not measured while they came");
    QVERIFY(monitor.usage().entries > before && monitor.usage().entries <= before + made);
    QTRY_COMPARE_WITH_TIMEOUT(monitor.usage().entries, before + made, kSignalTimeoutMs);
}

void TstTrash::monitor_emptiesOffTheCallersThread()
{
    TrashSandbox sandbox;
    fillTrash(sandbox.homeTrash(), 4, 10);
    const QString volumeTrash = sandbox.volume() + "/.Trash-" + uid();
    fillTrash(volumeTrash, 2, 3);
    TrashMonitor monitor(sandbox.locations());
    QSignalSpy changed(&monitor, &TrashMonitor::usageChanged);
    QSignalSpy emptied(&monitor, &TrashMonitor::emptied);
    QVERIFY(changed.wait(kSignalTimeoutMs));
    // Four entries in the home trash and two on the volume.
    QCOMPARE(monitor.usage().entries, qint64(6));

    // One directory only, then a directory that is not the user's trash, then all.
    monitor.empty({TrashDirectory::Kind::VolumeOwn, volumeTrash, sandbox.volume()});
    QVERIFY(emptied.wait(kSignalTimeoutMs));
    QCOMPARE(qvariant_cast<TrashEmptyResult>(emptied.last().first()).removedEntries, qint64(2));
    // The new usage is not expected to be there the moment emptied() arrives, so it is polled for.
    QTRY_COMPARE_WITH_TIMEOUT(monitor.usage().entries, qint64(4), kSignalTimeoutMs);

    TrashSandbox::writeFile(sandbox.path("other/files/x"), "x");
    // The directory has a files/ like a trash, but it is not among the user's trashes, so the
    // request must end in an error and leave the file.
    monitor.empty({TrashDirectory::Kind::Home, sandbox.path("other"), QString()});
    QVERIFY(emptied.wait(kSignalTimeoutMs));
    QCOMPARE(qvariant_cast<TrashEmptyResult>(emptied.last().first()).errors.size(), 1);
    QVERIFY(QFileInfo::exists(sandbox.path("other/files/x")));

    // Without an argument all trashes are emptied. The volume's entries went with the first call,
    // so the four of the home trash remain.
    monitor.empty();
    QVERIFY(emptied.wait(kSignalTimeoutMs));
    QCOMPARE(qvariant_cast<TrashEmptyResult>(emptied.last().first()).removedEntries, qint64(4));
    QTRY_COMPARE_WITH_TIMEOUT(monitor.usage().entries, qint64(0), kSignalTimeoutMs);
    QCOMPARE(monitor.usage().bytes, qint64(0));
}

void TstTrash::monitor_cancelStopsALargeMeasurement()
{
    TrashSandbox sandbox;
    // Fifty thousand files give the cancel time to arrive before the measurement ends.
    fillTrash(sandbox.homeTrash(), 50, 1000);
    TrashMonitor monitor(sandbox.locations());
    QSignalSpy changed(&monitor, &TrashMonitor::usageChanged);
    QSignalSpy cancelled(&monitor, &TrashMonitor::measurementCancelled);
    // The first progress report cancels the run, so the test needs no guess about how long a
    // measurement takes.
    connect(&monitor, &TrashMonitor::progress, &monitor, &TrashMonitor::cancel);
    QVERIFY(cancelled.wait(kSignalTimeoutMs));
    // A cancelled first measurement must not publish a partial size, and hasUsage() has to stay
    // false.
    QCOMPARE(changed.size(), 0);
    QVERIFY(!monitor.hasUsage());

    // Asked again, it measures everything.
    disconnect(&monitor, &TrashMonitor::progress, &monitor, &TrashMonitor::cancel);
    // The connection is gone by now, so progress reports no longer cancel and this run can finish.
    monitor.remeasure();
    QVERIFY(changed.wait(kSignalTimeoutMs));
    QCOMPARE(monitor.usage().entries, qint64(50));
    QCOMPARE(monitor.usage().bytes, sandbox.duOfEntries(sandbox.homeTrash()));
}

// Runs with an event loop but without a display, which is enough for the monitor's signals.
QTEST_GUILESS_MAIN(TstTrash)
#include "tst_trash.moc"
