// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the desktop test programs share: an X server of their own, a home of
// their own for each run of the program, and the outside tools they drive it
// with. Everything runs on the test's main thread.

#include <QProcessEnvironment>
#include <QRect>
#include <QSettings>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace harness {

// The longest any single wait of a test lasts.
constexpr int kTimeoutMs = 5000;

// Runs program to its end (at most kTimeoutMs) and gives its trimmed
// standard output; status gets its exit code, or -1 when it crashed or hung.
QString runTool(const QString &program, const QStringList &args, int *status = nullptr);

// The ids of the shown windows whose name matches the regular expression
// name, of the process pid (any process when 0).
QStringList visibleWindows(const QString &name, qint64 pid = 0);

// Where the window id lies on the screen, or an empty rectangle when it is
// gone.
QRect windowGeometry(const QString &id);

// A home of its own for a run of the program: data, config, cache and
// runtime directories inside, and an environment that points there, with no
// Wayland, no desktop named, no session bus (an address nothing listens on,
// so that none is started on demand either) and English as the language. The
// directories go with it.
class TemporaryHome
{
public:
    TemporaryHome();

    // The file or directory name inside the home.
    QString path(const char *name) const;
    QProcessEnvironment environment() const { return m_environment; }
    // The program's settings store in this home.
    std::unique_ptr<QSettings> store() const;

private:
    QTemporaryDir m_dir;
    QProcessEnvironment m_environment;
};

// Starts an Xvfb of the given size on a display it picks itself (so that
// parallel runs never share one), points DISPLAY and the platform there (and
// the session bus nowhere, as in TemporaryHome, and the language to English),
// runs tests and stops the server. Gives what tests gave, or 1 when Xvfb did
// not start.
int runOnXvfb(QSize screen, const std::function<int()> &tests);

} // namespace harness
