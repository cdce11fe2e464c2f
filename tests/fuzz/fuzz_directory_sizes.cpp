// SPDX-License-Identifier: GPL-3.0-or-later
// The directorysizes reader from any bytes. Every line it keeps must hold
// sizes that are not negative and a name a trashed directory can have; no
// more lines are skipped than the input has; and what it kept writes out and
// reads back the same, without a skipped line. The input also serves as one
// line to write, its first bytes as the size and time in full 64 bits: the
// writer's output must read back exactly, without the lines it leaves out.

#include "fuzz_input.h"
#include "trash_info.h"

#include <cstring>

using dregwell::DirectorySize;
using dregwell::DirectorySizes;

namespace {

bool isUsableName(const QByteArray &name)
{
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/')
        && !name.contains('\0');
}

qint64 int64At(const QByteArray &bytes, qsizetype at)
{
    qint64 value = 0;
    std::memcpy(&value, bytes.leftJustified(at + 8, '\0').constData() + at, sizeof value);
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const DirectorySizes read = dregwell::parseDirectorySizes(bytes);

    const qsizetype lines = bytes.count('\n') + (bytes.endsWith('\n') || bytes.isEmpty() ? 0 : 1);
    require(read.skippedLines >= 0 && read.lines.size() + read.skippedLines <= lines,
            "no more lines kept and skipped than there are");
    for (const DirectorySize &line : read.lines) {
        require(line.bytes >= 0 && line.infoMtime >= 0, "sizes and times not negative");
        require(isUsableName(line.name), "a name a trashed directory can have");
    }

    const DirectorySizes again = dregwell::parseDirectorySizes(
        dregwell::formatDirectorySizes(read.lines));
    require(again.skippedLines == 0 && again.lines == read.lines,
            "what was read writes back the same");

    const DirectorySize line{int64At(bytes, 0), int64At(bytes, 8), bytes.mid(16)};
    const bool writable = line.bytes >= 0 && line.infoMtime >= 0 && isUsableName(line.name);
    const DirectorySizes written = dregwell::parseDirectorySizes(
        dregwell::formatDirectorySizes({line}));
    require(written.skippedLines == 0, "the writer writes no line it cannot read");
    require(written.lines == (writable ? QList<DirectorySize>{line} : QList<DirectorySize>{}),
            "any line with sizes not negative and a usable name reads back exactly");
    return 0;
}
