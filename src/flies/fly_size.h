// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The size of a fly in overlay pixels, as the swarm moves it and the renderer
// draws it (which on small icons draws no fly smaller than its own minimum).
// It grows with the icon, more slowly than the icon above 40 px and with a
// floor below it, and the user can scale it for the whole process with
// DREGWELL_FLY_SIZE.

// The size of a fly of size factor 1 on a 40-pixel icon: 4.5 / 1.16 px times the
// factor in DREGWELL_FLY_SIZE. The variable is read once, on the first call
// (thread-safe); later changes to the environment have no effect. A value that
// is not a finite number greater than 0 (empty, "abc", "0", "-2", "150%", "inf"),
// or one above kLargestFlySizeFactor, is ignored with one warning and the factor
// stays 1.
double flyBaseSize();

// A fly ten times its size already outgrows a 40-pixel icon; larger factors
// would only ask the renderer for huge images.
constexpr double kLargestFlySizeFactor = 10.0;

// The size of a fly with the given size factor on an icon whose larger side is
// iconSide px. A side of 1 px or less, or one that is not finite, counts as 40 px.
double flySize(double iconSide, float sizeScale);
