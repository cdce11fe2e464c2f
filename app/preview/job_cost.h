// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSize>
#include <QString>

struct PreviewOptions;

// What a run of the preview program costs, worked out before it starts, so
// that a job too large for a preview is refused before it allocates or writes
// anything.
struct JobCost
{
    double memoryBytes = 0; // at the peak of the run
    double diskBytes = 0;   // of every file it writes
    QSize frameSize;
};

// The largest job the program starts: the memory of a run and the disk its
// files take.
constexpr double kMemoryLimit = 1024.0 * 1024 * 1024;
constexpr double kDiskLimit = 2 * kMemoryLimit;

// The cost of a run of options whose frames are frameSize pixels. Memory
// counts the program, the renderer's images, the frames kept for the contact
// sheet and the sheet. Disk counts an image in PNG or JPEG as one byte per
// pixel (at least three times what the preview's images take) and any other
// format as four. A window writes nothing.
JobCost estimateJobCost(const PreviewOptions &options, const QSize &frameSize);

// An error text naming the estimate and the limit it passes, or an empty
// text when cost is within both limits.
QString costBeyondLimits(const JobCost &cost);

// bytes as a short text in binary units, the number written the way of the
// default locale: "512 B", "3.2 MiB", "2.9 GiB" ("2,9 GiB" in German).
QString formatBytes(double bytes);
