// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Whether the machine runs on battery, as the kernel's power-supply class
// reports it: a battery of the machine (not of a device such as a mouse)
// that is discharging while no mains supply is online.
// Reads a few small files under root (default /sys/class/power_supply) on the
// caller's thread; a missing or unreadable directory counts as mains power.
bool isOnBattery(const QString &root = QStringLiteral("/sys/class/power_supply"));
