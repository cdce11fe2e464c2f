// SPDX-License-Identifier: GPL-3.0-or-later
#include "display_check.h"

#include "preview_options.h"
#include "preview_text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

namespace {

// Decides from environment variables whether a window could open, then guards the creation of the
// application in case that guess was too hopeful. displayLooksUsable only inspects the environment
// and explains a refusal; openWindowSystem swaps in a message handler that turns a fatal Qt
// message into a readable exit. The two share the wording of describe, and the handler reaches its
// predecessor through a file-wide pointer.
const char kPlatformVariable[] = "QT_QPA_PLATFORM";

QString describe(const char *variable)
{
    const QString value = qEnvironmentVariable(variable);
    //: %1 is an environment variable's name
    return value.isEmpty() ? PreviewText::tr("%1 is not set").arg(QLatin1String(variable))
                           : QStringLiteral("%1='%2'").arg(QLatin1String(variable), value);
}

// Checks only that the socket's path exists; nothing connects to it, so a stale socket still
// counts.
bool waylandReachable()
{
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return true;
    // Without WAYLAND_DISPLAY a Wayland client tries the compositor's default socket.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty()
        && QFileInfo::exists(QDir(runtime).filePath(QStringLiteral("wayland-0")));
}

bool platformLooksUsable(const QString &platform)
{
    if (platform == QLatin1String("xcb"))
        return !qEnvironmentVariableIsEmpty("DISPLAY");
    // The prefix also matches variants such as wayland-egl.
    if (platform.startsWith(QLatin1String("wayland")))
        return waylandReachable();
    return true;
}

QtMessageHandler g_qtHandler = nullptr;
// Made before the window system is tried: while Qt makes the application, no
// catalogue is installed on it.
QString g_noWindowSystem;

void endOnFatal(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtFatalMsg) {
        if (g_qtHandler)
            g_qtHandler(type, context, message);
        return;
    }
    std::fprintf(stderr, "dregwell_preview: %s\n", g_noWindowSystem.toUtf8().constData());
    std::fflush(stderr);
    std::_Exit(kExitFailure);
}

} // namespace

bool displayLooksUsable(QString *why)
{
    QStringList platforms;
    for (const QString &entry :
         qEnvironmentVariable(kPlatformVariable).split(QLatin1Char(';'), Qt::SkipEmptyParts))
        platforms << entry.section(QLatin1Char(':'), 0, 0).trimmed();
    if (platforms.isEmpty())
        platforms = QStringList{QStringLiteral("xcb"), QStringLiteral("wayland")};
    for (const QString &platform : platforms)
        if (platformLooksUsable(platform))
            return true;
    *why =
        //: %1, %2 and %3 tell the environment variables of the display: "DISPLAY is not set"
        PreviewText::tr(
            "--window needs a display, and there is none: %1, %2, %3 (run it in a desktop session, "
            "or under xvfb-run)")
            .arg(describe("DISPLAY"), describe("WAYLAND_DISPLAY"), describe(kPlatformVariable));
    return false;
}

QString noWindowSystemAnswered()
{
    //: %1, %2 and %3 tell the environment variables of the display: "DISPLAY is not set"
    return PreviewText::tr(
               "--window cannot open a window: no window system answered (%1, %2, %3)")
        .arg(describe("DISPLAY"), describe("WAYLAND_DISPLAY"), describe(kPlatformVariable));
}

std::unique_ptr<QCoreApplication>
openWindowSystem(const std::function<std::unique_ptr<QCoreApplication>()> &make,
                 const QString &message)
{
    g_noWindowSystem = message;
    g_qtHandler = qInstallMessageHandler(endOnFatal);
    std::unique_ptr<QCoreApplication> app = make();
    qInstallMessageHandler(g_qtHandler);
    return app;
}
