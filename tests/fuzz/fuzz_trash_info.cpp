// SPDX-License-Identifier: GPL-3.0-or-later
// The .trashinfo reader from any bytes, and the writer back to it. Reading
// must give one of the errors the header names, an empty path with an error
// and a usable one without; whatever it read writes out and reads back the
// same. The input also serves as a path to write: any path that is not
// empty and holds no NUL must come back byte for byte.

#include "fuzz_input.h"
#include "trash_info.h"

using dregwell::TrashInfo;
using dregwell::TrashInfoError;

namespace {

const QDateTime kDeletion = QDateTime::fromSecsSinceEpoch(1700000000);

bool isError(TrashInfoError e)
{
    switch (e) {
    case TrashInfoError::None:
    case TrashInfoError::NoGroup:
    case TrashInfoError::NoPath:
    case TrashInfoError::BadPercentEncoding:
        return true;
    }
    return false;
}

void checkRead(const TrashInfo &info)
{
    require(isError(info.error), "an error the header names");
    if (!info.isValid()) {
        require(info.path.isEmpty(), "no path with an error");
        return;
    }
    require(!info.path.isEmpty() && !info.path.contains('\0'), "a path without NUL");
    const QDateTime date = info.deletionDate.isValid() ? info.deletionDate : kDeletion;
    const TrashInfo again = dregwell::parseTrashInfo(dregwell::formatTrashInfo(info.path, date));
    require(again.isValid() && again.path == info.path, "a path read writes back the same");
    require(again.deletionDate == date, "a date read writes back the same");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    checkRead(dregwell::parseTrashInfo(bytes));

    const TrashInfo written = dregwell::parseTrashInfo(dregwell::formatTrashInfo(bytes, kDeletion));
    if (bytes.isEmpty() || bytes.contains('\0'))
        require(!written.isValid(), "an empty path or one with NUL does not read back");
    else
        require(written.isValid() && written.path == bytes && written.deletionDate == kDeletion,
                "any other path reads back byte for byte");
    return 0;
}
