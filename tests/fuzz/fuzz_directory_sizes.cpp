// SPDX-License-Identifier: GPL-3.0-or-later
// The directorysizes reader from any bytes. Every line it keeps must hold
// sizes that are not negative and a name a trashed directory can have; no
// more lines are skipped than the input has; and what it kept writes out and
// reads back the same, without a skipped line.

#include "fuzz_input.h"
#include "trash_info.h"

using dregwell::DirectorySize;
using dregwell::DirectorySizes;

namespace {

bool isUsableName(const QByteArray &name)
{
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/')
        && !name.contains('\0');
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
    return 0;
}
