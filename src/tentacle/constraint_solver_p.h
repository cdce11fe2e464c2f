// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vec3.h"

#include <array>

// Internal to the tentacle: TentacleChain and the tests that hold the solver
// to the plain passes include this, nothing else.
//
// The tentacle's constraint passes, apart from the chain because they are most
// of a frame's work. Ten passes, each: joint 0 to root; every segment from the
// root on brought to segmentLength (segment 0 by moving joint 1 alone, every
// other by moving both ends half way); then from the root on, every segment
// that bends from the one before by more than maxBend turned back onto the
// limit (one folded straight back laid straight ahead). Joint 0 ends at root.
// Results are those of the ten passes run one after the other, to the bit.
// Non-finite joints or arguments may leave non-finite joints; the chain
// checks its state after every change and undoes such a one.
void solveConstraints(std::array<Vec3, 16> &joints, const Vec3 &root, float segmentLength,
                      float maxBend);
