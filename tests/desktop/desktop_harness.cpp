// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop_harness.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace harness {

QString runTool(const QString &program, const QStringList &args, int *status)
{
    // A tool that cannot start leaves the result empty, and one still running after the wait is
    // killed by QProcess's destructor on return.
    QProcess tool;
    tool.start(program, args);
    tool.waitForFinished(kTimeoutMs);
    if (status)
        *status = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    return QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed();
}

QStringList visibleWindows(const QString &name, qint64 pid)
{
    // Without --all, xdotool accepts a window that meets any one of the conditions, so a pid would
    // let in windows with other names.
    QStringList args{QStringLiteral("search"), QStringLiteral("--all"),
                     QStringLiteral("--onlyvisible")};
    if (pid)
        args << QStringLiteral("--pid") << QString::number(pid);
    args << QStringLiteral("--name") << name;
    // xdotool prints one id per line; skipping empty parts makes no match an empty list instead of
    // a list holding one empty string.
    return runTool(QStringLiteral("xdotool"), args).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QRect windowGeometry(const QString &id)
{
    const QString shell = runTool(QStringLiteral("xdotool"),
                                  {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id});
    auto value = [&shell](const char *key) {
        // MultilineOption lets ^ and $ match at each line of the KEY=value output, and the
        // optional minus sign keeps positions left of or above the screen's origin.
        const QRegularExpression line(QStringLiteral("^%1=(-?\\d+)$").arg(QLatin1String(key)),
                                      QRegularExpression::MultilineOption);
        // A missing key captures nothing and reads as 0, which is how a window that is gone
        // becomes an empty rectangle. X=-5, Y=20, WIDTH=128 and HEIGHT=96 give QRect(-5, 20, 128,
        // 96).
        return line.match(shell).captured(1).toInt();
    };
    return {value("X"), value("Y"), value("WIDTH"), value("HEIGHT")};
}

TemporaryHome::TemporaryHome()
{
    for (const char *dir : {"data", "config", "cache", "runtime"})
        QDir(m_dir.path()).mkpath(QString::fromLatin1(dir));
    QFile::setPermissions(path("runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // This copies the process environment as it is now, DISPLAY included, so inside runOnXvfb a
    // home has to be constructed by tests, after the variables are set.
    m_environment = QProcessEnvironment::systemEnvironment();
    m_environment.insert(QStringLiteral("HOME"), m_dir.path());
    m_environment.insert(QStringLiteral("XDG_DATA_HOME"), path("data"));
    m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"), path("config"));
    m_environment.insert(QStringLiteral("XDG_CACHE_HOME"), path("cache"));
    m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), path("runtime"));
    m_environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                         QStringLiteral("unix:path=") + path("no-session-bus"));
    m_environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    m_environment.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
    // English, whatever this machine's language, unless a test sets LANG itself.
    for (const char *name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"})
        m_environment.remove(QString::fromLatin1(name));
    // The three variables removed above outrank LANG, which would have no effect on messages while
    // one of them was set.
    m_environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
}

QString TemporaryHome::path(const char *name) const
{
    return m_dir.filePath(QString::fromLatin1(name));
}

std::unique_ptr<QSettings> TemporaryHome::store() const
{
    // Each call opens a new QSettings on the same file, owned by the caller.
    return std::make_unique<QSettings>(path("config") + QStringLiteral("/Brindlemoor/dregwell.conf"),
                                       QSettings::IniFormat);
}

int runOnXvfb(QSize screen, const std::function<int()> &tests)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return 1;
    QProcess xvfb;
    // Never reset: a server resets when its last client leaves, and refuses
    // a client that connects meanwhile, as a toy started between two may.
    xvfb.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Runs in the child before exec: clearing the close-on-exec flag keeps the write end open
    // under the number that -displayfd names.
    xvfb.setChildProcessModifier([fd = pipeFds[1]] { fcntl(fd, F_SETFD, 0); });
    xvfb.start(QStringLiteral("Xvfb"),
               {QStringLiteral("-displayfd"), QString::number(pipeFds[1]),
                QStringLiteral("-screen"), QStringLiteral("0"),
                QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()),
                QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset")});
    // The parent's copy has to go before the read, or a server that exits early would never bring
    // end of file and the loop below would block.
    close(pipeFds[1]);
    QByteArray number;
    char c = 0;
    // The server writes its display number and a newline once it is ready, so 7 and a newline make
    // DISPLAY ":7".
    while (read(pipeFds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(pipeFds[0]);
    if (number.isEmpty()) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    qputenv("DISPLAY", ":" + number);
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    // No bus started on demand through the display, left running after the tests.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QFile::encodeName(runtime.path()) + "/none");
    qputenv("QT_QPA_PLATFORM", "xcb");
    qunsetenv("WAYLAND_DISPLAY");
    // The program speaks English to every test but those that choose a language.
    for (const char *name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"})
        qunsetenv(name);
    qputenv("LANG", "C.UTF-8");
    // Qt reads these variables when the application object is constructed, so tests must create it
    // itself.
    const int status = tests();
    xvfb.terminate();
    xvfb.waitForFinished(kTimeoutMs);
    return status;
}

} // namespace harness
