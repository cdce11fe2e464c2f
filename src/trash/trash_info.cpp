// SPDX-License-Identifier: GPL-3.0-or-later
#include "trash_info.h"

#include <limits>

namespace dregwell {

namespace {

const QByteArray kGroup = QByteArrayLiteral("[Trash Info]");
const QByteArray kPathKey = QByteArrayLiteral("Path=");
const QByteArray kDateKey = QByteArrayLiteral("DeletionDate=");
const char kDateFormat[] = "yyyy-MM-ddTHH:mm:ss";

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool isUnreserved(char c)
{
    // Plain ASCII ranges keep the locale out of it; bytes from 0x80 up match none of them and so
    // get encoded.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'
        || c == '.' || c == '_' || c == '~';
}

// Calls `line` for each line of `content`, without its '\n' and a trailing '\r'.
template <typename LineFunction>
void forEachLine(const QByteArray &content, LineFunction line)
{
    qsizetype start = 0;
    // Content ending in '\n' gives no extra empty line: "a\nb\n" calls `line` with "a" and "b"
    // only. Empty content gives no call.
    while (start < content.size()) {
        qsizetype end = content.indexOf('\n', start);
        if (end < 0)
            end = content.size();
        QByteArray text = content.mid(start, end - start);
        if (text.endsWith('\r'))
            text.chop(1);
        // The callback returns false to stop the reading early.
        if (!line(text))
            return;
        start = end + 1;
    }
}

// "yyyy-MM-ddThh:mm:ss" with digits exactly where they belong; anything else is invalid.
QDateTime parseDeletionDate(const QByteArray &text)
{
    static const char pattern[] = "dddd-dd-ddTdd:dd:dd";
    // The array's size counts its closing NUL, hence the - 1: a date must have exactly 19 bytes.
    if (text.size() != qsizetype(sizeof(pattern) - 1))
        return {};
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (pattern[i] == 'd' ? !digit : text[i] != pattern[i])
            return {};
    }
    // The digits are in place by now, but a month of 13 gets this far; fromString returns an
    // invalid QDateTime for it.
    return QDateTime::fromString(QString::fromLatin1(text), QString::fromLatin1(kDateFormat));
}

// A plain decimal number that fits in 63 bits (leading zeros allowed), or -1.
qint64 parseDecimal(const QByteArray &text)
{
    if (text.isEmpty())
        return -1;
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    qint64 value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return -1;
        const int digit = c - '0';
        // Tests before multiplying, so `value` cannot overflow. With 922337203685477580 read so
        // far, a 7 still fits and gives the largest qint64; for an 8 the bound drops to
        // 922337203685477579 and the number is refused.
        if (value > (kMax - digit) / 10)
            return -1;
        value = value * 10 + digit;
    }
    return value;
}

bool isUsableEntryName(const QByteArray &name)
{
    // An entry name must stand for one item directly inside files/, so anything that could name
    // another directory is refused.
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/')
        && !name.contains('\0');
}

} // namespace

bool percentDecode(const QByteArray &in, QByteArray *out)
{
    // Decoding goes to a local buffer, so `out` keeps its old value when a bad escape turns up
    // half-way.
    QByteArray decoded;
    decoded.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in[i] != '%') {
            decoded.append(in[i]);
            continue;
        }
        // Both digits must lie inside the input: in "ab%4" the '%' is at 2 and 2 + 2 reaches the
        // size 4, so it fails.
        if (i + 2 >= in.size())
            return false;
        const int high = hexValue(in[i + 1]);
        const int low = hexValue(in[i + 2]);
        if (high < 0 || low < 0)
            return false;
        // Either case of hex digit is accepted: "%4a" gives 4 * 16 + 10 = 74, the letter J.
        decoded.append(char(high * 16 + low));
        i += 2;
    }
    *out = decoded;
    return true;
}

QByteArray percentEncode(const QByteArray &in, bool keepSlash)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray encoded;
    encoded.reserve(in.size());
    for (char c : in) {
        if (isUnreserved(c) || (keepSlash && c == '/')) {
            encoded.append(c);
        } else {
            // char may be signed, and shifting a negative value would index outside `hex`. As an
            // unsigned byte, 0xE9 gives 14 and 9, so "%E9".
            const auto byte = static_cast<unsigned char>(c);
            encoded.append('%');
            encoded.append(hex[byte >> 4]);
            encoded.append(hex[byte & 15]);
        }
    }
    return encoded;
}

TrashInfo parseTrashInfo(const QByteArray &content)
{
    TrashInfo info;
    bool inGroup = false;
    bool groupSeen = false;
    bool pathSeen = false;
    bool dateSeen = false;
    QByteArray encodedPath;
    forEachLine(content, [&](const QByteArray &line) {
        if (line.isEmpty() || line.startsWith('#'))
            return true;
        if (line.startsWith('[')) {
            // Once the group has been seen, the next line starting with '[' ends the parse,
            // whatever group it opens.
            if (groupSeen)
                return false; // only the first [Trash Info] group counts
            // The whole line must match, so "[Trash Info]" followed by a space is treated as some
            // other group, and its keys are ignored.
            inGroup = line == kGroup;
            groupSeen = inGroup;
            return true;
        }
        if (!inGroup)
            return true;
        if (!pathSeen && line.startsWith(kPathKey)) {
            // Set even when the value is empty, so an empty first Path= gives NoPath although a
            // later one may hold a path.
            pathSeen = true;
            encodedPath = line.mid(kPathKey.size());
        } else if (!dateSeen && line.startsWith(kDateKey)) {
            dateSeen = true;
            info.deletionDate = parseDeletionDate(line.mid(kDateKey.size()));
        }
        return true;
    });
    if (!groupSeen) {
        info.error = TrashInfoError::NoGroup;
    } else if (encodedPath.isEmpty()) {
        info.error = TrashInfoError::NoPath;
    } else if (!percentDecode(encodedPath, &info.path) || info.path.contains('\0')) {
        info.error = TrashInfoError::BadPercentEncoding;
        info.path.clear();
    }
    // The date may have been read before the path proved bad; it is dropped so that an invalid
    // result carries no data.
    if (!info.isValid())
        info.deletionDate = {};
    return info;
}

QByteArray formatTrashInfo(const QByteArray &path, const QDateTime &deletionTime)
{
    // A path "/home/a b" is written as "Path=/home/a%20b". The date has no zone, so parseTrashInfo
    // reads it back as local time of whoever reads it.
    return kGroup + '\n' + kPathKey + percentEncode(path, true) + '\n' + kDateKey
        + deletionTime.toLocalTime().toString(QString::fromLatin1(kDateFormat)).toLatin1() + '\n';
}

DirectorySizes parseDirectorySizes(const QByteArray &content)
{
    DirectorySizes sizes;
    forEachLine(content, [&](const QByteArray &line) {
        if (line.isEmpty())
            return true;
        const qsizetype first = line.indexOf(' ');
        // Only the first two spaces separate fields: in "4096 1700000000 My%20Dir" they are at 4
        // and 15, and the rest is the name, even if it holds raw spaces.
        const qsizetype second = first < 0 ? -1 : line.indexOf(' ', first + 1);
        DirectorySize entry;
        // False when a space is missing, as `second` is then -1, and when the two are adjacent,
        // which would leave MTIME empty. A leading space passes here but leaves SIZE empty, which
        // parseDecimal refuses.
        bool ok = second > first + 1;
        if (ok) {
            entry.bytes = parseDecimal(line.left(first));
            entry.infoMtime = parseDecimal(line.mid(first + 1, second - first - 1));
            ok = entry.bytes >= 0 && entry.infoMtime >= 0
                && percentDecode(line.mid(second + 1), &entry.name)
                && isUsableEntryName(entry.name);
        }
        if (ok)
            sizes.lines.append(entry);
        else
            ++sizes.skippedLines;
        return true;
    });
    return sizes;
}

QByteArray formatDirectorySizes(const QList<DirectorySize> &lines)
{
    QByteArray content;
    for (const DirectorySize &line : lines) {
        // Applies the same conditions as parseDirectorySizes, so the two must change together or
        // written lines would be skipped on reading.
        if (line.bytes < 0 || line.infoMtime < 0 || !isUsableEntryName(line.name))
            continue;
        content += QByteArray::number(line.bytes) + ' ' + QByteArray::number(line.infoMtime) + ' '
            + percentEncode(line.name, false) + '\n';
    }
    return content;
}

} // namespace dregwell
