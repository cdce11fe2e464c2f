// SPDX-License-Identifier: GPL-3.0-or-later
#include "fake_bin_silhouette.h"

#include <cmath>

// Fills a zeroed mask with one centred run of ones per row, narrowing towards the bottom.
QByteArray fakeBinSilhouette(int n)
{
    if (n <= 0)
        return {};
    QByteArray mask(qsizetype(n) * n, 0);
    for (int r = 0; r < n; ++r) {
        const double y = double(r) / n;
        if (y < 0.14 || y > 0.94)
            continue;
        // At n = 100, row 90 gives 0.27 - 0.7 * 0.04 = 0.242, so columns 26 to 74 are set.
        const double halfWidth = 0.27 - (y - 0.2) * 0.04;
        for (int c = 0; c < n; ++c) {
            const double x = double(c) / n;
            if (std::abs(x - 0.5) <= halfWidth)
                mask[qsizetype(r) * n + c] = 1;
        }
    }
    return mask;
}
