// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QList>

// One frame of a contact sheet and how far through the run it was taken.
struct SheetFrame
{
    QImage image;
    double progress = 0; // 0..1 of the run
};

// The size of the sheet composeContactSheet makes of count frames of cell
// pixels each, in the given number of columns (clamped to 1..count).
QSize contactSheetSize(const QSize &cell, int count, int columns);

// Lays frames out row by row in the given number of columns (at least 1) on
// the backdrop, each above a thin bar as long as its share of the run. All
// frames are laid out in cells of the first frame's size. No frames, or a
// sheet that cannot be allocated, give a null image.
QImage composeContactSheet(const QList<SheetFrame> &frames, int columns);
