// SPDX-License-Identifier: GPL-3.0-or-later
#include "job_cost.h"

#include "contact_sheet.h"
#include "image_file.h"
#include "preview_options.h"
#include "preview_text.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <iterator>

namespace {

// Estimates the memory and disk a job needs from its options and frame size, and words a refusal
// when a limit is passed. estimateJobCost fills a JobCost without allocating any image,
// costBeyondLimits compares it with the two limits, and formatBytes makes the amounts readable.
// The sums are kept in double, so very large jobs give large numbers instead of overflowing an
// integer.
constexpr double kBytesPerPixel = 4;
// The program with Qt loaded, before it draws anything.
constexpr double kProgramBytes = 32.0 * 1024 * 1024;
// The renderer keeps the bin's two layers and the wall's cover, and while it
// paints a frame it holds the frame, the arm's layer and the coating's: six
// frames' worth is a bound for all of them.
constexpr double kRendererFrames = 6;
// Headers and chunks of an image file.
constexpr double kFileOverheadBytes = 4096;
constexpr double kCompressedBytesPerPixel = 1;

// Each side is converted before multiplying: 60000x60000 is 3.6 billion, beyond a 32-bit int.
// Negative sides count as zero.
double pixels(const QSize &size)
{
    return double(std::max(0, size.width())) * double(std::max(0, size.height()));
}

double fileBytes(const QSize &size, const QByteArray &format)
{
    const bool compressed = format == "png" || format == "jpg" || format == "jpeg";
    return pixels(size) * (compressed ? kCompressedBytesPerPixel : kBytesPerPixel)
        + kFileOverheadBytes;
}

} // namespace

// Frames of 300x300 take 360000 bytes each. Eight of them in 4 columns make a sheet of 1260x670,
// so memory is 32 MiB + 6 frames + 8 frames + 3376800 = 41971232 bytes, and a PNG sheet counts as
// 844200 + 4096 = 848296 bytes of disk.
JobCost estimateJobCost(const PreviewOptions &options, const QSize &frameSize)
{
    const double frameBytes = pixels(frameSize) * kBytesPerPixel;
    JobCost cost;
    cost.frameSize = frameSize;
    cost.memoryBytes = kProgramBytes + kRendererFrames * frameBytes;
    // A window keeps no frames for a sheet and writes no files, so diskBytes stays 0.
    if (options.window)
        return cost;

    // A short run may have fewer frames than the sheet asks for; writePreview applies the same
    // minimum.
    const int sheetFrames = std::min(options.sheetFrames, options.frameCount());
    const QSize sheet = contactSheetSize(frameSize, sheetFrames, options.sheetColumns);
    cost.memoryBytes += sheetFrames * frameBytes + pixels(sheet) * kBytesPerPixel;
    cost.diskBytes = fileBytes(sheet, imageFormatForName(options.output));
    // Sequence frames are PNG whatever format the sheet has, and every frame of the run is
    // written, not just those on the sheet.
    if (!options.sequenceDirectory.isEmpty())
        cost.diskBytes += options.frameCount() * fileBytes(frameSize, "png");
    return cost;
}

QString costBeyondLimits(const JobCost &cost)
{
    QStringList beyond;
    if (cost.memoryBytes > kMemoryLimit)
        //: %1 and %2 are amounts such as 2.0 GiB
        beyond << PreviewText::tr("%1 of memory (the limit is %2)")
                      .arg(formatBytes(cost.memoryBytes), formatBytes(kMemoryLimit));
    if (cost.diskBytes > kDiskLimit)
        beyond << PreviewText::tr("%1 of disk (the limit is %2)")
                      .arg(formatBytes(cost.diskBytes), formatBytes(kDiskLimit));
    if (beyond.isEmpty())
        return {};
    //: %3 is one or both of the texts "... of memory (the limit is ...)" and "... of disk
    //: (the limit is ...)", joined by " and "
    return PreviewText::tr("this job, with frames of %1x%2 pixels, would need about %3; ask for a "
                          "smaller --size, "
                          "fewer --frames or, with --sequence, fewer --seconds or --fps")
        .arg(cost.frameSize.width())
        .arg(cost.frameSize.height())
        .arg(beyond.join(PreviewText::tr(" and ")));
}

QString formatBytes(double bytes)
{
    static const char *const units[] = {"B", "KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
    int unit = 0;
    while (bytes >= 1024 && unit + 1 < int(std::size(units))) {
        bytes /= 1024;
        ++unit;
    }
    // The number in the user's way of writing it ("2,0 GiB" in German); the unit as it is.
    return QStringLiteral("%1 %2").arg(QLocale().toString(bytes, 'f', unit == 0 ? 0 : 1),
                                       QLatin1String(units[unit]));
}
