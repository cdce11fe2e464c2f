// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>

// The two small text formats of a trash directory, read and written as pure functions on
// bytes: no file system, no locale, no global state, so any byte string is a valid input.
//
// A file name is a byte string here, as the kernel sees it (QFile::encodeName of a QString):
// names with newlines or invalid UTF-8 pass through unchanged.

namespace dregwell {

// --- NAME.trashinfo ---------------------------------------------------------------------

enum class TrashInfoError {
    None,
    NoGroup,            // no "[Trash Info]" group line at all (empty, binary, truncated early)
    NoPath,             // the group has no Path= key, or an empty one
    BadPercentEncoding, // Path= holds '%' not followed by two hex digits, or decodes to a NUL
};

struct TrashInfo
{
    TrashInfoError error = TrashInfoError::None;
    // The original location, percent-decoded: absolute for the home trash, absolute or
    // relative to the volume's top directory for a volume trash. Empty on error.
    QByteArray path;
    // DeletionDate= as local time; invalid when absent or not "yyyy-MM-ddThh:mm:ss"
    // (an unreadable date alone does not make the info file invalid).
    QDateTime deletionDate;

    bool isValid() const { return error == TrashInfoError::None; }
};

// Reads the content of a .trashinfo file. Lines end at '\n' (a trailing '\r' is dropped); a
// last line without '\n' (a truncated file) is read as it is. Blank lines and lines starting
// with '#' are skipped. Keys count only inside the "[Trash Info]" group (its first occurrence;
// other groups are ignored), and the first Path= and DeletionDate= there win. Never fails
// otherwise; whatever the bytes, the result says what was wrong.
TrashInfo parseTrashInfo(const QByteArray &content);

// The content of a .trashinfo file for `path` (bytes as the file system names them) deleted at
// `deletionTime` (written as its local time, seconds). The path is percent-encoded except for
// unreserved characters and '/', so newlines and invalid UTF-8 survive the round trip.
QByteArray formatTrashInfo(const QByteArray &path, const QDateTime &deletionTime);

// --- directorysizes -----------------------------------------------------------------------

// One line of the cache: a trashed directory `name` (files/NAME) used `bytes` of disk when
// its NAME.trashinfo had the modification time `infoMtime` (seconds since the epoch).
struct DirectorySize
{
    qint64 bytes = 0;
    qint64 infoMtime = 0;
    QByteArray name; // percent-decoded
    bool operator==(const DirectorySize &o) const
    {
        return bytes == o.bytes && infoMtime == o.infoMtime && name == o.name;
    }
};

struct DirectorySizes
{
    QList<DirectorySize> lines; // in file order; for a name given twice the later line wins
    int skippedLines = 0;       // lines that did not parse (blank lines are not counted)
};

// Reads the content of a directorysizes file, one "SIZE MTIME NAME" line each. A line is
// skipped (and counted) when SIZE or MTIME is not a plain decimal number that fits in 63
// bits (0 to 9223372036854775807; leading zeros are allowed), the separators are not single
// spaces, or NAME is empty, badly percent-encoded, or decodes to ".", "..", or something
// holding '/' or NUL.
DirectorySizes parseDirectorySizes(const QByteArray &content);

// The content of a directorysizes file holding `lines`, in order, which
// parseDirectorySizes reads back exactly. A line it could not read back (a negative size or
// time, a name it would skip) is left out.
QByteArray formatDirectorySizes(const QList<DirectorySize> &lines);

// --- percent-encoding, shared by both --------------------------------------------------------

// Strict decoding: false (and `out` untouched) for a '%' not followed by two hex digits.
bool percentDecode(const QByteArray &in, QByteArray *out);
// Encodes every byte but A-Z a-z 0-9 - . _ ~ and, when keepSlash, '/'.
QByteArray percentEncode(const QByteArray &in, bool keepSlash);

} // namespace dregwell
