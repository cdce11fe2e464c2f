// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

// A synthetic bin artwork for tests: an n x n byte mask, row by row from the
// top, 1 where a slightly tapered bin body is opaque and 0 elsewhere.
// n <= 0 gives an empty array.
QByteArray fakeBinSilhouette(int n);
