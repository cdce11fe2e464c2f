// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>

#include <optional>

// KDE's own answer to "may I animate": AnimationDurationFactor in the [KDE]
// group of kdeglobals, a factor on every animation's length where 0 means
// none at all. Read from the file's bytes as KConfig writes them: groups in
// brackets, key=value lines, '#' comments, a key's or a group's "[$i]"-like
// markers after its name. A pure function, for any thread.
//
// Bad input: the factor is absent (nullopt) when the file has no such key in
// that group, when its value does not read as a finite number of at least 0,
// or when the bytes are not text at all; of several entries the last counts,
// as with KConfig.
std::optional<double> kdeAnimationDurationFactor(QByteArrayView kdeglobals);
