// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRectF>

// The ooze coating over the bin: turns the bin's fill level into a coating
// level between 0 and 1 and moves the level towards it with a critically
// damped spring, so that the coating creeps on as the bin fills and recedes
// when it is emptied. Draws nothing and owns no timer: the owner sets the fill
// level, calls step() with the elapsed time and reads the state back.
//
// Whatever the calls, their arguments and the tuning, from construction on:
// level() and fill lie within 0..1, clock() within 0..kClockRebase,
// targetLevel() within 0..1, velocity is finite, and a call that is ignored
// (as its line below says) changes nothing.
class OozeSim
{
public:
    // Stores the bin's rectangle, in overlay pixels, for the drawing; the step
    // never reads it. A rectangle with a coordinate or side that is not finite
    // is ignored.
    void setBinRect(const QRectF &rect);
    // Sets the fill level, clamped to 0..1; a non-finite value counts as 0.
    // The level reacts from the next step on.
    void setFill(float f);
    // Advances the coating by dt seconds, at most kMaxStep of them. A dt of 0
    // or less, or a non-finite one, changes nothing, not even the clock.
    void step(float dt);

    // The coating level, always within 0..1.
    float level() const { return currentLevel; }
    // Seconds during which the coating has been visible, for its animation.
    // It grows by each step's time while the coating shows, until it passes
    // kClockRebase (some 18 hours of showing); then it goes back by
    // kClockPeriod, so that it stays where single precision still tells one
    // frame from the next. It keeps the steps' pace however long it runs,
    // to 0.1 % over any 4 s (carried_clock.h; to 0.8 % in its first 1024 s
    // at up to 240 Hz). The drawing's ripples and drips jump once at each
    // rebase and animate on.
    float clock() const { return visibleTime; }
    // True when the level is at most kEmptyLevel.
    bool isEmpty() const;
    // True when the coating needs no further animation: a coating that shows
    // keeps its clock running, so this is the same test as isEmpty().
    bool isAtRest() const;
    // The level the coating moves towards for the current fill level.
    float targetLevel() const;

    // The room in pixels the overlay leaves below the bin so that a drip hangs
    // at its full stretch, at least kMinBottomMargin. A NaN icon size gives
    // kMinBottomMargin; a result beyond int is clamped to its maximum.
    static int bottomMargin(double iconSize);

    static constexpr float kEmptyLevel = 0.0005f;
    static constexpr float kMaxStep = 0.1f;
    static constexpr float kSettleLevel = 0.002f;
    static constexpr float kSettleSpeed = 0.02f;
    static constexpr float kDripLength = 0.3f;
    static constexpr float kDripStretch = 2.45f;
    static constexpr double kMarginHeadroom = 0.14;
    static constexpr int kMinBottomMargin = 20;
    static constexpr float kClockRebase = 65536.0f;
    static constexpr float kClockPeriod = 32768.0f;
    // Beyond it the curve is a step at the full bin.
    static constexpr float kMaxCurveExponent = 10.0f;
    // A slower spring takes minutes to move the level; a faster one
    // settles within a few frames anyway.
    static constexpr float kMinSpringRate = 0.1f;
    static constexpr float kMaxSpringRate = 100.0f;

    // Tuning, which the owner may set at any time. The step reads each value
    // within its meaningful range, given first, and never rewrites it: a
    // value beyond the range counts as the nearer end, NaN as the lower end.
    // With any tuning and any step, the spring stays stable, the level within
    // 0..1 and every member finite.
    float onsetFill = 0.15f;     // 0..1: fill level at or below which there is no coating
    float peakLevel = 1.0f;      // 0..1: coating level of a full bin; scales the whole curve
    float curveExponent = 0.85f; // 0..kMaxCurveExponent: exponent of the curve above the onset
    float baseLevel = 0.7f;      // 0..1: share of peakLevel that shows just above the onset
    // The rates lie within kMinSpringRate..kMaxSpringRate, per second.
    float riseRate = 3.4f; // spring rate while the target lies above
    float fallRate = 5.0f; // spring rate when receding or holding

    // State, written only by the operations above. Members carry the model's
    // names, as TentacleChain's and Settings' do, except these two: the level
    // and the clock are read through level() and clock(), whose names the
    // coating's callers and tests use, and a member cannot share its name with
    // a member function, so the stored values are currentLevel and visibleTime.
    QRectF binRect;
    float fill = 0.0f;
    float currentLevel = 0.0f;
    float velocity = 0.0f;
    float visibleTime = 0.0f;
    float clockCarry = 0.0f; // what the clock's additions rounded off, still owed

private:
    float springRate(float target) const;
    void advanceSpring(float target, float h);
    void snapOntoTarget(float target);
    void keepLevelInRange();
    void advanceClock(float h);
};
