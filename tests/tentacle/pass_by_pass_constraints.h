// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vec3.h"

#include <array>

// The tentacle's constraint passes the plain way: ten passes one after the
// other, each fitting every segment from the root on and then walking the
// bends from the root on, with Vec3's own operations. The solver must give
// the same joints to the bit; it runs the passes as a wave instead.
void passByPassConstraints(std::array<Vec3, 16> &joints, const Vec3 &root, float segmentLength,
                           float maxBend);
