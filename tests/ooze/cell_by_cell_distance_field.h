// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>

// The distance field computed the plain way, cell by cell in the order the
// field's definition gives: one distance grid per side, each neighbour
// update on its own, lroundf for the encoding. The builder must give the same
// bytes; it takes other roads to them.
QImage cellByCellDistanceField(const QByteArray &mask, int maskWidth, int maskHeight, int size,
                               float range);
