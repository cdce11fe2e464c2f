// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>
#include <memory>

class QCoreApplication;

// Qt ends a program with an abort when no window system can be reached. The
// window asks first, and turns what it cannot foresee into a clear message.

// Whether the environment names a display a window could open on: for X11
// (xcb) DISPLAY must be set, for Wayland WAYLAND_DISPLAY; without
// QT_QPA_PLATFORM either will do, and any other platform it names (offscreen,
// vnc, ...) counts as usable. No, with a text saying what is missing,
// otherwise. Only reads the environment.
bool displayLooksUsable(QString *why);

// The message for a window system that does not answer, naming the display's
// variables as they are now; in the user's language when an application with
// its catalogues is running.
QString noWindowSystemAnswered();

// Makes the application with make on the calling (main) thread. Should Qt
// still find no usable platform (a DISPLAY with no server behind it, a
// platform that does not exist), the program ends there with message on
// standard error and exit status 1 instead of Qt's abort.
std::unique_ptr<QCoreApplication>
openWindowSystem(const std::function<std::unique_ptr<QCoreApplication>()> &make,
                 const QString &message);
