// SPDX-License-Identifier: GPL-3.0-or-later
// Measuring a large trash: the first measurement against `du -sB1` of the same tree, and
// the update that one more trashed file causes against that first measurement.
//
//   build/tests/trash/trash_benchmark --benchmark_repetitions=5

#include "trash_directories.h"
#include "trash_info.h"
#include "trash_usage.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <chrono>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

constexpr int kDirectories = 1000;
constexpr int kFilesEach = 100;

using Clock = std::chrono::steady_clock;

void writeSmallFile(const QByteArray &path, const QByteArray &content)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, content.constData(), size_t(content.size())) != content.size())
        qFatal("cannot write %s", path.constData());
    ::close(fd);
}

// 100,000 small files in 1,000 trashed directories, each with its info file, made once.
class LargeTrash
{
public:
    LargeTrash()
    {
        const QByteArray files = QFile::encodeName(m_dir.filePath("Trash/files"));
        const QByteArray info = QFile::encodeName(m_dir.filePath("Trash/info"));
        QDir().mkpath(QFile::decodeName(files));
        QDir().mkpath(QFile::decodeName(info));
        for (int d = 0; d < kDirectories; ++d) {
            const QByteArray name = "dir" + QByteArray::number(d);
            const QByteArray dir = files + '/' + name;
            ::mkdir(dir.constData(), 0755);
            for (int f = 0; f < kFilesEach; ++f)
                writeSmallFile(dir + "/file" + QByteArray::number(f), QByteArray(1 + f % 200, 'x'));
            writeSmallFile(
                info + '/' + name + ".trashinfo",
                dregwell::formatTrashInfo("/home/user/" + name, QDateTime::currentDateTime()));
        }
        m_trash = {dregwell::TrashDirectory::Kind::Home, m_dir.filePath("Trash"), QString()};
        m_files = files;
        m_info = info;
    }

    const dregwell::TrashDirectory &trash() const { return m_trash; }
    const QByteArray &files() const { return m_files; }
    const QByteArray &info() const { return m_info; }

private:
    QTemporaryDir m_dir;
    dregwell::TrashDirectory m_trash;
    QByteArray m_files;
    QByteArray m_info;
};

LargeTrash &largeTrash()
{
    static LargeTrash trash;
    return trash;
}

qint64 measureFresh(int threads = dregwell::MeasureControl().threads)
{
    dregwell::TrashSizeCache cache;
    dregwell::TrashDirectoryUsage usage;
    dregwell::MeasureControl control;
    control.threads = threads;
    if (!dregwell::measureTrashDirectory(largeTrash().trash(), cache, control, &usage))
        qFatal("measurement cancelled");
    return usage.bytes;
}

// `du -sB1 files/`, as a user would run it, output discarded.
void runDu(const QByteArray &path)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    char du[] = "du";
    char option[] = "-sB1";
    QByteArray target = path;
    char *argv[] = {du, option, target.data(), nullptr};
    pid_t pid = 0;
    int status = 0;
    if (posix_spawnp(&pid, "du", &actions, nullptr, argv, environ) != 0
        || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        qFatal("du failed");
    }
    posix_spawn_file_actions_destroy(&actions);
}

double seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// Both in the same iteration, caches warm: the counters give each one's time and the ratio.
// The range is the number of measuring threads (the library's default, and one).
void BM_FirstMeasurementAgainstDu(benchmark::State &state)
{
    const int threads = int(state.range(0));
    measureFresh(threads);
    runDu(largeTrash().files());
    double ours = 0;
    double theirs = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        benchmark::DoNotOptimize(measureFresh(threads));
        const Clock::time_point middle = Clock::now();
        runDu(largeTrash().files());
        const Clock::time_point end = Clock::now();
        ours += seconds(middle - start);
        theirs += seconds(end - middle);
        state.SetIterationTime(seconds(middle - start));
    }
    const double n = double(state.iterations());
    state.counters["library_ms"] = 1000 * ours / n;
    state.counters["du_ms"] = 1000 * theirs / n;
    state.counters["ratio"] = ours / theirs;
}
BENCHMARK(BM_FirstMeasurementAgainstDu)
    ->ArgName("threads")
    ->Arg(dregwell::MeasureControl().threads)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// One more file trashed into the measured trash: the update measures only that file. Its
// time against a full first measurement is the "share" counter. The monitor's watch names
// the new file (range 1); without a name (range 0, after a lost watch event) files/ is
// listed again to find it.
void BM_UpdateAfterOneMoreFile(benchmark::State &state)
{
    const bool named = state.range(0) != 0;
    double full = 1e9;
    for (int i = 0; i < 3; ++i) {
        const Clock::time_point start = Clock::now();
        measureFresh();
        full = std::min(full, seconds(Clock::now() - start));
    }
    dregwell::TrashSizeCache cache;
    dregwell::TrashDirectoryUsage usage;
    dregwell::measureTrashDirectory(largeTrash().trash(), cache, {}, &usage);
    const qint64 entries = usage.entries;
    const QByteArray name = "one-more.txt";
    const QSet<QByteArray> names{name};
    const QByteArray file = largeTrash().files() + '/' + name;
    const QByteArray info = largeTrash().info() + '/' + name + ".trashinfo";
    double updates = 0;
    for (auto _ : state) {
        writeSmallFile(
            info, dregwell::formatTrashInfo("/home/user/" + name, QDateTime::currentDateTime()));
        writeSmallFile(file, "one more");
        const Clock::time_point start = Clock::now();
        dregwell::measureTrashDirectory(largeTrash().trash(), cache, {}, &usage,
                                        named ? &names : nullptr);
        const double update = seconds(Clock::now() - start);
        if (usage.entries != entries + 1)
            qFatal("the update missed the new file");
        updates += update;
        state.SetIterationTime(update);
        ::unlink(file.constData());
        ::unlink(info.constData());
        dregwell::measureTrashDirectory(largeTrash().trash(), cache, {}, &usage, &names);
    }
    state.counters["full_ms"] = 1000 * full;
    state.counters["share"] = updates / double(state.iterations()) / full;
}
BENCHMARK(BM_UpdateAfterOneMoreFile)
    ->ArgName("named")
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
