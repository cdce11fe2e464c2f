// SPDX-License-Identifier: GPL-3.0-or-later
#include "contact_sheet.h"

#include "backdrop.h"

#include <QPainter>

#include <algorithm>

namespace {

// Each frame sits in a cell with a gap around it and its bar below it.
struct SheetLayout
{
    // The defaults describe an empty one-column sheet; layoutSheet overwrites every field before a
    // layout is used.
    int columns = 1;
    int gap = 0;
    int bar = 0;
    QSize step; // from one cell's corner to the next one's
    QSize size;
};

// Derives gap and bar from the cell's width, with minimums of 6 and 2 pixels for small cells.
// Eight cells of 240x200 in 3 columns give gap 10, bar 4, a step of 250x224, 3 rows and a sheet of
// 760x682.
SheetLayout layoutSheet(const QSize &cell, int count, int columns)
{
    SheetLayout layout;
    // At least one cell keeps the clamp below valid, whose upper bound must not be under its lower
    // one.
    count = std::max(1, count);
    layout.columns = std::clamp(columns, 1, count);
    // Rounds up, so a last row that is only partly filled still gets its full height.
    const int rows = (count + layout.columns - 1) / layout.columns;
    layout.gap = std::max(6, cell.width() / 24);
    layout.bar = std::max(2, cell.width() / 60);
    layout.step = QSize(cell.width() + layout.gap, cell.height() + layout.bar + 2 * layout.gap);
    // Each step holds one gap across; the extra gap here closes the right and bottom edges.
    layout.size = QSize(layout.columns * layout.step.width() + layout.gap,
                        rows * layout.step.height() + layout.gap);
    return layout;
}

} // namespace

QSize contactSheetSize(const QSize &cell, int count, int columns)
{
    return layoutSheet(cell, count, columns).size;
}

QImage composeContactSheet(const QList<SheetFrame> &frames, int columns)
{
    // The first image sets the cell size for the whole sheet, so it is needed before anything can
    // be laid out.
    if (frames.isEmpty() || frames.constFirst().image.isNull())
        return {};
    const QSize cell = frames.constFirst().image.size();
    const SheetLayout layout = layoutSheet(cell, int(frames.size()), columns);
    QImage sheet(layout.size, QImage::Format_ARGB32_Premultiplied);
    if (sheet.isNull())
        return sheet;
    QPainter painter(&sheet);
    paintBackdrop(painter, sheet.rect());
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < frames.size(); ++i) {
        const QPoint origin(layout.gap + (i % layout.columns) * layout.step.width(),
                            layout.gap + (i / layout.columns) * layout.step.height());
        painter.drawImage(origin, frames[i].image);
        const QRectF track(origin.x(), origin.y() + cell.height() + layout.gap, cell.width(),
                           layout.bar);
        painter.fillRect(track, QColor(255, 255, 255, 60));
        // Keeps the bright bar within its dim track when progress lies outside 0..1.
        const double share = std::clamp(frames[i].progress, 0.0, 1.0);
        painter.fillRect(QRectF(track.topLeft(), QSizeF(track.width() * share, layout.bar)),
                         QColor(255, 255, 255, 190));
    }
    return sheet;
}
