// SPDX-License-Identifier: GPL-3.0-or-later
#include "pixel_canvas.h"

#include <cstring>

namespace pixel {

// Lays placed images onto a canvas row by row, in canvas coordinates and within its clip: one
// function blends and leaves the rest alone, the other replaces the whole clip.
void blendImage(const PixelCanvas &canvas, const PlacedImage &image)
{
    const QRect area = canvas.clip & image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        // Set back by the origin, so that source and target share the index x.
        const auto *source = reinterpret_cast<const QRgb *>(
                                 image.image.constScanLine(y - image.origin.y()))
            - image.origin.x();
        QRgb *target = canvas.row(y);
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb s = source[x];
            // Both shortcuts give what over() would: an opaque pixel hides the target, a zero one
            // leaves it.
            if (qAlpha(s) == 255)
                target[x] = s;
            else if (s != 0)
                target[x] = over(s, target[x]);
        }
    }
}

void copyImage(const PixelCanvas &canvas, const PlacedImage &image)
{
    const QRect area = canvas.clip & image.rect();
    for (int y = canvas.clip.top(); y <= canvas.clip.bottom(); ++y) {
        QRgb *target = canvas.row(y);
        // Rows the image does not reach are cleared across the clip.
        if (y < area.top() || y > area.bottom() || area.isEmpty()) {
            std::memset(target + canvas.clip.left(), 0, size_t(canvas.clip.width()) * sizeof(QRgb));
            continue;
        }
        const auto *source = reinterpret_cast<const QRgb *>(
                                 image.image.constScanLine(y - image.origin.y()))
            - image.origin.x();
        // With a clip of columns 0 to 9 and an image on 3 to 6, three pixels are cleared, four
        // copied and three cleared.
        if (area.left() > canvas.clip.left())
            std::memset(target + canvas.clip.left(), 0,
                        size_t(area.left() - canvas.clip.left()) * sizeof(QRgb));
        std::memcpy(target + area.left(), source + area.left(),
                    size_t(area.width()) * sizeof(QRgb));
        if (area.right() < canvas.clip.right())
            std::memset(target + area.right() + 1, 0,
                        size_t(canvas.clip.right() - area.right()) * sizeof(QRgb));
    }
}

} // namespace pixel
