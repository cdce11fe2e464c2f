// SPDX-License-Identifier: GPL-3.0-or-later
// When the desktop toy draws, sends, asks and rests, as the animation thread
// drives it: situations played frame by frame against a fixed clock; and how
// many of the display's frames a frame lasts for what it moved.

#include "frame_pacing.h"
#include "monotonic_clock.h"

#include <QSet>
#include <QString>
#include <QTest>

#include <cmath>
#include <limits>

namespace {

constexpr qint64 kStart = 1'000 * kNanosecondsPerSecond;

// What the thread sees on each frame of a situation.
struct Situation
{
    FramePacing::Output output{true, true};
    bool holds = true;        // the server holds frames drawn ahead (SYNC)
    QSet<int> nearFrom;       // frames from which the pointer is near...
    QSet<int> farFrom;        // ...and far again
    int idleFrom = 1'000'000; // the scene is idle from this frame on
    int frames = 0;
    double fps = FramePacing::kDefaultRate;
    // Device pixels a second the fastest part of each frame drawn moves.
    double speed = std::numeric_limits<double>::infinity();
    int fastFrom = 1'000'000; // from this frame on, as fast as a fly in flight
};

// Plays a situation as the animation thread does, each frame written as the
// frames' intervals since the one before, then what it did: D drew, S only
// sent, P took the pointer, ? asked for it, H drew ahead and the server holds
// it, h drew ahead for the next frame to send, R rested.
QString play(FramePacing &pacing, const Situation &situation)
{
    QString trace;
    bool near = false;
    qint64 last = pacing.deadline() - pacing.interval();
    for (int f = 0; f < situation.frames && pacing.isAnimating(); ++f) {
        const double speed = f >= situation.fastFrom ? std::numeric_limits<double>::infinity()
                                                     : situation.speed;
        auto drawn = [&](float dt) { pacing.moved(speed * double(dt), dt); };
        near = situation.nearFrom.contains(f) || (near && !situation.farFrom.contains(f));
        const bool idle = f >= situation.idleFrom;
        const qint64 now = pacing.deadline();
        const FramePacing::Frame frame = pacing.begin(now);
        trace += QString::number((now - last) / pacing.interval());
        last = now;
        if (frame.sendOnly) {
            trace += QLatin1Char('S');
        } else {
            trace += QLatin1Char('D');
            if (frame.takePointer) {
                trace += QLatin1Char('P');
                pacing.pointerTaken(near);
            }
            if (pacing.asksPointer())
                trace += QLatin1Char('?');
            drawn(frame.dt);
            if (pacing.drawsAhead(idle, situation.output)) {
                drawn(pacing.aheadDt());
                pacing.sentAhead(situation.holds);
                trace += QLatin1Char(situation.holds ? 'H' : 'h');
            }
        }
        if (pacing.restIfIdle(idle))
            trace += QLatin1Char('R');
        trace += QLatin1Char(' ');
    }
    return trace.trimmed();
}

FramePacing awake()
{
    FramePacing pacing;
    pacing.wake();
    pacing.resume(kStart);
    return pacing;
}

} // namespace

Q_DECLARE_METATYPE(Situation)

class FramePacingTest : public QObject
{
    Q_OBJECT

private slots:
    void situations_data();
    void situations();
    void compositorCheckedEveryFewDraws();
    void restAndWake();
    void lateFrameStartsThePaceAgain();
    void rate_data();
    void rate();
    void stride_data();
    void stride();
};

void FramePacingTest::situations_data()
{
    QTest::addColumn<Situation>("situation");
    QTest::addColumn<QString>("trace");
    Situation s;
    s.frames = 6;
    // After a wake the pointer counts as near and is taken at once; far, it
    // is taken every third draw and asked the draw before. Each wake draws
    // two frames, the second held by the server, so wakes come two apart.
    QTest::newRow("pointer far, frames held") << s << QStringLiteral("1DPH 2DH 2D?H 2DPH 2DH 2D?H");
    Situation near = s;
    near.nearFrom = {2};
    near.farFrom = {4};
    // The frame held was sent already; from the pointer near on, a frame a
    // wake, each taking the pointer and asking for the next.
    QTest::newRow("pointer comes near while a frame is held")
        << near << QStringLiteral("1DPH 2DH 2D?H 2DP? 1DPH 2DH");
    Situation noSync = s;
    noSync.holds = false;
    // The frame drawn ahead is sent by a wake of its own.
    QTest::newRow("no SYNC") << noSync << QStringLiteral("1DPh 1S 1Dh 1S 1D?h 1S");
    Situation noSyncNear = noSync;
    noSyncNear.frames = 9;
    noSyncNear.nearFrom = {2};
    // Seen at the next take; the frame drawn ahead still goes out first.
    QTest::newRow("pointer comes near, no SYNC")
        << noSyncNear << QStringLiteral("1DPh 1S 1Dh 1S 1D?h 1S 1DP? 1DP? 1DP?");
    Situation requests = s;
    requests.output.sharedMemory = false;
    // Pixels in requests cannot change once put: nothing drawn ahead.
    QTest::newRow("no shared memory") << requests << QStringLiteral("1DP 1D 1D? 1DP 1D 1D?");
    Situation qt = s;
    qt.output = {false, false};
    QTest::newRow("Qt repaints") << qt << QStringLiteral("1DP 1D 1D? 1DP 1D 1D?");
    Situation idle = s;
    idle.idleFrom = 2;
    QTest::newRow("scene falls idle") << idle << QStringLiteral("1DPH 2DH 2D?R");
    Situation idleNoSync = noSync;
    idleNoSync.idleFrom = 1;
    // Idle with a frame drawn ahead: it rests once that one went out.
    QTest::newRow("scene falls idle, a frame drawn ahead")
        << idleNoSync << QStringLiteral("1DPh 1SR");

    // Slow motion: frames four intervals apart (15 a second), drawn ahead and
    // held as before; the first frame after the wake comes an interval on.
    Situation slow = s;
    slow.speed = 10;
    QTest::newRow("slow motion, pointer far")
        << slow << QStringLiteral("1DPH 5DH 8D?H 8DPH 8DH 8D?H");
    Situation slowNoSync = slow;
    slowNoSync.holds = false;
    QTest::newRow("slow motion, no SYNC") << slowNoSync << QStringLiteral("1DPh 1S 4Dh 4S 4D?h 4S");
    Situation crawl = s;
    crawl.speed = 25; // 0.42 px a frame of the display: two frames each
    QTest::newRow("a crawl") << crawl << QStringLiteral("1DPH 3DH 4D?H 4DPH 4DH 4D?H");
    Situation slowNear = slow;
    slowNear.nearFrom = {0};
    // The pointer near: every frame, whatever moves.
    QTest::newRow("slow motion, pointer near")
        << slowNear << QStringLiteral("1DP? 1DP? 1DP? 1DP? 1DP? 1DP?");
    Situation slowGoesNear = slow;
    slowGoesNear.nearFrom = {3};
    // Found near, it brings the next frame in.
    QTest::newRow("slow motion, the pointer comes near")
        << slowGoesNear << QStringLiteral("1DPH 5DH 8D?H 8DP? 1DP? 1DP?");
    Situation takeOff = slow;
    takeOff.fastFrom = 2;
    // What moves fast brings the next frame in; the one held still shows at
    // its time.
    QTest::newRow("slow motion, then a take-off")
        << takeOff << QStringLiteral("1DPH 5DH 8D?H 2DPH 2DH 2D?H");
    Situation takeOffNoSync = slowNoSync;
    takeOffNoSync.fastFrom = 2;
    QTest::newRow("slow motion, then a take-off, no SYNC")
        << takeOffNoSync << QStringLiteral("1DPh 1S 4Dh 1S 1D?h 1S");
    Situation lowPower = slow;
    lowPower.fps = 20;
    // At the low-power rate every frame is already as few as the calmest.
    QTest::newRow("slow motion at the low-power rate")
        << lowPower << QStringLiteral("1DPH 2DH 2D?H 2DPH 2DH 2D?H");
}

void FramePacingTest::situations()
{
    QFETCH(Situation, situation);
    QFETCH(QString, trace);
    FramePacing pacing = awake();
    pacing.setRate(situation.fps);
    QCOMPARE(play(pacing, situation), trace);
}

// A compositor that came or went is seen within kCompositorCheckDraws draws;
// frames that only send do not count.
void FramePacingTest::compositorCheckedEveryFewDraws()
{
    for (const bool holds : {true, false}) {
        FramePacing pacing = awake();
        QList<int> checks;
        for (int draws = 0; draws < 3 * FramePacing::kCompositorCheckDraws;) {
            const FramePacing::Frame frame = pacing.begin(pacing.deadline());
            if (frame.sendOnly)
                continue;
            ++draws;
            if (frame.checkCompositor)
                checks.append(draws);
            if (frame.takePointer)
                pacing.pointerTaken(false);
            if (pacing.drawsAhead(false, {true, true}))
                pacing.sentAhead(holds);
        }
        QCOMPARE(checks, (QList<int>{30, 60, 90}));
    }
}

// At rest nothing is due; a wake times the first frame from the thread's
// clock and takes the pointer afresh, however far it was before.
void FramePacingTest::restAndWake()
{
    FramePacing pacing;
    QVERIFY(!pacing.isAnimating());
    QVERIFY(!pacing.isDue(kStart));
    QVERIFY(pacing.wake());
    QVERIFY(!pacing.wake());
    // Woken but not resumed: not due, whatever the time.
    QVERIFY(!pacing.isDue(kStart + kNanosecondsPerSecond));
    QVERIFY(pacing.resume(kStart));
    QVERIFY(!pacing.resume(kStart));
    QVERIFY(pacing.asksPointer());
    QVERIFY(!pacing.isDue(kStart + pacing.interval() - 1));
    QVERIFY(pacing.isDue(kStart + pacing.interval()));
    QVERIFY(pacing.begin(kStart + pacing.interval()).takePointer);
    pacing.pointerTaken(false);
    QVERIFY(pacing.restIfIdle(true));
    QVERIFY(!pacing.isAnimating());
    QVERIFY(!pacing.isDue(kStart + 10 * kNanosecondsPerSecond));

    const qint64 later = kStart + 10 * kNanosecondsPerSecond;
    QVERIFY(pacing.wake());
    QVERIFY(pacing.resume(later));
    QCOMPARE(pacing.deadline(), later + pacing.interval());
    const FramePacing::Frame first = pacing.begin(pacing.deadline());
    QVERIFY(first.takePointer);
    QCOMPARE(first.dt, float(pacing.interval()) / float(kNanosecondsPerSecond));
}

// Behind by a frame or more (a busy machine, a suspend), the step covers the
// time that passed and the next frame is a frame on, not a burst catching up.
void FramePacingTest::lateFrameStartsThePaceAgain()
{
    FramePacing pacing = awake();
    const qint64 late = pacing.deadline() + 5 * pacing.interval() / 2;
    const FramePacing::Frame frame = pacing.begin(late);
    QCOMPARE(frame.dt, float(late - kStart) / float(kNanosecondsPerSecond));
    QCOMPARE(pacing.deadline(), late + pacing.interval());
    // A little late keeps the pace.
    const qint64 due = pacing.deadline();
    pacing.begin(due + 1000);
    QCOMPARE(pacing.deadline(), due + pacing.interval());
}

void FramePacingTest::rate_data()
{
    QTest::addColumn<double>("fps");
    QTest::addColumn<qint64>("interval");
    QTest::newRow("display") << 60.0 << qint64(16'666'667);
    QTest::newRow("low power") << 20.0 << qint64(50'000'000);
    QTest::newRow("below 1") << 0.25 << kNanosecondsPerSecond;
    QTest::newRow("negative") << -60.0 << kNanosecondsPerSecond;
    QTest::newRow("not a number") << std::nan("") << kNanosecondsPerSecond;
}

// The rate counts from the next frame on: the frame due stays due.
void FramePacingTest::rate()
{
    QFETCH(double, fps);
    QFETCH(qint64, interval);
    FramePacing pacing = awake();
    const qint64 due = pacing.deadline();
    pacing.setRate(fps);
    QCOMPARE(pacing.interval(), interval);
    QCOMPARE(pacing.deadline(), due);
    pacing.begin(due);
    QCOMPARE(pacing.deadline(), due + interval);
}

void FramePacingTest::stride_data()
{
    QTest::addColumn<double>("fps");
    QTest::addColumn<double>("pixels");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<int>("stride");
    const double frame = 1 / 60.0;
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::nan("");
    QTest::newRow("still") << 60.0 << 0.0 << frame << 4;
    QTest::newRow("a quarter pixel a frame") << 60.0 << 0.25 << frame << 4;
    QTest::newRow("a third of a pixel") << 60.0 << 0.3 << frame << 3;
    QTest::newRow("half a pixel") << 60.0 << 0.5 << frame << 2;
    QTest::newRow("nearly a pixel") << 60.0 << 0.9 << frame << 1;
    QTest::newRow("in flight") << 60.0 << 14.0 << frame << 1;
    QTest::newRow("over a longer frame") << 60.0 << 1.0 << 4 * frame << 4;
    QTest::newRow("late: half a pixel over two frames") << 60.0 << 0.5 << 2 * frame << 4;
    QTest::newRow("sudden") << 60.0 << inf << frame << 1;
    QTest::newRow("144 Hz, still") << 144.0 << 0.0 << frame << 9;
    QTest::newRow("144 Hz, a crawl") << 144.0 << 25.0 / 144 << 1 / 144.0 << 5;
    QTest::newRow("20 fps, still") << 20.0 << 0.0 << 0.05 << 1;
    QTest::newRow("below the calmest rate") << 10.0 << 0.0 << 0.1 << 1;
    QTest::newRow("motion below 0") << 60.0 << -3.0 << frame << 4;
    QTest::newRow("motion not a number") << 60.0 << nan << frame << 1;
    QTest::newRow("frame of no length") << 60.0 << 0.1 << 0.0 << 1;
    QTest::newRow("frame of negative length") << 60.0 << 0.1 << -frame << 1;
    QTest::newRow("frame of infinite length") << 60.0 << 0.1 << inf << 1;
    QTest::newRow("frame of a length not a number") << 60.0 << 0.1 << nan << 1;
    QTest::newRow("rate not a number") << nan << 0.0 << frame << 1;
}

// Strides keep the fastest part within a pixel a frame, between every frame
// of the display and the calmest rate.
void FramePacingTest::stride()
{
    QFETCH(double, fps);
    QFETCH(double, pixels);
    QFETCH(double, seconds);
    QFETCH(int, stride);
    MotionStride motion;
    motion.setRate(fps);
    QCOMPARE(motion.stride(), 1);
    motion.moved(pixels, seconds);
    QCOMPARE(motion.stride(), stride);
    motion.reset();
    QCOMPARE(motion.stride(), 1);
}

QTEST_APPLESS_MAIN(FramePacingTest)
#include "tst_frame_pacing.moc"
