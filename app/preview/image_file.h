// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

class QImage;

// Where the program may put an image, and how it puts it there. Nothing here
// ever opens, truncates or replaces anything but a regular file.

// Whether an image may be written at path. Yes when nothing is there yet and
// its directory exists, or when a writable regular file is there (a symbolic
// link counts as what it points to). No, with an error text naming the path
// and the reason, for a device node, a FIFO, a socket, a directory, a file
// marked read-only (even for root, who could write it), or a missing parent
// directory. Touches nothing.
bool canWriteImageAt(const QString &path, QString *error);

// canWriteImageAt, and then proves that the directory takes new files (a
// read-only mount or /proc does not, whatever its permissions say) by making
// a temporary file beside the target and removing it again.
bool tryImageTarget(const QString &path, QString *error);

// The image format that the file name's suffix asks for, compared without
// case ("png" for a name without a suffix), or empty when Qt cannot write it.
QByteArray imageFormatForName(const QString &path);

// Writes image in format through a temporary file in the target's directory,
// renamed over the target only when complete, after checking the target again
// with canWriteImageAt. False with an error text otherwise; then no file is
// left behind and an existing target is unchanged.
bool saveImage(const QImage &image, const QString &path, const QByteArray &format, QString *error);
