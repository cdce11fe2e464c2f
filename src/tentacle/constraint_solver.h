#pragma once

#include "vec3.h"

#include <array>

// The tentacle's constraint passes, apart from the chain because they are most
// of a frame's work. Ten passes, each: joint 0 to root; every segment from the
// root on brought to segmentLength (segment 0 by moving joint 1 alone, every
// other by moving both ends half way); then from the root on, every segment
// that bends from the one before by more than maxBend turned back onto the
// limit (one folded straight back laid straight ahead). Joint 0 ends at root.
void solveConstraints(std::array<Vec3, 16> &joints, const Vec3 &root, float segmentLength,
                      float maxBend);
