// SPDX-License-Identifier: GPL-3.0-or-later
#include "image_file.h"

#include "preview_text.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QSaveFile>

#include <qplatformdefs.h>

namespace {

// Decides whether a path may take an image and writes images through a temporary file. saveImage
// and tryImageTarget both ask canWriteImageAt first and open a QSaveFile only when it agrees, so a
// device or FIFO is turned away before any open. QSaveFile replaces the target only on commit. A
// false result comes with a text in *error, so error must point to a string.
constexpr QFileDevice::Permissions kAnyoneMayWrite = QFileDevice::WriteOwner
    | QFileDevice::WriteGroup | QFileDevice::WriteOther;
const QByteArray kFormatWithoutSuffix = QByteArrayLiteral("png");

QString cannotWrite(const QString &path, const QString &reason)
{
    //: %1 is a file's path, %2 why
    return PreviewText::tr("cannot write '%1': %2").arg(QDir::toNativeSeparators(path), reason);
}

QString notARegularFile(const QString &path)
{
    QT_STATBUF status;
    // stat follows symbolic links, so a link to a FIFO is named as a FIFO. When stat fails, the
    // general text at the end is used.
    if (QT_STAT(QFile::encodeName(path).constData(), &status) == 0) {
        if (S_ISDIR(status.st_mode))
            return PreviewText::tr("it is a directory");
        if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
            return PreviewText::tr("it is a device node, not a regular file");
        if (S_ISFIFO(status.st_mode))
            return PreviewText::tr("it is a FIFO, not a regular file");
        if (S_ISSOCK(status.st_mode))
            return PreviewText::tr("it is a socket, not a regular file");
    }
    return PreviewText::tr("it is not a regular file");
}

// QSaveFile reports a failed temporary file as if the target were missing.
QString cannotCreateBeside(const QString &path, const QSaveFile &file)
{
    return cannotWrite(
        path,
        PreviewText::tr("no new file can be made in its directory (%1)").arg(file.errorString()));
}

} // namespace

bool canWriteImageAt(const QString &path, QString *error)
{
    const QFileInfo target(path);
    // exists follows links too: a dangling link counts as nothing there and is judged by its
    // directory alone.
    if (target.exists()) {
        if (!target.isFile()) {
            *error = cannotWrite(path, notARegularFile(path));
            return false;
        }
        // Mode 0444 has no write bit and is refused even where isWritable says yes, as for root;
        // another user's 0644 file has one but fails isWritable.
        if (!(target.permissions() & kAnyoneMayWrite) || !target.isWritable()) {
            *error = cannotWrite(path, PreviewText::tr("the file is read-only"));
            return false;
        }
    }
    const QFileInfo directory(target.absolutePath());
    if (!directory.isDir()) {
        *error = cannotWrite(path,
                             PreviewText::tr("the directory '%1' does not exist")
                                 .arg(QDir::toNativeSeparators(directory.filePath())));
        return false;
    }
    return true;
}

bool tryImageTarget(const QString &path, QString *error)
{
    if (!canWriteImageAt(path, error))
        return false;
    QSaveFile trial(path);
    if (trial.open(QIODevice::WriteOnly)) {
        // Without a commit the temporary file goes away with trial.
        trial.cancelWriting();
        return true;
    }
    *error = cannotCreateBeside(path, trial);
    return false;
}

QByteArray imageFormatForName(const QString &path)
{
    // Only the part after the last dot counts: sheet.v2.PNG gives png.
    const QByteArray suffix = QFileInfo(path).suffix().toLower().toUtf8();
    if (suffix.isEmpty())
        return kFormatWithoutSuffix;
    return QImageWriter::supportedImageFormats().contains(suffix) ? suffix : QByteArray();
}

bool saveImage(const QImage &image, const QString &path, const QByteArray &format, QString *error)
{
    if (!canWriteImageAt(path, error))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = cannotCreateBeside(path, file);
        return false;
    }
    QImageWriter writer(&file, format);
    if (!writer.write(image)) {
        *error = cannotWrite(path, writer.errorString());
        return false;
    }
    // Buffered data is flushed here, so a full disk may show up only now. Any return before this
    // point drops the temporary file.
    if (!file.commit()) {
        *error = cannotWrite(path, file.errorString());
        return false;
    }
    return true;
}
