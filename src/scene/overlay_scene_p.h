// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Not part of the scene's interface: for its tests, which put a scene into a
// state no short run reaches.

#include "overlay_scene.h"

class OverlayScene::TestAccess
{
public:
    // Sets the clock, as if the scene had stepped for that long.
    static void setTime(OverlayScene &scene, float time)
    {
        scene.m_time = time;
        scene.m_timeCarry = 0;
    }
};
