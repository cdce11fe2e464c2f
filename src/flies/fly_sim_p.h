// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

//  Not part of the swarm's interface. It exists for the implementation and its
//  tests (and fuzz targets) and may change without notice.

#include "fly_sim.h"

#include <QList>
#include <QPointF>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <cstring>

// Shared by every fly's update within one step.
struct FlySim::Frame
{
    float dt;
    float scale;
    QPointF centre;
    float halfW, halfH;
    float rx, ryUp, ryDown;
    float sepDist;
};

// One fly's flags and wishes, carried from stage to stage of its update.
struct FlySim::FlyState
{
    bool fading = false;
    bool onArt = false;
    bool crawling = false;
    bool held = false;
    bool frozen = false;
    bool belowGuard = false; // kept out from under the bin
    float base = 0.0f;
    float speed = 0.0f;
    QPointF desired; // desired velocity
};

// The one way into a swarm's inner state: tests put a swarm into a state no
// short run reaches (a clock near its bound, a fly placed by hand), call the
// private operations, and check the invariants the header promises.
class FlySim::TestAccess
{
public:
    // The fly list itself, to place, change or remove flies between steps.
    static QList<Fly> &flies(FlySim &s) { return s.m_flies; }
    // Appends fly with the next id, as a spawn would number it; returns it in the list.
    static Fly &addFly(FlySim &s, Fly fly)
    {
        fly.id = s.m_nextId++;
        s.m_flies.append(fly);
        return s.m_flies.last();
    }

    static float time(const FlySim &s) { return s.m_time; }
    static void setTime(FlySim &s, float time) { s.m_time = time; }
    // The smoothed fill level, which the step moves toward the level given to setFill.
    static float fill(const FlySim &s) { return s.m_fill; }
    static void setFill(FlySim &s, float fill) { s.m_fill = fill; }
    static float targetFill(const FlySim &s) { return s.m_targetFill; }
    static quint32 randomState(const FlySim &s) { return s.m_rng; }
    static quint32 nextId(const FlySim &s) { return s.m_nextId; }
    static QRectF binRect(const FlySim &s) { return s.m_binRect; }
    static QPointF pointer(const FlySim &s) { return s.m_pointer; }
    static bool pointerPresent(const FlySim &s) { return s.m_pointerPresent; }
    static int maskWidth(const FlySim &s) { return s.m_maskWidth; }
    static int maskHeight(const FlySim &s) { return s.m_maskHeight; }
    static const QList<int> &opaqueCells(const FlySim &s) { return s.m_opaqueCells; }
    static const QList<int> &interiorCells(const FlySim &s) { return s.m_interiorCells; }

    // The tuning the last step worked from, each value brought into its range.
    static const Tuning &tuningInUse(const FlySim &s) { return s.m_inRange; }

    static int targetCount(const FlySim &s) { return s.targetCount(); }
    static QPointF pickLandingSpot(FlySim &s) { return s.pickLandingSpot(); }
    static void setMode(FlySim &s, Fly &fly, Fly::Mode mode) { s.setMode(fly, mode); }

    // Whether two swarms hold the same state bit for bit, tuning included:
    // an ignored call must leave a swarm equal to a copy taken before it.
    static bool sameState(const FlySim &a, const FlySim &b)
    {
        return std::memcmp(&a.tuning, &b.tuning, sizeof a.tuning) == 0
            && std::equal(a.m_flies.cbegin(), a.m_flies.cend(), b.m_flies.cbegin(),
                          b.m_flies.cend(), sameFly)
            && sameBits(a.m_binRect, b.m_binRect) && sameBits(a.m_unitFlySize, b.m_unitFlySize)
            && a.m_mask == b.m_mask && a.m_maskWidth == b.m_maskWidth
            && a.m_maskHeight == b.m_maskHeight && sameCells(a.m_opaqueCells, b.m_opaqueCells)
            && sameCells(a.m_interiorCells, b.m_interiorCells) && sameBits(a.m_time, b.m_time)
            && a.m_clockRebased == b.m_clockRebased && sameBits(a.m_fill, b.m_fill)
            && sameBits(a.m_targetFill, b.m_targetFill) && sameBits(a.m_pointer, b.m_pointer)
            && a.m_pointerPresent == b.m_pointerPresent && a.m_pointerOnBin == b.m_pointerOnBin
            && a.m_rng == b.m_rng && a.m_nextId == b.m_nextId;
    }

    static bool sameFly(const Fly &a, const Fly &b)
    {
        return a.id == b.id && sameBits(a.pos, b.pos) && sameBits(a.vel, b.vel)
            && sameBits(a.heading, b.heading) && sameBits(a.animPhase, b.animPhase)
            && sameBits(a.sizeScale, b.sizeScale) && a.mode == b.mode
            && sameBits(a.modeTimer, b.modeTimer) && a.retiring == b.retiring
            && sameBits(a.retireTime, b.retireTime) && sameBits(a.alpha, b.alpha)
            && a.leaving == b.leaving && a.inFront == b.inFront && a.approaching == b.approaching
            && a.landing == b.landing && sameBits(a.dir, b.dir) && sameBits(a.target, b.target)
            && sameBits(a.walkAngle, b.walkAngle) && sameBits(a.takeoffTimer, b.takeoffTimer)
            && a.roamer == b.roamer && sameBits(a.gait, b.gait)
            && sameBits(a.gaitTimer, b.gaitTimer) && sameBits(a.freezeTimer, b.freezeTimer)
            && a.bolting == b.bolting && sameBits(a.holdTimer, b.holdTimer)
            && a.crawlPhase == b.crawlPhase && sameBits(a.boltTimer, b.boltTimer)
            && sameBits(a.scatterTimer, b.scatterTimer) && a.onBin == b.onBin
            && a.clipToBin == b.clipToBin;
    }

    // What the header promises of every swarm after any sequence of calls, or
    // nullptr when it all holds: finite state, fill levels and opacities in
    // 0..1, enumerators only, the clock and the angles within their bounds.
    static const char *brokenInvariant(const FlySim &s)
    {
        if (!finiteIn(s.m_time, 0.0f, kClockBound))
            return "the clock is beyond its bound or not finite";
        if (!finiteIn(s.m_fill, 0.0f, 1.0f) || !finiteIn(s.m_targetFill, 0.0f, 1.0f))
            return "a fill level outside 0..1";
        if (!isFinite(s.m_pointer))
            return "the pointer is not finite";
        for (const Fly &fly : s.m_flies) {
            if (!isFinite(fly.pos) || !isFinite(fly.vel) || !isFinite(fly.dir)
                || !isFinite(fly.target))
                return "a fly's position, velocity, direction or target is not finite";
            const float times[] = {fly.modeTimer, fly.retireTime,   fly.takeoffTimer,
                                   fly.gaitTimer, fly.freezeTimer,  fly.holdTimer,
                                   fly.boltTimer, fly.scatterTimer, fly.walkAngle,
                                   fly.sizeScale, fly.gait};
            for (const float t : times) {
                if (!std::isfinite(t))
                    return "a fly's timer or factor is not finite";
            }
            if (!finiteIn(fly.alpha, 0.0f, 1.0f))
                return "a fly's opacity outside 0..1";
            if (!finiteIn(fly.heading, -Fly::kHeadingBound, Fly::kHeadingBound)
                || !finiteIn(fly.animPhase, -Fly::kPhaseBound, Fly::kPhaseBound))
                return "a fly's heading or animation phase is beyond its bound";
            if ((fly.mode != Fly::Flying && fly.mode != Fly::Crawling)
                || (fly.crawlPhase != Fly::Settle && fly.crawlPhase != Fly::Walk
                    && fly.crawlPhase != Fly::Preflight))
                return "a fly's mode or crawl phase is no enumerator";
        }
        return nullptr;
    }

private:
    static bool finiteIn(float v, float lo, float hi) { return v >= lo && v <= hi; }
    static bool isFinite(const QPointF &p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }
    template <typename T>
    static bool sameBits(const T &a, const T &b)
    {
        return std::memcmp(&a, &b, sizeof a) == 0;
    }
    static bool sameBits(const QPointF &a, const QPointF &b)
    {
        return sameBits(a.x(), b.x()) && sameBits(a.y(), b.y());
    }
    static bool sameBits(const QRectF &a, const QRectF &b)
    {
        return sameBits(a.topLeft(), b.topLeft()) && sameBits(a.bottomRight(), b.bottomRight());
    }
    // Qt 6.4's QList == hands memcmp a null pointer for two empty lists of different storage.
    static bool sameCells(const QList<int> &a, const QList<int> &b)
    {
        return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend());
    }
};
