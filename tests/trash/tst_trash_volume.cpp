// SPDX-License-Identifier: GPL-3.0-or-later
// Trash on real mounted volumes: ext4 images mounted on loop devices inside a mount
// namespace of this process's own, so no other program on the machine sees them. Needs
// root (and loop devices); skipped elsewhere.
#include "trash_sandbox.h"

#include "trash_actions.h"
#include "trash_directories.h"
#include "trash_info.h"
#include "trash_monitor.h"
#include "trash_usage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <memory>

using namespace dregwell;

namespace {

// Checks moving to trash, measuring, monitoring and emptying against real file systems, with
// command line trash tools run beside the library for comparison. main() isolates the process's
// mounts first, then hands the test class to Qt Test. Before a test, init() builds a sandbox and a
// small ext4 volume mounted inside it; cleanup() takes them down in reverse order. The tests work
// through the library calls and the sandbox's tools, then read the files on disk to confirm the
// result. Without isolation or a mountable image, a test skips instead of failing.
constexpr int kSignalTimeoutMs = 10000;
// 16 << 20 is 16,777,216 bytes, or 16 MiB, so the files the tests write must stay well below that.
constexpr qint64 kImageBytes = 16 << 20;

QString uid()
{
    return QString::number(::getuid());
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True only if the program finishes within 60 seconds, exits normally and returns 0. The exit
// checks come after the wait, since they mean nothing while the program is still running. On
// failure its standard error goes to the test log.
bool runQuietly(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    const bool ok = process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
    if (!ok)
        qWarning("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
    return ok;
}

// Mounts stay inside this process: its own mount namespace, nothing propagated out.
bool enterPrivateMountNamespace()
{
    // The order matters: the recursive switch to private propagation must run only once unshare()
    // has given the process its own mount table, or it would change the machine's. Without it,
    // shared mounts copied into the new namespace would still pass mount events back. Programs
    // started later inherit this namespace and see the same mounts.
    return ::geteuid() == 0 && ::unshare(CLONE_NEWNS) == 0
        && ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// Set once in main() before any test runs; init() skips each test while it is false.
bool g_isolated = false;

// An ext4 image mounted at `mountPoint` for as long as it lives.
class Volume
{
public:
    // Makes a fresh file system in `image` and mounts it.
    Volume(const QString &image, const QString &mountPoint)
        : m_image(image)
        , m_mountPoint(mountPoint)
    {
        QDir().mkpath(mountPoint);
        QFile file(image);
        // Resizing gives the image its full length at once, and the file is closed before
        // mkfs.ext4 writes into it.
        m_ok = file.open(QIODevice::WriteOnly) && file.resize(kImageBytes);
        file.close();
        // -F makes mkfs.ext4 accept a regular file where it expects a block device. The && chain
        // stops at the first failed step, so m_ok ends up true only if the volume is really
        // mounted.
        m_ok = m_ok && runQuietly("mkfs.ext4", {"-q", "-F", image}) && mount(false);
    }
    ~Volume() { unmount(); }

    bool isMounted() const { return m_ok; }
    QString path(const QString &relative = QString()) const
    {
        return relative.isEmpty() ? m_mountPoint : m_mountPoint + '/' + relative;
    }
    // Unmounts fully and mounts the image again, so what was written before is still there, now
    // read-only. If the unmount fails, nothing is mounted anew and the result is false.
    bool remountReadOnly() { return unmount() && mount(true); }
    bool mount(bool readOnly)
    {
        m_ok = runQuietly("mount", {"-o", readOnly ? "loop,ro" : "loop", m_image, m_mountPoint});
        return m_ok;
    }
    bool unmount()
    {
        // Unmounting a volume that is not mounted counts as success, so a test may unmount it
        // itself and the destructor then does nothing.
        if (!m_ok)
            return true;
        // m_ok means "mounted" here: a failed umount leaves it true and returns false, so a later
        // call tries again.
        m_ok = !runQuietly("umount", {m_mountPoint});
        return !m_ok;
    }

private:
    QString m_image;
    QString m_mountPoint;
    bool m_ok = false;
};

// The usage of the trash directories below `root` only (the machine's own volumes may have
// trash directories of their own).
TrashUsage within(const TrashUsage &usage, const QString &root)
{
    TrashUsage mine;
    for (const TrashDirectoryUsage &directory : usage.directories) {
        // The added slash keeps siblings out: with root "/x/mnt", "/x/mnt/.Trash-0" matches but
        // "/x/mnt2/.Trash-0" does not.
        if (directory.directory.path.startsWith(root + '/')) {
            mine.bytes += directory.bytes;
            mine.entries += directory.entries;
            mine.directories.append(directory);
        }
    }
    return mine;
}

} // namespace

class TstTrashVolume : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void volume_toolsAndLibraryShareTheVolumeTrash();
    void volume_mountingAndUnmountingAreNoticed();
    void volume_readOnlyVolumeChangesNothing();
    void move_throughALinkGoesToTheVolumeItReaches();
    void measure_doesNotEnterADirectoryMountedInsideItself();
    void empty_leavesFileSystemsMountedInsideTheTrashAlone();

private:
    // The sandbox holds the volume's image and mount point, so it must outlive the volume. Members
    // are destroyed in reverse order of declaration, which keeps that true even without cleanup().
    std::unique_ptr<TrashSandbox> m_sandbox;
    std::unique_ptr<Volume> m_volume;
};

void TstTrashVolume::init()
{
    if (!g_isolated)
        QSKIP("needs root for a mount namespace of its own");
    // Drops any earlier fixture before building a new one; resetting empty pointers is harmless.
    cleanup();
    m_sandbox = std::make_unique<TrashSandbox>();
    m_volume = std::make_unique<Volume>(m_sandbox->path("volume.img"), m_sandbox->path("mnt"));
    if (!m_volume->isMounted())
        QSKIP("cannot mount an ext4 image on a loop device here");
}

void TstTrashVolume::cleanup()
{
    // The volume goes first: its destructor unmounts while the mount point still exists, and only
    // then is the sandbox around it removed.
    m_volume.reset();
    m_sandbox.reset();
}

void TstTrashVolume::volume_toolsAndLibraryShareTheVolumeTrash()
{
    TrashSandbox &sandbox = *m_sandbox;
    Volume &volume = *m_volume;
    TrashSandbox::writeFile(volume.path("by-gio.txt"), QByteArray(7000, 'g'));
    TrashSandbox::writeFile(volume.path("by-trash-cli/inner"), QByteArray(30000, 't'));
    TrashSandbox::writeFile(volume.path("sub/by-library.txt"), "library");
    QCOMPARE(sandbox.run("gio", {"trash", volume.path("by-gio.txt")}), 0);
    QCOMPARE(sandbox.run("trash-put", {volume.path("by-trash-cli")}), 0);
    const TrashMoveResult moved = moveToTrash(volume.path("sub/by-library.txt"));
    QVERIFY2(moved.isMoved(), qPrintable(moved.error));

    // All three went to the volume's own trash, none to the home trash.
    const QString trash = volume.path(".Trash-" + uid());
    QCOMPARE(moved.directory.path, trash);
    QCOMPARE(moved.directory.topDir, volume.path());
    // The recorded path is relative to the volume's top directory, so the file in "sub" is stored
    // as "sub/by-library.txt" and not with the mount point in front.
    QCOMPARE(parseTrashInfo(readAll(trash + "/info/by-library.txt.trashinfo")).path,
             QByteArray("sub/by-library.txt"));
    QVERIFY(!QFileInfo::exists(sandbox.homeTrash() + "/files"));

    TrashMonitor monitor;
    QSignalSpy changed(&monitor, &TrashMonitor::usageChanged);
    // Usage is read only after the first signal, as the monitor delivers its result through the
    // event loop that wait() runs.
    QVERIFY(changed.wait(kSignalTimeoutMs));
    const TrashUsage mine = within(monitor.usage(), volume.path());
    QCOMPARE(mine.directories.size(), 1);
    QCOMPARE(mine.entries, qint64(3));
    QCOMPARE(mine.bytes, sandbox.duOfEntries(trash));

    QByteArray listed;
    QCOMPARE(sandbox.run("trash-list", {}, &listed), 0);
    // The leading space and trailing newline make the whole path match, not just the start or end
    // of a longer one.
    QVERIFY2(listed.contains(QFile::encodeName(" " + volume.path("sub/by-library.txt") + "\n")),
             listed.constData());
    QVERIFY2(listed.contains(QFile::encodeName(" " + volume.path("by-gio.txt") + "\n")),
             listed.constData());
    // Limiting the restore to "sub" leaves one candidate, so answering "0" picks by-library.txt.
    QCOMPARE(sandbox.run("trash-restore", {volume.path("sub")}, nullptr, "0\n"), 0);
    QCOMPARE(readAll(volume.path("sub/by-library.txt")), QByteArray("library"));
    // Polls because the monitor notices the restore some time later; three entries less the
    // restored one leaves two.
    QTRY_COMPARE_WITH_TIMEOUT(within(monitor.usage(), volume.path()).entries, qint64(2),
                              kSignalTimeoutMs);
}

void TstTrashVolume::volume_mountingAndUnmountingAreNoticed()
{
    TrashSandbox &sandbox = *m_sandbox;
    TrashSandbox::writeFile(m_volume->path(".Trash-" + uid() + "/files/old"),
                            QByteArray(12000, 'o'));
    const QString trash = m_volume->path(".Trash-" + uid());
    // Taken while the volume is still mounted, since its trash cannot be reached after the unmount
    // below.
    const qint64 bytes = sandbox.duOfEntries(trash);
    QVERIFY(m_volume->unmount());

    TrashMonitor monitor;
    QSignalSpy changed(&monitor, &TrashMonitor::usageChanged);
    QVERIFY(changed.wait(kSignalTimeoutMs));
    QCOMPARE(within(monitor.usage(), sandbox.path()).entries, qint64(0));

    QVERIFY(m_volume->mount(false));
    // "old" has no info file, yet it is expected to count as one entry.
    QTRY_COMPARE_WITH_TIMEOUT(within(monitor.usage(), sandbox.path()).entries, qint64(1),
                              kSignalTimeoutMs);
    QCOMPARE(within(monitor.usage(), sandbox.path()).bytes, bytes);
    QVERIFY(m_volume->unmount());
    QTRY_COMPARE_WITH_TIMEOUT(within(monitor.usage(), sandbox.path()).entries, qint64(0),
                              kSignalTimeoutMs);
}

void TstTrashVolume::volume_readOnlyVolumeChangesNothing()
{
    Volume &volume = *m_volume;
    TrashSandbox::writeFile(volume.path("keep.txt"), "keep");
    TrashSandbox::writeFile(volume.path(".Trash-" + uid() + "/files/entry"), "entry");
    TrashSandbox::writeFile(volume.path(".Trash-" + uid() + "/info/entry.trashinfo"),
                            "[Trash Info]\nPath=entry\n");
    TrashSandbox::writeFile(volume.path("other.txt"), "other");
    QVERIFY(volume.remountReadOnly());

    // Its trash exists, yet none can be written there.
    const TrashMoveResult moved = moveToTrash(volume.path("keep.txt"));
    QCOMPARE(moved.status, TrashMoveResult::Status::NoTrashForVolume);
    // The error must carry the system's own text for a read-only file system, not just a general
    // refusal.
    QVERIFY2(moved.error.contains(QString::fromLocal8Bit(std::strerror(EROFS))),
             qPrintable(moved.error));
    QCOMPARE(readAll(volume.path("keep.txt")), QByteArray("keep"));

    const TrashDirectory trash{TrashDirectory::Kind::VolumeOwn, volume.path(".Trash-" + uid()),
                               volume.path()};
    const TrashEmptyResult emptied = emptyTrashDirectory(trash);
    QCOMPARE(emptied.removedEntries, qint64(0));
    QVERIFY2(!emptied.errors.isEmpty(), "emptying a read-only volume reported no error");
    QCOMPARE(readAll(trash.filesPath() + "/entry"), QByteArray("entry"));

    TrashSizeCache cache;
    TrashDirectoryUsage usage;
    // Measuring must still succeed where nothing can be written.
    QVERIFY(measureTrashDirectory(trash, cache, {}, &usage));
    QCOMPARE(usage.entries, qint64(1));
}

void TstTrashVolume::move_throughALinkGoesToTheVolumeItReaches()
{
    TrashSandbox &sandbox = *m_sandbox;
    Volume &volume = *m_volume;
    TrashSandbox::writeFile(volume.path("sub/by-library.txt"), "library");
    TrashSandbox::writeFile(volume.path("sub/by-gio.txt"), "gio");
    QVERIFY(QFile::link(volume.path("sub"), sandbox.home() + "/link"));

    const TrashMoveResult moved = moveToTrash(sandbox.home() + "/link/by-library.txt");
    QVERIFY2(moved.isMoved(), qPrintable(moved.error));
    const QString trash = volume.path(".Trash-" + uid());
    QCOMPARE(moved.directory.path, trash);
    // The path is recorded as it lies on the volume, "sub/by-library.txt", with no trace of the
    // link it was reached through.
    QCOMPARE(parseTrashInfo(readAll(trash + "/info/by-library.txt.trashinfo")).path,
             QByteArray("sub/by-library.txt"));
    // Where gio puts the same.
    QCOMPARE(sandbox.run("gio", {"trash", sandbox.home() + "/link/by-gio.txt"}), 0);
    QVERIFY(QFileInfo::exists(trash + "/files/by-gio.txt"));
    QVERIFY(!QFileInfo::exists(sandbox.homeTrash() + "/files"));
}

void TstTrashVolume::measure_doesNotEnterADirectoryMountedInsideItself()
{
    TrashSandbox &sandbox = *m_sandbox;
    TrashSandbox::writeFile(sandbox.home() + "/box/inner/file", QByteArray(50000, 'f'));
    // The mount point must exist before the box is trashed, so that it moves along with it.
    QDir().mkpath(sandbox.home() + "/box/inner/loop");
    QCOMPARE(sandbox.run("trash-put", {sandbox.home() + "/box"}), 0);
    const QString box = sandbox.homeTrash() + "/files/box";
    const TrashDirectory trash{TrashDirectory::Kind::Home, sandbox.homeTrash(), QString()};
    TrashSizeCache cache;
    TrashDirectoryUsage before;
    QVERIFY(measureTrashDirectory(trash, cache, {}, &before));

    // The entry mounted again inside itself: a walk that entered it would never end.
    QVERIFY(runQuietly("mount", {"--bind", box, box + "/inner/loop"}));
    // With sizes left over from the first measurement, the second could be answered without
    // walking the tree.
    cache.clear();
    TrashDirectoryUsage looped;
    const bool measured = measureTrashDirectory(trash, cache, {}, &looped);
    // Unmounts before checking the result, because a failing QVERIFY returns at once and would
    // leave the mount in place for the sandbox's removal.
    QVERIFY(runQuietly("umount", {box + "/inner/loop"}));
    QVERIFY(measured);
    QVERIFY2(looped.errors.isEmpty(), qPrintable(looped.errors.join('\n')));
    // Entering the mount would count the 50000-byte file a second time, reaching at least
    // before.bytes + 50000. Staying below that bound shows it was left out, while allowing small
    // differences.
    QVERIFY2(looped.bytes < before.bytes + 50000, "what the mount showed again was counted");
}

void TstTrashVolume::empty_leavesFileSystemsMountedInsideTheTrashAlone()
{
    TrashSandbox &sandbox = *m_sandbox;
    TrashSandbox::writeFile(sandbox.home() + "/box/loose", "loose");
    QDir().mkpath(sandbox.home() + "/box/mounted");
    QDir().mkpath(sandbox.home() + "/box/bound");
    QCOMPARE(sandbox.run("trash-put", {sandbox.home() + "/box"}), 0);
    const QString box = sandbox.homeTrash() + "/files/box";

    // Another file system, and a bind mount of a directory of the same one, inside an entry.
    TrashSandbox::writeFile(m_volume->path("on-volume"), "volume");
    TrashSandbox::writeFile(sandbox.path("precious/kept"), "kept");
    QVERIFY(runQuietly("mount", {"--bind", m_volume->path(), box + "/mounted"}));
    // A bind mount from the same file system has the same device number as its surroundings, so
    // comparing device numbers alone would not reveal it.
    QVERIFY(runQuietly("mount", {"--bind", sandbox.path("precious"), box + "/bound"}));

    const TrashEmptyResult emptied = emptyTrashDirectory(
        {TrashDirectory::Kind::Home, sandbox.homeTrash(), QString()});
    // Both mounts come off before the results are checked. A bind mount shows the same files as
    // its source, so anything deleted through it would be missing from the original paths read
    // below.
    QVERIFY(runQuietly("umount", {box + "/mounted"}));
    QVERIFY(runQuietly("umount", {box + "/bound"}));
    // The box itself has to stay because of the mounts inside it, so it does not count as removed;
    // one error is expected for each of the two mounts.
    QCOMPARE(emptied.removedEntries, qint64(0));
    QCOMPARE(emptied.errors.size(), 2);
    QCOMPARE(readAll(m_volume->path("on-volume")), QByteArray("volume"));
    QCOMPARE(readAll(sandbox.path("precious/kept")), QByteArray("kept"));
    QVERIFY2(!QFileInfo::exists(box + "/loose"), "what could be removed was kept");
    QVERIFY2(QFileInfo::exists(sandbox.homeTrash() + "/info/box.trashinfo"),
             "the kept entry lost its info file");
}

int main(int argc, char *argv[])
{
    // Runs before the application object exists, because unshare() acts on the calling thread and
    // only threads started afterwards inherit the new namespace. Failure is not fatal; the tests
    // then skip.
    g_isolated = enterPrivateMountNamespace();
    QCoreApplication app(argc, argv);
    TstTrashVolume test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_trash_volume.moc"
