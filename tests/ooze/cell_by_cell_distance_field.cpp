// SPDX-License-Identifier: GPL-3.0-or-later
#include "cell_by_cell_distance_field.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

void relax(float &cell, float neighbour, float step)
{
    cell = std::min(cell, neighbour + step);
}

// Works in place on a grid that holds 0 at the cells to measure from and a large value elsewhere.
// Straight steps cost 1, diagonal ones about the root of two, so the results approximate Euclidean
// distances.
void chamfer(std::vector<float> &grid, int side)
{
    const float diagonal = 1.4142135f;
    const auto at = [&](int x, int y) -> float & { return grid[size_t(y) * side + x]; };
    // Rows run down and cells rightwards, so the neighbours above and to the left already hold
    // this sweep's results.
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            float &cell = at(x, y);
            if (y > 0) {
                relax(cell, at(x, y - 1), 1.0f);
                if (x > 0)
                    relax(cell, at(x - 1, y - 1), diagonal);
                if (x < side - 1)
                    relax(cell, at(x + 1, y - 1), diagonal);
            }
            if (x > 0)
                relax(cell, at(x - 1, y), 1.0f);
        }
    }
    // The reverse order carries distances up and leftwards; it must start from the first sweep's
    // results.
    for (int y = side - 1; y >= 0; --y) {
        for (int x = side - 1; x >= 0; --x) {
            float &cell = at(x, y);
            if (y < side - 1) {
                relax(cell, at(x, y + 1), 1.0f);
                if (x > 0)
                    relax(cell, at(x - 1, y + 1), diagonal);
                if (x < side - 1)
                    relax(cell, at(x + 1, y + 1), diagonal);
            }
            if (x < side - 1)
                relax(cell, at(x + 1, y), 1.0f);
        }
    }
}

} // namespace

QImage cellByCellDistanceField(const QByteArray &mask, int maskWidth, int maskHeight, int size,
                               float range)
{
    // The product is taken in 64 bits: 65536 x 65536 would wrap to 0 in 32 and pass the check.
    // Surplus mask bytes are ignored.
    if (maskWidth <= 0 || maskHeight <= 0 || qint64(maskWidth) * maskHeight > mask.size()
        || size < 1)
        return {};
    const size_t cells = size_t(size) * size_t(size);
    std::vector<bool> inside(cells);
    for (int y = 0; y < size; ++y) {
        // Nearest cell, rounded down: from 24 rows to 128, row 22 reads 22 * 24 / 128 = 4.
        const qint64 sy = std::min<qint64>(qint64(y) * maskHeight / size, maskHeight - 1);
        for (int x = 0; x < size; ++x) {
            const qint64 sx = std::min<qint64>(qint64(x) * maskWidth / size, maskWidth - 1);
            inside[size_t(y) * size + x] = mask.at(sy * maskWidth + sx) != 0;
        }
    }
    // Longer than any path across the grid, and it stays in every cell when the mask lacks one
    // side.
    const float far = 4.0f * float(size);
    std::vector<float> outsideDistance(cells);
    std::vector<float> insideDistance(cells);
    for (size_t i = 0; i < cells; ++i) {
        outsideDistance[i] = inside[i] ? 0.0f : far;
        insideDistance[i] = inside[i] ? far : 0.0f;
    }
    chamfer(outsideDistance, size);
    chamfer(insideDistance, size);

    QImage image(size, size, QImage::Format_Grayscale8);
    const float r = std::max(range, 1.0f);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const size_t i = size_t(y) * size + x;
            // One of the two distances is always 0. The half cell puts the outline midway between
            // neighbours: 0 - 1 + 0.5 = -0.5 inside, 1 - 0 - 0.5 = 0.5 outside.
            const float s = outsideDistance[i] - insideDistance[i] + (inside[i] ? 0.5f : -0.5f);
            // Maps -r to 0, the outline to 0.5 and r to 1. With r = 20, -0.5 gives 0.4875, encoded
            // as 124.
            const float t = std::clamp(s / (r + r) + 0.5f, 0.0f, 1.0f);
            const long encoded = lroundf(t * 255.0f);
            // The exact value inside lies below 127.5, where single precision
            // may round it up for a huge but finite range.
            image.scanLine(y)[x] = uchar(inside[i] && std::isfinite(r) ? std::min(encoded, 127L)
                                                                       : encoded);
        }
    }
    return image;
}
