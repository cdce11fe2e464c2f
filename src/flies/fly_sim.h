// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "fly_size.h"

#include <QByteArray>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QtGlobal>

#include <utility>

// One fly of the swarm. Positions and velocities are overlay pixels (y grows
// downwards) in double precision; times are seconds and angles radians.
struct Fly
{
    enum Mode : qint32 { Flying = 0, Crawling = 1 };
    enum CrawlPhase : qint32 { Settle = 0, Walk = 1, Preflight = 2 };

    quint32 id = 0; // 1, 2, 3 ... in spawn order; never reused
    QPointF pos;
    QPointF vel;            // px/s
    float heading = 0.0f;   // body facing; turns toward vel; within kHeadingBound
    float animPhase = 0.0f; // wings 40 rad/s in flight, legs 9 rad/s crawling; within kPhaseBound
    float sizeScale = 1.0f; // drawn once in [0.9, 1.1)
    Mode mode = Flying;
    float modeTimer = 0.0f; // seconds left of the flight bout or crawl stay
    bool retiring = false;  // told to leave by the population trim
    float retireTime = 0.0f;
    float alpha = 0.0f;       // opacity
    bool leaving = false;     // fading out; removed below alpha 0.03
    bool inFront = true;      // drawn in front of the bin, else behind it
    bool approaching = false; // last sign of the radial motion: toward the bin
    bool landing = false;     // flying to target
    QPointF dir;              // smoothed unit direction of travel
    QPointF target;           // landing spot, or where it landed while crawling
    float walkAngle = 0.0f;
    float takeoffTimer = 0.0f; // seconds left of the take-off speed ramp
    bool roamer = false;       // long bout, mostly behind the bin, never lands
    float gait = 1.0f;         // crawl speed multiplier
    float gaitTimer = 0.0f;
    float freezeTimer = 0.0f; // seconds left of a startle freeze
    bool bolting = false;     // a startle bolt or scatter burst is running
    float holdTimer = 0.0f;   // seconds left of a crawl hold (settle, pause, preflight)
    CrawlPhase crawlPhase = Settle;
    float boltTimer = 0.0f;
    float scatterTimer = 0.0f; // pointer on the bin: seconds until the fly leaves
    bool onBin = false;        // crawled on the artwork last step: draw over the bin
    bool clipToBin = false;    // crawled off the artwork last step: clip to the silhouette

    // An angle that passes its bound loses its whole turns (to [-pi, pi]), so
    // its single precision stays fine for the body's turn and the wing beat
    // however long the fly lives; no fly reaches them in its first ten minutes.
    // From the swarm clock's first rebase on (FlySim::kClockBound), the bound
    // of both is one half turn, pi.
    static constexpr float kHeadingBound = 4096.0f; // rad
    static constexpr float kPhaseBound = 32768.0f;  // rad
};

// The swarm of flies around the desktop's rubbish-bin icon. A plain value:
// no window, timer, thread or signal. Tell it where the bin is and how full,
// optionally where the pointer is and which pixels of the artwork are opaque,
// call step() once a frame and draw flies(). Equal seeds and equal calls give
// equal swarms, field for field.
class FlySim
{
public:
    // A new swarm: no flies, no bin, no mask, empty fill. Seed 0 acts as seed 1.
    explicit FlySim(quint32 seed);

    // The bin icon's rectangle in overlay pixels. Flies follow a moved or
    // resized icon. A rectangle with a coordinate or side that is not finite or
    // beyond +-1e6 px is ignored.
    void setBinRect(const QRectF &rect);

    // How full the bin is, clamped to [0, 1]; the swarm follows it smoothly.
    // A level that is not finite counts as 0.
    void setFill(float level);

    // Where the pointer is, and whether it is over the overlay at all.
    // A position with a coordinate that is not finite is ignored (nothing changes).
    void setPointer(const QPointF &pos, bool present);

    // The bin's artwork: width x height bytes row by row from the top, non-zero
    // where opaque, stretched over the bin rectangle. The swarm keeps its own
    // shared copy. Clears the mask (the whole rectangle counts as artwork) when
    // a side is 0 or less, width x height does not fit an int, the array is
    // shorter than width x height, or no byte is opaque.
    void setArtworkMask(const QByteArray &mask, int width, int height);

    // Whether p lies on the artwork (on the rectangle while there is no mask).
    // False for an empty rectangle and for a point that is not finite.
    bool isOnArtwork(const QPointF &p) const;

    // Advances the swarm by dt seconds, at most 0.1. Does nothing for a dt of
    // 0 or less or one that is not finite. Runs for weeks: the swarm's clock
    // goes back by kClockBound each time it reaches it, and the flies' angles
    // stay within their bounds.
    void step(float dt);
    // Above the first hour, and where a float clock still counts a 60 or 240 Hz
    // frame within 0.4%; from 2^15 s on it would count them 6% short.
    static constexpr float kClockBound = 4096.0f; // s

    // The flies in spawn order.
    const QList<Fly> &flies() const { return m_flies; }

    // No fly left and the bin (smoothed) practically empty: nothing to draw.
    bool isIdle() const;

    // How many flies a swarm keeps at a settled fill with the tuning's
    // minFlies and maxFlies: none below a fill of 0.02, else between the two
    // as the fill's 0.7th power. Each value is brought into its range first,
    // as a step does (a fill that is not a number counts as 0).
    static int swarmSize(float fill, int minFlies, int maxFlies);

    // Tuning for a 40-pixel icon; distances and speeds scale with the icon.
    // The owner may change it between steps. Each step works from a copy in
    // which every value is brought into the range its comment names (the
    // ranges close the record): to the nearer end, NaN to the lower end, and
    // minFlies also to at most maxFlies. The record stays as the owner wrote it.
    struct Tuning
    {
        int minFlies = 1;            // kFlies; fewest flies while the fill is at least 0.02
        int maxFlies = 6;            // kFlies
        float fadeTime = 0.4f;       // kTime
        float crawlSpeed = 9.0f;     // kSpeed
        float flySpeed = 350.0f;     // kSpeed, at a full bin
        float takeoffTime = 0.55f;   // kTime, of take-off speed ramp
        float takeoffSpeed = 0.38f;  // kShare of the speed at the start of the ramp
        float approachSpeed = 0.4f;  // kShare of the speed at the landing spot
        float approachRadius = 1.1f; // kExtent, icon widths
        float roamerChance = 0.3f;   // kChance
        float roamMin = 2.6f, roamMax = 8.0f;     // kTime, roamer bout
        float crawlMin = 5.0f, crawlMax = 13.0f;  // kTime, crawl stay
        float flightMin = 0.5f, flightMax = 2.6f; // kTime, ordinary flight bout
        float landChance = 0.95f;                 // kChance
        int minOnBin = 1; // kFlies; a preflight walks on if fewer others crawl
        int maxOnBin = 3; // kFlies; cap on crawlers plus landers
        float settleMin = 0.3f, settleMax = 0.85f;        // kTime, hold after landing
        float preflightMin = 0.25f, preflightMax = 0.75f; // kTime, hold before take-off
        float pauseChance = 0.012f;                       // kChance, per step
        float pauseMin = 0.2f, pauseMax = 0.8f;           // kTime
        float walkWander = 3.0f;                          // kRate, rad/s
        float twitchChance = 0.02f;                       // kChance, per step
        float twitchSpeed = 8.0f;                         // kSpeed
        float crawlTurnRate = 2.2f;                       // kRate, rad/s
        float flyTurnRate = 6.0f;                         // kRate, rad/s
        float orbitScale = 1.25f;                    // kFactor, fliers' ellipse over the crawlers'
        float noiseScale = 0.055f;                   // kNoiseScale, 1/px
        float noiseDrift = 0.35f;                    // kNoiseDrift, 1/s
        float separation = 6.0f;                     // kSeparation, px
        float startleChance = 0.002f;                // kChance, per step
        float freezeMin = 0.35f, freezeMax = 1.1f;   // kTime
        float boltSpeed = 1.45f;                     // kFactor, of flySpeed
        float boltTime = 0.75f;                      // kTime
        float scatterMin = 0.3f, scatterMax = 0.65f; // kTime
        float scatterSpeed = 1.9f;                   // kFactor, of flySpeed
        float pointerRadius = 0.85f;                 // kExtent, icon widths
        float pointerPush = 3.2f;                    // kFactor
        float pointerBoost = 1.8f;                   // kFactor
        float jitterChance = 0.005f;                 // kChance, per step
        float jitterSpeed = 24.0f;                   // kSpeed
        float fillRate = 0.9f;                       // kRate, 1/s
        float frontChance = 0.6f;                    // kChance
        float overArtSpeed = 0.6f;                   // kFactor
        float orbitX = 0.55f;                        // kExtent, icon widths
        float orbitUp = 0.78f;                       // kExtent, icon heights
        float orbitDown = 0.42f;                     // kExtent, icon heights
        float centerPull = 0.6f;                     // kFactor

        struct Range
        {
            float lowest, highest;
        };
        static constexpr int kFlies = 100; // 0..kFlies flies
        // Times in s, speeds in px/s, rates per s (turns, the walk's wander, the
        // fill's pace), extents in icon widths or heights.
        static constexpr Range kChance{0.0f, 1.0f};
        static constexpr Range kShare{0.0f, 1.0f};
        static constexpr Range kTime{0.0f, 3600.0f};
        static constexpr Range kSpeed{0.0f, 10000.0f};
        static constexpr Range kRate{0.0f, 1000.0f};
        static constexpr Range kFactor{0.0f, 100.0f};
        static constexpr Range kExtent{0.0f, 100.0f};
        static constexpr Range kSeparation{0.0f, 1000.0f};
        static constexpr Range kNoiseScale{0.0f, 10.0f};
        static constexpr Range kNoiseDrift{-100.0f, 100.0f};
    };
    Tuning tuning;

    // The implementation's and the tests' view of the swarm: fly_sim_p.h.
    class TestAccess;

private:
    struct Frame;    // shared by every fly's update within one step
    struct FlyState; // one fly's flags and wishes, from stage to stage

    // The step, in order.
    static Tuning inRange(const Tuning &t);
    void scatterFromPointer();
    void assignLanding();
    int targetCount() const;
    void retireExcess(int n);
    bool needsAnotherFly(int n) const;
    void spawnFly();
    Frame frame(float dt) const;
    void updateFly(qsizetype index, const Frame &f);
    void removeFaded();

    // One fly's update, in order.
    void countDownScatter(Fly &fly, const Frame &f);
    void advanceRetirement(Fly &fly, const Frame &f);
    void fade(Fly &fly, FlyState &st, const Frame &f);
    void changeMode(Fly &fly, const FlyState &st);
    void holdOrChooseDepth(Fly &fly, FlyState &st, const Frame &f);
    void maybeStartle(Fly &fly, const FlyState &st);
    void freezeOrBolt(Fly &fly, FlyState &st, const Frame &f);
    void updateGait(Fly &fly, const Frame &f);
    void chooseSpeed(Fly &fly, FlyState &st, const Frame &f);
    void steer(Fly &fly, FlyState &st, const Frame &f);
    void shapeDesired(const Fly &fly, FlyState &st, const Frame &f) const;
    void pushFromPointer(Fly &fly, FlyState &st, const Frame &f);
    void separateAndRespond(Fly &fly, FlyState &st, const Frame &f);
    void twitchOrJitter(Fly &fly, const FlyState &st, const Frame &f);
    void limitAndMove(Fly &fly, const FlyState &st, const Frame &f) const;
    void turnAndAnimate(Fly &fly, const FlyState &st, const Frame &f) const;

    // Behaviours the stages share.
    void holdOnBin(Fly &fly, FlyState &st, const Frame &f);
    void endPreflight(Fly &fly);
    void chooseDepth(Fly &fly, const Frame &f);
    void setMode(Fly &fly, Fly::Mode mode); // draws exactly twice
    void decideLanding(Fly &fly);
    void launch(Fly &fly, const QPointF &direction, float scale,
                float boost); // at flySpeed x boost
    QPointF pickLandingSpot();
    bool onArtwork(const QPointF &p) const; // isOnArtwork, inlined for the step
    float flightRamp(Fly &fly, const Frame &f);
    QPointF flowAt(const QPointF &pos) const;
    std::pair<float, float> ellipseAxes(const QPointF &rel, bool crawling, const Frame &f) const;
    float ellipseRadius(const QPointF &rel, bool crawling, const Frame &f) const;
    bool underBin(const QPointF &pos, float scale, double floorY) const;
    float halfWidth(float scale) const;
    float halfHeight(float scale) const;

    float nextUniform();
    float drawIn(float a, float b) { return lerp(a, b, nextUniform()); }
    bool chance(float p) { return nextUniform() < p; }
    float iconScale() const;
    static float lerp(float a, float b, float u) { return a + u * (b - a); }
    static float smoothstep(float t) { return (3.0f - 2.0f * t) * (t * t); }

    QList<Fly> m_flies;
    QRectF m_binRect;
    double m_unitFlySize; // flySize(icon, 1.0), kept with the rectangle: its power costs per step
    QByteArray m_mask;
    int m_maskWidth = 0;
    int m_maskHeight = 0;
    QList<int> m_opaqueCells;
    QList<int> m_interiorCells;
    float m_time = 0.0f;
    bool m_clockRebased = false; // m_time has gone back by kClockBound at least once
    Tuning m_tuningSeen;         // tuning as the owner had it at the last step
    Tuning m_inRange;            // and as the step used it, each value in its range
    float m_fill = 0.0f;
    float m_targetFill = 0.0f;
    QPointF m_pointer;
    bool m_pointerPresent = false;
    bool m_pointerOnBin = false;
    quint32 m_rng;
    quint32 m_nextId = 1;
};
