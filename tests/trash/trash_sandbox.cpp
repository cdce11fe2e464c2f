// SPDX-License-Identifier: GPL-3.0-or-later
#include "trash_sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {

// The first column is saved and overwritten by the constructor; the second is the directory below
// the temporary root. "home", "data" and "runtime" are also spelled out in home(), homeTrash() and
// the constructor, so a rename has to reach those too.
const char *const kVariables[][2] = {
    {"HOME", "home"},
    {"XDG_DATA_HOME", "data"},
    {"XDG_CONFIG_HOME", "config"},
    {"XDG_CACHE_HOME", "cache"},
    {"XDG_RUNTIME_DIR", "runtime"},
};
// An environment value cannot contain a NUL, so this one-byte value cannot clash with a variable
// that was set, even to an empty string. The length must be given: without it the literal would
// read as empty.
const QByteArray kUnset("\0", 1);
constexpr int kToolTimeoutMs = 60000;
// Two at once would restore each other's environment out of order, pointing later tools
// at the real home.
int g_liveSandboxes = 0;

} // namespace

TrashSandbox::TrashSandbox()
{
    if (g_liveSandboxes++ != 0)
        qFatal("only one temporary home may live at a time");
    if (!m_dir.isValid())
        qFatal("cannot create a temporary home: %s", qPrintable(m_dir.errorString()));
    // The old value is saved before qputenv() replaces it. The directories are made here too, so
    // tools find them existing.
    for (const auto &[variable, sub] : kVariables) {
        QDir().mkpath(path(QLatin1String(sub)));
        m_saved.append(
            {variable, qEnvironmentVariableIsSet(variable) ? qgetenv(variable) : kUnset});
        qputenv(variable, QFile::encodeName(path(QLatin1String(sub))));
    }
    // The XDG rules ask for a runtime directory that only its owner can enter, mode 0700.
    QFile::setPermissions(path(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QDir().mkpath(volume());
}

// The old environment comes back first, variables that were unset being removed and not left
// empty. The tree goes next, and the count drops last.
TrashSandbox::~TrashSandbox()
{
    for (const auto &[variable, value] : m_saved) {
        if (value == kUnset)
            qunsetenv(variable.constData());
        else
            qputenv(variable.constData(), value);
    }
    // Remove also what tests left unwritable or named in bytes no QString holds (which the
    // temporary directory's own removal would leave behind).
    QProcess::execute(QStringLiteral("chmod"),
                      {QStringLiteral("-R"), QStringLiteral("u+rwx"), m_dir.path()});
    QProcess::execute(QStringLiteral("rm"),
                      {QStringLiteral("-rf"), QStringLiteral("--one-file-system"),
                       QStringLiteral("--"), m_dir.path()});
    --g_liveSandboxes;
}

QString TrashSandbox::path(const QString &relative) const
{
    return relative.isEmpty() ? m_dir.path() : m_dir.filePath(relative);
}

dregwell::TrashLocations TrashSandbox::locations() const
{
    dregwell::TrashLocations locations;
    locations.homeTrash = homeTrash();
    locations.volumeTopDirs = QStringList{volume()};
    return locations;
}

// The environment is read at the call, so it holds what the constructor set. On -1 `output` is
// left as it was.
int TrashSandbox::run(const QString &program, const QStringList &arguments, QByteArray *output,
                      const QByteArray &input) const
{
    QProcess process;
    process.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    process.setWorkingDirectory(home());
    process.start(program, arguments);
    if (!process.waitForStarted(kToolTimeoutMs))
        return -1;
    process.write(input);
    // Closing the channel gives the tool an end of input after `input`, so one that reads to the
    // end does not wait until the timeout.
    process.closeWriteChannel();
    if (!process.waitForFinished(kToolTimeoutMs) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    if (output)
        *output = process.readAllStandardOutput();
    return process.exitCode();
}

QString TrashSandbox::realVolumeTrash() const
{
    // Unlike in locations(), volumeTopDirs keeps its default here, so the search is not narrowed
    // to the sandbox's volume.
    dregwell::TrashLocations real;
    real.homeTrash = homeTrash();
    for (const dregwell::TrashDirectory &found : dregwell::findTrashDirectories(real)) {
        if (found.kind != dregwell::TrashDirectory::Kind::Home && !found.path.startsWith(path()))
            return found.path;
    }
    return QString();
}

void TrashSandbox::writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
}

qint64 TrashSandbox::du(const QStringList &paths) const
{
    // du without operands would measure the working directory.
    if (paths.isEmpty())
        return 0;
    QByteArray output;
    if (run(QStringLiteral("du"),
            QStringList{QStringLiteral("-sB1"), QStringLiteral("-c"), QStringLiteral("--")} + paths,
            &output)
        != 0) {
        return -1;
    }
    const QList<QByteArray> lines = output.trimmed().split('\n');
    // With -c the total is the last line, so "8192\ttotal" gives 8192, and line breaks in earlier
    // names do no harm.
    return lines.last().split('\t').first().toLongLong();
}

qint64 TrashSandbox::duOfEntries(const QString &trashDirectory) const
{
    // du of files/ less files/ itself: exact for any names, hard links still once.
    const QString files = trashDirectory + QLatin1String("/files");
    QByteArray blocks;
    if (run(QStringLiteral("stat"), {QStringLiteral("-c"), QStringLiteral("%b %B"), files}, &blocks)
        != 0)
        return -1;
    const QList<QByteArray> fields = blocks.trimmed().split(' ');
    // Allocated blocks times the block unit is what du counts for files/ itself: 8 blocks of 512
    // take off 4096.
    return du({files}) - fields.value(0).toLongLong() * fields.value(1).toLongLong();
}
