// SPDX-License-Identifier: GPL-3.0-or-later
#include "backdrop.h"

#include <QLinearGradient>
#include <QPainter>

void paintBackdrop(QPainter &painter, const QRect &area)
{
    // The gradient runs between the corners of area, so it spans the rect wherever that lies.
    QLinearGradient sky(area.topLeft(), area.bottomRight());
    sky.setColorAt(0, QColor(52, 86, 112));
    sky.setColorAt(1, QColor(112, 138, 150));
    painter.fillRect(area, sky);
}
