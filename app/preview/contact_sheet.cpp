#include "contact_sheet.h"

#include "backdrop.h"

#include <QPainter>

#include <algorithm>

QImage composeContactSheet(const QList<SheetFrame> &frames, int columns)
{
    if (frames.isEmpty() || frames.constFirst().image.isNull())
        return {};
    const QSize cell = frames.constFirst().image.size();
    columns = std::clamp(columns, 1, int(frames.size()));
    const int rows = int((frames.size() + columns - 1) / columns);
    const int gap = std::max(6, cell.width() / 24);
    const int bar = std::max(2, cell.width() / 60);
    const QSize step(cell.width() + gap, cell.height() + bar + 2 * gap);

    QImage sheet(columns * step.width() + gap, rows * step.height() + gap, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&sheet);
    paintBackdrop(painter, sheet.rect());
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < frames.size(); ++i) {
        const QPoint origin(gap + (i % columns) * step.width(), gap + (i / columns) * step.height());
        painter.drawImage(origin, frames[i].image);
        const QRectF track(origin.x(), origin.y() + cell.height() + gap, cell.width(), bar);
        painter.fillRect(track, QColor(255, 255, 255, 60));
        const double share = std::clamp(frames[i].progress, 0.0, 1.0);
        painter.fillRect(QRectF(track.topLeft(), QSizeF(track.width() * share, bar)), QColor(255, 255, 255, 190));
    }
    return sheet;
}
