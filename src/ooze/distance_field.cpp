#include "distance_field.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr float kStraightStep = 1.0f;
constexpr float kDiagonalStep = 1.4142135f;

// Nearest-cell resampling of the mask to a side x side grid of 0/1 bytes.
std::vector<unsigned char> resample(const QByteArray &mask, int maskWidth, int maskHeight, int side)
{
    std::vector<unsigned char> grid(size_t(side) * size_t(side));
    for (int y = 0; y < side; ++y) {
        const qint64 sy = std::min<qint64>(qint64(y) * maskHeight / side, maskHeight - 1);
        for (int x = 0; x < side; ++x) {
            const qint64 sx = std::min<qint64>(qint64(x) * maskWidth / side, maskWidth - 1);
            grid[size_t(y) * side + x] = mask.at(sy * maskWidth + sx) != 0;
        }
    }
    return grid;
}

void relax(float &cell, float neighbour, float step)
{
    cell = std::min(cell, neighbour + step);
}

// Two-pass 3 x 3 chamfer transform, in place.
void chamfer(std::vector<float> &grid, int side)
{
    const auto at = [&](int x, int y) -> float & { return grid[size_t(y) * side + x]; };
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            float &cell = at(x, y);
            if (y > 0) {
                relax(cell, at(x, y - 1), kStraightStep);
                if (x > 0)
                    relax(cell, at(x - 1, y - 1), kDiagonalStep);
                if (x < side - 1)
                    relax(cell, at(x + 1, y - 1), kDiagonalStep);
            }
            if (x > 0)
                relax(cell, at(x - 1, y), kStraightStep);
        }
    }
    for (int y = side - 1; y >= 0; --y) {
        for (int x = side - 1; x >= 0; --x) {
            float &cell = at(x, y);
            if (y < side - 1) {
                relax(cell, at(x, y + 1), kStraightStep);
                if (x > 0)
                    relax(cell, at(x - 1, y + 1), kDiagonalStep);
                if (x < side - 1)
                    relax(cell, at(x + 1, y + 1), kDiagonalStep);
            }
            if (x < side - 1)
                relax(cell, at(x + 1, y), kStraightStep);
        }
    }
}

} // namespace

QImage buildDistanceField(const QByteArray &mask, int maskWidth, int maskHeight, int size, float range)
{
    if (maskWidth <= 0 || maskHeight <= 0 || qint64(maskWidth) * maskHeight > mask.size() || size < 1
        || size > kMaxDistanceFieldSize)
        return {};

    const std::vector<unsigned char> inside = resample(mask, maskWidth, maskHeight, size);
    const float far = 4.0f * float(size);
    std::vector<float> outside(inside.size());
    std::vector<float> insideDistance(inside.size());
    for (size_t i = 0; i < inside.size(); ++i) {
        outside[i] = inside[i] ? 0.0f : far;
        insideDistance[i] = inside[i] ? far : 0.0f;
    }
    chamfer(outside, size);
    chamfer(insideDistance, size);

    QImage image(size, size, QImage::Format_Grayscale8);
    if (image.isNull())
        return image;
    const float r = std::max(1.0f, range);
    for (int y = 0; y < size; ++y) {
        uchar *line = image.scanLine(y);
        for (int x = 0; x < size; ++x) {
            const size_t i = size_t(y) * size + x;
            const float s = outside[i] - insideDistance[i] + (inside[i] ? 0.5f : -0.5f);
            const float t = std::clamp(s / (r + r) + 0.5f, 0.0f, 1.0f);
            line[x] = uchar(lroundf(t * 255.0f));
        }
    }
    return image;
}
