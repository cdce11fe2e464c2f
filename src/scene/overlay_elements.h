// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "overlay_frame.h"

#include <QString>

#include <optional>

// The overlay's elements as text: a comma-separated list of "flies",
// "tentacle" and "ooze", or "all" or "none" (spaces around names ignored).
// This is how the preview's option and the stored "infestation" setting
// name them.

// The elements text names, or none when a name is unknown.
std::optional<OverlayElements> parseOverlayElements(const QString &text);
// The stored setting's elements: empty or unreadable text means all of them.
OverlayElements overlayElementsFromId(const QString &id);
// The text naming elements, in the order flies, tentacle, ooze; "none" for none.
QString overlayElementsId(OverlayElements elements);
