// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "overlay_frame.h"

#include <fly_sim.h>
#include <ooze_sim.h>
#include <tentacle_chain.h>

#include <QPointF>

class BinGeometry;

// The overlay's simulations driven together for one bin: the fly swarm on
// the bin's silhouette, the tentacle rising out of its opening and the ooze
// coating over it, all following one fill level and one pointer. Equal seeds
// and equal calls give equal frames.
class OverlayScene
{
public:
    // Fill level at and above which the tentacle shows.
    static constexpr float kArmFill = 0.3f;
    // The clock goes back by kClockPeriod once it passes kClockRebase, some
    // 18 hours in, so that single precision still tells its frames apart.
    static constexpr float kClockRebase = 65536.0f;
    static constexpr float kClockPeriod = 31416.0f;

    // Places every simulation on the geometry's bin rectangle and gives the
    // swarm the geometry's silhouette to land on; elements not named stay
    // still and never show. The geometry must outlive the scene.
    OverlayScene(const BinGeometry &geometry, quint32 seed, OverlayElements elements);

    // Clamped to 0..1, not a number counting as 0: the one place the fill
    // is brought into range on its way from the program to the simulations,
    // and the one copy of it that the program keeps (fill()).
    void setFill(float fill);
    float fill() const { return m_fill; }
    // In overlay pixels; a position that is not finite counts as absent.
    void setPointer(const QPointF &pos, bool present);
    // The most flies the swarm shows (the swarm's maxFlies); below its
    // minFlies counts as minFlies.
    void setMaxFlies(int count);
    // Advances by dt seconds, clamped to 0..0.1; not a number counts as 0.
    // Does nothing while the scene is still.
    void step(float dt);

    // Still: the infestation posed at rest instead of moving, for a desktop
    // that asks for no animation. While still, step() does nothing, isIdle()
    // is true and frame() is the pose, which follows the fill, the most flies
    // and the seed alone (equal scenes pose alike, however long either ran):
    // as many flies as the swarm keeps at the fill, landed on the bin's
    // silhouette and spread over it; the coating at the level the fill
    // settles it at, its ripple at rest and its drips held; the arm, at a
    // fill that shows it, at rest in a pose of its own. The simulations keep
    // their state and go on from it once the scene is no longer still.
    void setStill(bool still);
    bool isStill() const { return m_still; }

    // Nothing moves and nothing would start moving without a change of fill
    // or pointer: the swarm is idle, the coating at rest and the arm gone.
    bool isIdle() const;
    // A fly holds still before taking off: the frame, still where it sits,
    // may move fast from the next step on. False while still.
    bool isAboutToTakeOff() const;
    // The frame to draw now; it refers to the scene's arm, so it is valid
    // until the scene changes or goes.
    OverlayFrame frame() const;

    // Seconds of stepping, the clock of the arm's reach, wave and coils: it
    // goes back by a whole number of coil periods once past kClockRebase, so
    // it stays below that; the arm takes the jump in its stride. It keeps the
    // steps' pace as the coating's clock does (carried_clock.h).
    float time() const { return m_time; }
    const FlySim &flies() const { return m_flies; }
    const OozeSim &ooze() const { return m_ooze; }
    const TentacleChain &arm() const { return m_arm; }

    // The tests' way into the scene's state: overlay_scene_p.h.
    class TestAccess;

private:
    void stepArm(float dt);
    // Where the arm reaches, nearer and more along the hole's axis the more
    // it coils (0..1).
    Vec3 armTarget(float coil) const;
    // The still pose, rebuilt whenever what it follows changes.
    void pose();
    QList<Fly> posedFlies() const;
    void poseArm();
    OverlayFrame stillFrame() const;

    const BinGeometry &m_geometry;
    OverlayElements m_elements;
    FlySim m_flies;
    OozeSim m_ooze;
    TentacleChain m_arm;
    float m_fill = 0;
    float m_armOpacity = 0;
    float m_time = 0;
    float m_timeCarry = 0; // what m_time's additions rounded off, still owed
    QPointF m_pointer;
    bool m_pointerPresent = false;
    quint32 m_seed;
    bool m_still = false;
    QList<Fly> m_stillFlies;
    TentacleChain m_stillArm;
};
