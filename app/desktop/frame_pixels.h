// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QRgb>

#include <vector>

// Pixel work on the frames the animation shows: which pixels make a window's
// shape. Plain computation on images, on any thread, one thread at a time for
// each object.

// The row runs of image pixels whose alpha is at least minAlpha, in the
// image's own pixels, one rect per run, row by row (on any thread).
QList<QRect> opaqueRuns(const QImage &image, int minAlpha);

// Which pixels of a frame are in a window's shape, kept so that each frame
// changes the shape only where pixels crossed the threshold: a shape cut and
// laid again where nothing crossed would make the X server expose those
// pixels for nothing. On any thread, one at a time.
class ShapeMask
{
public:
    // Takes the pixels of image whose alpha is at least minAlpha as the
    // shape and returns their runs, as opaqueRuns does.
    QList<QRect> reset(const QImage &image, int minAlpha);
    // Within area, appends to added the runs of pixels of image that came
    // into the shape and to removed those that left it, and takes them in.
    // The area is clipped to the image; an image of another size or format
    // than the one reset took changes nothing.
    void update(const QImage &image, const QRect &area, QList<QRect> &added, QList<QRect> &removed);

private:
    bool isIn(QRgb pixel) const;
    static bool isMarked(const uchar *inside, int x);
    // The first pixel of row from x on, before end, that crossed (the area's
    // row starts at left).
    int firstCrossing(const QRgb *row, const uchar *inside, int left, int x, int end) const;
    unsigned crossingsFrom(const QRgb *row, const uchar *inside, int x) const;

    int m_minAlpha = 0;
    QSize m_size;
    // A bit a pixel, set for those in the shape, in rows of m_rowBytes.
    std::vector<uchar> m_inside;
    size_t m_rowBytes = 0;
};
