// SPDX-License-Identifier: GPL-3.0-or-later
#include "fly_size.h"

#include <QMessageLogger>
#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace {

// A rejected value falls back to 1 instead of being clamped, so the result is finite, above 0 and
// at most kLargestFlySizeFactor.
double userFlySizeFactor()
{
    constexpr char kVariable[] = "DREGWELL_FLY_SIZE";
    if (!qEnvironmentVariableIsSet(kVariable))
        return 1.0;
    const QString text = qEnvironmentVariable(kVariable);
    bool ok = false;
    const double factor = text.toDouble(&ok);
    if (!ok || !std::isfinite(factor) || !(factor > 0.0)) {
        QMessageLogger().warning("dregwell: DREGWELL_FLY_SIZE='%s' is not a positive number "
                                 "(try 1.5, not 150%%); ignoring it",
                                 text.toLocal8Bit().constData());
        return 1.0;
    }
    if (factor > kLargestFlySizeFactor) {
        QMessageLogger().warning("dregwell: DREGWELL_FLY_SIZE='%s' is more than %g, the largest "
                                 "fly size factor; ignoring it",
                                 text.toLocal8Bit().constData(), kLargestFlySizeFactor);
        return 1.0;
    }
    return factor;
}

} // namespace

double flyBaseSize()
{
    // The static initialiser runs once, so a bad value warns once, not on every flySize call.
    static const double baseSize = userFlySizeFactor() * 4.5 / 1.16;
    return baseSize;
}

double flySize(double iconSide, float sizeScale)
{
    const double s = (std::isfinite(iconSide) && iconSide > 1.0) ? iconSide / 40.0 : 1.0;
    // The terms meet at 1 for 40 px. At 80 px the power wins, 1.68 against 1.28; at 20 px the line
    // wins, 0.86 against 0.59, and keeps small icons above 0.72.
    return std::max(0.72 + 0.28 * s, std::pow(s, 0.75)) * flyBaseSize() * sizeScale;
}
