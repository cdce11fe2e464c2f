#pragma once

#include <QImage>
#include <QList>

// One frame of a contact sheet and how far through the run it was taken.
struct SheetFrame
{
    QImage image;
    double progress = 0; // 0..1 of the run
};

// Lays frames out row by row in the given number of columns (at least 1) on
// the backdrop, each above a thin bar as long as its share of the run. All
// frames are laid out in cells of the first frame's size; no frames give a
// null image.
QImage composeContactSheet(const QList<SheetFrame> &frames, int columns);
