// SPDX-License-Identifier: GPL-3.0-or-later
#include "autostart.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace autostart {
namespace {

QString entryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/autostart/dregwell.desktop");
}

// The Exec key's quoting: inside double quotes, these characters take a backslash.
QByteArray quotedArgument(const QString &argument)
{
    QByteArray quoted = argument.toUtf8();
    for (const char *special : {"\\", "\"", "`", "$"})
        quoted.replace(special, QByteArray("\\") + special);
    return '"' + quoted + '"';
}

QByteArray entry(const QString &program)
{
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=dregwell\n"
           "Comment=A rubbish bin on the desktop that comes alive as it fills\n"
           "Exec=" + quotedArgument(program) + "\n"
           "Icon=user-trash\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

} // namespace

bool isEnabled()
{
    return QFile::exists(entryPath());
}

bool setEnabled(bool on, const QString &program)
{
    const QString path = entryPath();
    if (!on)
        return !QFile::exists(path) || QFile::remove(path);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(entry(program));
    return file.commit();
}

} // namespace autostart
