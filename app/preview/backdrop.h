// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>

class QPainter;

// A calm desktop behind the transparent overlay, so that what the overlay
// leaves clear reads as clear.
void paintBackdrop(QPainter &painter, const QRect &area);
