// SPDX-License-Identifier: GPL-3.0-or-later
#include "autostart.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

#include <autostart_entry.h>

namespace autostart {
namespace {

QString entryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/autostart/") + QLatin1String(dregwell::kAutostartFileName);
}

// The Exec key's quoting: inside double quotes, these characters take a backslash.
QByteArray quotedArgument(const QString &argument)
{
    QByteArray quoted = argument.toUtf8();
    for (const char *special : {"\\", "\"", "`", "$"})
        quoted.replace(special, QByteArray("\\") + special);
    return '"' + quoted + '"';
}

// The installed template, started as the program that writes it: a program
// run from where it was built starts at login as well as an installed one.
QByteArray entry(const QString &program)
{
    static const QRegularExpression exec(QStringLiteral("^Exec=.*$"),
                                         QRegularExpression::MultilineOption);
    QString text = QString::fromUtf8(dregwell::kAutostartEntry);
    return text.replace(exec, QStringLiteral("Exec=") + QString::fromUtf8(quotedArgument(program)))
        .toUtf8();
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
