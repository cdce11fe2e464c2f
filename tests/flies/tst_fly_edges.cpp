// SPDX-License-Identifier: GPL-3.0-or-later
#include "fake_bin_silhouette.h"
#include "flow_noise.h"
#include "fly_angles.h"
#include "fly_sim.h"
#include "fly_sim_p.h"

#include <QMessageLogger>
#include <QObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>

using Access = FlySim::TestAccess;

namespace {

// Below the 0.1 s that step_timeIncrement allows a single frame, so nothing is cut off and steps
// convert straight to time: 200 steps are 10 s.
constexpr float kStep = 0.05f;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
// Centre (520, 514). The expected values for masks, edges and scaling further down are worked out
// from this position and size, so changing it means working them out again.
const QRectF kBin(500, 500, 40, 28);
// Set only in the environment of the processes that flySizeOverride_readOncePerProcess starts.
// Without it flySizeOverride_childReport skips itself.
constexpr char kChildMarker[] = "DREGWELL_FLY_EDGE_CHILD";

// No mask is set, so the bare rectangle serves as the artwork. setFill only sets the level to head
// for and the current fill starts at 0, so the caller has to allow enough steps for flies to
// appear.
FlySim fullSwarm(quint32 seed, int steps)
{
    FlySim s(seed);
    s.setBinRect(kBin);
    s.setFill(1.0f);
    for (int i = 0; i < steps; ++i)
        s.step(kStep);
    return s;
}

// With both ends given, std::equal reports lists of different lengths as unequal instead of
// reading past the shorter one. The order of the flies counts too.
bool sameFlies(const QList<Fly> &a, const QList<Fly> &b)
{
    return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend(), Access::sameFly);
}

// The list is kept by hand: a new field of Fly that can turn NaN or infinite goes unnoticed here
// until it is added. Two arrays are used because the point coordinates are doubles and the rest
// floats.
bool allFinite(const Fly &fly)
{
    const float values[] = {fly.heading,   fly.animPhase,    fly.modeTimer, fly.alpha,
                            fly.walkAngle, fly.takeoffTimer, fly.gait,      fly.freezeTimer,
                            fly.holdTimer, fly.boltTimer};
    const double coordinates[] = {fly.pos.x(), fly.pos.y(), fly.vel.x(),    fly.vel.y(),
                                  fly.dir.x(), fly.dir.y(), fly.target.x(), fly.target.y()};
    return std::all_of(std::begin(values), std::end(values),
                       [](float v) { return std::isfinite(v); })
        && std::all_of(std::begin(coordinates), std::end(coordinates),
                       [](double v) { return std::isfinite(v); });
}

// An absolute margin per axis: around 500 neighbouring doubles lie about 1e-13 apart, so 1e-9
// forgives the rounding of a move or scaling and nothing visible. A NaN coordinate makes the
// comparison false, so it never passes as near.
bool near(const QPointF &a, const QPointF &b)
{
    return std::abs(a.x() - b.x()) < 1e-9 && std::abs(a.y() - b.y()) < 1e-9;
}

// FNV-1a over the bits of every field of every fly, the clock and the random state.
class Fingerprint
{
public:
    // Takes in the object's raw bytes, so T must be a plain value without padding, whose bytes
    // would be arbitrary. Points and whole simulations go to the overloads below, which win over
    // the template. Since bits are hashed, 0.0 and -0.0 give different results.
    template <typename T>
    void add(const T &value)
    {
        unsigned char bytes[sizeof value];
        std::memcpy(bytes, &value, sizeof value);
        for (const unsigned char b : bytes)
            m_hash = (m_hash ^ b) * 1099511628211ull;
    }
    void add(const QPointF &p)
    {
        add(p.x());
        add(p.y());
    }
    // The hash depends on the order of the fields, so reordering them, or adding one, changes
    // every known value in regression_tenMinutesGiveKnownSwarm. The fill and the pointer are not
    // hashed themselves; they show through what they do to the flies.
    void add(const FlySim &s)
    {
        add(Access::time(s));
        add(Access::randomState(s));
        for (const Fly &f : s.flies()) {
            add(f.id), add(f.pos), add(f.vel), add(f.heading), add(f.animPhase);
            // The enums are widened to 32 bits so that the number of bytes hashed does not depend
            // on the type the compiler picks for them.
            add(f.sizeScale), add(qint32(f.mode)), add(f.modeTimer), add(f.retiring);
            add(f.retireTime), add(f.alpha), add(f.leaving), add(f.inFront), add(f.approaching);
            add(f.landing), add(f.dir), add(f.target), add(f.walkAngle), add(f.takeoffTimer);
            add(f.roamer), add(f.gait), add(f.gaitTimer), add(f.freezeTimer), add(f.bolting);
            add(f.holdTimer), add(qint32(f.crawlPhase)), add(f.boltTimer), add(f.scatterTimer);
            add(f.onBin), add(f.clipToBin);
        }
    }
    quint64 value() const { return m_hash; }

private:
    // Carried on from one add to the next and never reset, so a single object sums up a whole run,
    // frame after frame.
    quint64 m_hash = 14695981039346656037ull;
};

template <typename T>
struct TuningField
{
    const char *name;
    T FlySim::Tuning::*member;
};

// The positions in this table are the row numbers 0 to 3 of the hostile tuning test; the numbers
// from 4 on continue in kFloatTuning. A tuning value missing from both tables is not tried by that
// test.
const TuningField<int> kIntTuning[] = {
    {"minFlies", &FlySim::Tuning::minFlies},
    {"maxFlies", &FlySim::Tuning::maxFlies},
    {"minOnBin", &FlySim::Tuning::minOnBin},
    {"maxOnBin", &FlySim::Tuning::maxOnBin},
};

// Reached with the row number less the size of kIntTuning: row 4 is fadeTime, row 5 crawlSpeed.
const TuningField<float> kFloatTuning[] = {
    {"fadeTime", &FlySim::Tuning::fadeTime},
    {"crawlSpeed", &FlySim::Tuning::crawlSpeed},
    {"flySpeed", &FlySim::Tuning::flySpeed},
    {"takeoffTime", &FlySim::Tuning::takeoffTime},
    {"takeoffSpeed", &FlySim::Tuning::takeoffSpeed},
    {"approachSpeed", &FlySim::Tuning::approachSpeed},
    {"approachRadius", &FlySim::Tuning::approachRadius},
    {"roamerChance", &FlySim::Tuning::roamerChance},
    {"roamMin", &FlySim::Tuning::roamMin},
    {"roamMax", &FlySim::Tuning::roamMax},
    {"crawlMin", &FlySim::Tuning::crawlMin},
    {"crawlMax", &FlySim::Tuning::crawlMax},
    {"flightMin", &FlySim::Tuning::flightMin},
    {"flightMax", &FlySim::Tuning::flightMax},
    {"landChance", &FlySim::Tuning::landChance},
    {"settleMin", &FlySim::Tuning::settleMin},
    {"settleMax", &FlySim::Tuning::settleMax},
    {"preflightMin", &FlySim::Tuning::preflightMin},
    {"preflightMax", &FlySim::Tuning::preflightMax},
    {"pauseChance", &FlySim::Tuning::pauseChance},
    {"pauseMin", &FlySim::Tuning::pauseMin},
    {"pauseMax", &FlySim::Tuning::pauseMax},
    {"walkWander", &FlySim::Tuning::walkWander},
    {"twitchChance", &FlySim::Tuning::twitchChance},
    {"twitchSpeed", &FlySim::Tuning::twitchSpeed},
    {"crawlTurnRate", &FlySim::Tuning::crawlTurnRate},
    {"flyTurnRate", &FlySim::Tuning::flyTurnRate},
    {"orbitScale", &FlySim::Tuning::orbitScale},
    {"noiseScale", &FlySim::Tuning::noiseScale},
    {"noiseDrift", &FlySim::Tuning::noiseDrift},
    {"separation", &FlySim::Tuning::separation},
    {"startleChance", &FlySim::Tuning::startleChance},
    {"freezeMin", &FlySim::Tuning::freezeMin},
    {"freezeMax", &FlySim::Tuning::freezeMax},
    {"boltSpeed", &FlySim::Tuning::boltSpeed},
    {"boltTime", &FlySim::Tuning::boltTime},
    {"scatterMin", &FlySim::Tuning::scatterMin},
    {"scatterMax", &FlySim::Tuning::scatterMax},
    {"scatterSpeed", &FlySim::Tuning::scatterSpeed},
    {"pointerRadius", &FlySim::Tuning::pointerRadius},
    {"pointerPush", &FlySim::Tuning::pointerPush},
    {"pointerBoost", &FlySim::Tuning::pointerBoost},
    {"jitterChance", &FlySim::Tuning::jitterChance},
    {"jitterSpeed", &FlySim::Tuning::jitterSpeed},
    {"fillRate", &FlySim::Tuning::fillRate},
    {"frontChance", &FlySim::Tuning::frontChance},
    {"overArtSpeed", &FlySim::Tuning::overArtSpeed},
    {"orbitX", &FlySim::Tuning::orbitX},
    {"orbitUp", &FlySim::Tuning::orbitUp},
    {"orbitDown", &FlySim::Tuning::orbitDown},
    {"centerPull", &FlySim::Tuning::centerPull},
};

// One draw of the simulation's random generator, repeated here so that setMode_drawsExactlyTwice
// can predict the state. The 32-bit type matters, as the left shifts must drop the high bits. From
// 1 the steps give 8193, 8193 and 270369. Zero stays zero for ever, so it is no use as a starting
// state.
quint32 xorshift(quint32 s)
{
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
}

// A one-fly swarm (the fill asks for exactly one) whose fly crawls on the
// bin's centre with every random interruption turned off.
FlySim crawlerOnBin()
{
    FlySim s(4242);
    s.setBinRect(kBin);
    // Both levels are set: setFill gives the one to head for, Access::setFill the current one.
    // Left at its initial 0, the current fill would ask for no fly at all, and the one added below
    // would be surplus.
    s.setFill(0.03f);
    Access::setFill(s, 0.03f);
    s.tuning.startleChance = 0.0f;
    s.tuning.twitchChance = 0.0f;
    s.tuning.pauseChance = 0.0f;
    Fly fly;
    fly.pos = kBin.center();
    fly.mode = Fly::Crawling;
    fly.crawlPhase = Fly::Walk;
    // Far longer than the runs made with this swarm, at most 50 steps or 2.5 s, so neither timer
    // ends a walk by itself in the middle of a test.
    fly.modeTimer = 30.0f;
    fly.gaitTimer = 30.0f;
    fly.alpha = 1.0f;
    fly.target = fly.pos;
    Access::addFly(s, fly);
    return s;
}

} // namespace

// Qt Test calls the private slots in turn; where a slot has a partner ending in _data, that one
// builds the rows and the slot runs once for each. There are no members, and every test makes its
// own FlySim, so none depends on what ran before. The fly size override is the exception, being
// read once per process, which is why its rows run in child processes.
class TstFlyEdges : public QObject
{
    Q_OBJECT

private slots:
    void seed_zeroActsAsOne();
    void setFill_isClamped_data();
    void setFill_isClamped();
    void setBinRect_carriesTheFlies_data();
    void setBinRect_carriesTheFlies();
    void setBinRect_firstRectangleMovesNoFly();
    void setPointer_nonFiniteIsIgnored();
    void step_timeIncrement_data();
    void step_timeIncrement();
    void targetCount_followsTheFill_data();
    void targetCount_followsTheFill();
    void isIdle_untilTheLastFlyHasGone();
    void artworkMask_invalidMeansNoMask_data();
    void artworkMask_invalidMeansNoMask();
    void artworkMask_interiorCells_data();
    void artworkMask_interiorCells();
    void isOnArtwork_edgesOfTheRectangle();
    void setMode_drawsExactlyTwice_data();
    void setMode_drawsExactlyTwice();
    void preflight_lastCrawlerWalksOn_data();
    void preflight_lastCrawlerWalksOn();
    void freeze_holdsTheFlyStill();
    void degenerate_noDivisionByZero();
    void clock_runsOnPastItsBound_data();
    void clock_runsOnPastItsBound();
    void angles_keepTurningPastTheirBounds_data();
    void angles_keepTurningPastTheirBounds();
    void wrapped_stepsAsTheTurnByTurnLoop();
    void valueNoise_hugeCoordinates();
    void regression_tenMinutesGiveKnownSwarm_data();
    void regression_tenMinutesGiveKnownSwarm();
    void tuning_hostileValuesCannotBreakTheSwarm_data();
    void tuning_hostileValuesCannotBreakTheSwarm();
    void flySize_followsTheIcon_data();
    void flySize_followsTheIcon();
    void flySizeOverride_readOncePerProcess_data();
    void flySizeOverride_readOncePerProcess();
    // It has to be a slot so that its name can be given on the child's command line. It is
    // therefore called in an ordinary run as well, where it skips.
    void flySizeOverride_childReport();
};

// A xorshift state of zero would yield zeros only, so the seed 0 has to be replaced. Fifteen
// seconds of flight then have to match those of seed 1.
void TstFlyEdges::seed_zeroActsAsOne()
{
    const FlySim zero = fullSwarm(0, 300);
    const FlySim one = fullSwarm(1, 300);
    // Two empty swarms would agree whatever the seeds did.
    QVERIFY(!zero.flies().isEmpty());
    QVERIFY(Access::sameState(zero, one));
}

void TstFlyEdges::setFill_isClamped_data()
{
    QTest::addColumn<float>("level");
    QTest::addColumn<float>("stored");
    QTest::newRow("inside") << 0.4f << 0.4f;
    QTest::newRow("above") << 1.7f << 1.0f;
    QTest::newRow("below") << -0.3f << 0.0f;
    QTest::newRow("nan") << kNaN << 0.0f;
    // Infinity is treated as an invalid reading like NaN and gives an empty bin, not a full one as
    // clamping 1.7 does.
    QTest::newRow("inf") << kInf << 0.0f;
    QTest::newRow("-inf") << -kInf << 0.0f;
}

void TstFlyEdges::setFill_isClamped()
{
    QFETCH(float, level);
    QFETCH(float, stored);
    FlySim s(1);
    // A level other than 0 goes in first, so that a call that merely ignored NaN would leave 0.7
    // behind and be noticed.
    s.setFill(0.7f);
    s.setFill(level);
    QCOMPARE(Access::targetFill(s), stored);
    // Setting the level must not move the current fill, which follows only as the simulation
    // steps.
    QCOMPARE(Access::fill(s), 0.0f);
}

// k is the ratio of the new size to the old, such as 80 / 40 = 56 / 28 = 2. Positions are scaled
// about the centre: with k 0.5 and the new centre (10, 7), a fly at (530, 521) is (10, 7) off the
// old centre and lands at (15, 10.5).
void TstFlyEdges::setBinRect_carriesTheFlies_data()
{
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<double>("k");
    QTest::newRow("moved") << kBin.translated(10, 0) << 1.0;
    QTest::newRow("doubled") << QRectF(500, 500, 80, 56) << 2.0;
    QTest::newRow("halved from the top-left") << QRectF(0, 0, 20, 14) << 0.5;
    // k 0: the rectangle is refused and nothing changes.
    QTest::newRow("nan x") << QRectF(qQNaN(), 500, 40, 28) << 0.0;
    QTest::newRow("infinite width") << QRectF(500, 500, qInf(), 28) << 0.0;
    QTest::newRow("beyond any screen") << QRectF(2e6, 500, 40, 28) << 0.0;
}

void TstFlyEdges::setBinRect_carriesTheFlies()
{
    QFETCH(QRectF, rect);
    QFETCH(double, k);
    FlySim s = fullSwarm(99, 200);
    // The list shares its data with the simulation until one of them is written to, so this copy
    // keeps the old flies when setBinRect moves them.
    const QList<Fly> before = s.flies();
    QVERIFY(!before.isEmpty());
    s.setBinRect(rect);
    QCOMPARE(s.flies().size(), before.size());
    if (k == 0.0) {
        // A refused rectangle must leave both the old rectangle and the flies in place. Taking
        // over just one of them would part the swarm from its bin.
        QCOMPARE(Access::binRect(s), kBin);
        QVERIFY(sameFlies(s.flies(), before));
        return;
    }
    QCOMPARE(Access::binRect(s), rect);
    for (qsizetype i = 0; i < before.size(); ++i) {
        const Fly &now = s.flies()[i];
        // Compared as offsets from the two centres, which covers the shift and the scaling at
        // once. Velocities scale by k as well, while the heading, being an angle, stays.
        QVERIFY(near(now.pos - rect.center(), (before[i].pos - kBin.center()) * k));
        QVERIFY(near(now.vel, before[i].vel * k));
        QCOMPARE(now.heading, before[i].heading);
    }
}

// The flies spawn while there is no rectangle yet. With no earlier size there is no ratio to scale
// by, so the first rectangle has to be taken over without touching them.
void TstFlyEdges::setBinRect_firstRectangleMovesNoFly()
{
    FlySim s(5);
    s.setFill(1.0f);
    for (int i = 0; i < 20; ++i)
        s.step(kStep);
    const QList<Fly> before = s.flies();
    QVERIFY(!before.isEmpty());
    s.setBinRect(kBin);
    QVERIFY(sameFlies(s.flies(), before));
}

void TstFlyEdges::setPointer_nonFiniteIsIgnored()
{
    FlySim s(1);
    // The calls that follow carry false along with a bad coordinate, so the test also shows that
    // such a call is dropped as a whole and does not clear the presence flag.
    s.setPointer(QPointF(10, 20), true);
    s.setPointer(QPointF(qQNaN(), 20), false);
    s.setPointer(QPointF(10, -qInf()), false);
    QCOMPARE(Access::pointer(s), QPointF(10, 20));
    QVERIFY(Access::pointerPresent(s));
}

void TstFlyEdges::step_timeIncrement_data()
{
    QTest::addColumn<float>("dt");
    QTest::addColumn<float>("advance");
    QTest::newRow("frame") << 0.05f << 0.05f;
    // A frame longer than 0.1 s counts as 0.1 s, so a stall does not make the flies leap.
    QTest::newRow("late frame") << 0.5f << 0.1f;
    QTest::newRow("zero") << 0.0f << 0.0f;
    QTest::newRow("negative") << -1.0f << 0.0f;
    QTest::newRow("nan") << kNaN << 0.0f;
    QTest::newRow("inf") << kInf << 0.0f;
    QTest::newRow("-inf") << -kInf << 0.0f;
}

void TstFlyEdges::step_timeIncrement()
{
    QFETCH(float, dt);
    QFETCH(float, advance);
    FlySim s = fullSwarm(31, 100);
    // A full copy, independent of s, so that one step can be compared with the state just before
    // it.
    const FlySim before = s;
    s.step(dt);
    QCOMPARE(Access::time(s), Access::time(before) + advance);
    // A step that advances no time must change nothing that sameState compares; a random draw made
    // for it, say, would alter the rest of the flight.
    if (advance == 0.0f)
        QVERIFY(Access::sameState(s, before));
}

void TstFlyEdges::targetCount_followsTheFill_data()
{
    QTest::addColumn<float>("fill");
    QTest::addColumn<int>("count");
    QTest::newRow("full") << 1.0f << 6;
    QTest::newRow("half") << 0.5f << 4;
    QTest::newRow("0.15") << 0.15f << 2;
    // crawlerOnBin relies on this row for its single fly, and preflight_lastCrawlerWalksOn on the
    // one above for its two.
    QTest::newRow("0.03") << 0.03f << 1;
    QTest::newRow("0.02") << 0.02f << 1;
    // The level 0.02 itself still keeps one fly; just under it the bin counts as empty.
    QTest::newRow("just below 0.02") << 0.0199f << 0;
}

void TstFlyEdges::targetCount_followsTheFill()
{
    QFETCH(float, fill);
    QFETCH(int, count);
    FlySim s(1);
    // The count goes by the current fill, so that is set directly; setFill would change only the
    // level to head for and leave the count at 0 until the next steps.
    Access::setFill(s, fill);
    QCOMPARE(Access::targetCount(s), count);
}

void TstFlyEdges::isIdle_untilTheLastFlyHasGone()
{
    FlySim s(8);
    QVERIFY(s.isIdle());
    s.setBinRect(kBin);
    s.setFill(1.0f);
    for (int i = 0; i < 100; ++i)
        s.step(kStep);
    QVERIFY(!s.isIdle());
    s.setFill(0.0f);
    // Adds up over the steps, so a fly that takes ten steps to leave counts ten times. Only
    // whether the sum is above zero matters.
    int fadingOut = 0;
    // At most 20 s for the swarm to vanish. In every step on the way the simulation must not call
    // itself idle while a fly is left, since an owner that stopped stepping then would freeze it
    // on the screen.
    for (int i = 0; i < 400 && !s.isIdle(); ++i) {
        s.step(kStep);
        if (!s.flies().isEmpty())
            QVERIFY(!s.isIdle());
        for (const Fly &fly : s.flies())
            fadingOut += fly.leaving ? 1 : 0;
    }
    // Shows that the flies went through the leaving state and were not simply dropped when the
    // fill reached zero.
    QVERIFY(fadingOut > 0);
    QVERIFY(s.isIdle());
}

void TstFlyEdges::artworkMask_invalidMeansNoMask_data()
{
    QTest::addColumn<QByteArray>("mask");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    // The width -1 tells the test to make no setArtworkMask call at all; the other rows must not
    // use it.
    QTest::newRow("never set") << QByteArray() << -1 << -1;
    QTest::newRow("all zero") << QByteArray(16, 0) << 4 << 4;
    QTest::newRow("short") << QByteArray(15, 1) << 4 << 4;
    QTest::newRow("zero width") << QByteArray(16, 1) << 0 << 4;
    QTest::newRow("zero height") << QByteArray(16, 1) << 4 << 0;
    // The product of the two sides is 16 and matches the array, so looking at the product alone
    // would let this size through.
    QTest::newRow("negative") << QByteArray(16, 1) << -4 << -4;
    // 16 x (2^28 + 1) cells wrap to 16 in 32 bits; taken at face value the
    // rows beyond the first would be read past the end of the array.
    QTest::newRow("size overflowing int") << QByteArray(16, 1) << 16 << 268435457;
}

void TstFlyEdges::artworkMask_invalidMeansNoMask()
{
    QFETCH(QByteArray, mask);
    QFETCH(int, width);
    QFETCH(int, height);
    FlySim s(3);
    s.setBinRect(kBin);
    if (width != -1) {
        // A good mask comes first, so the bad one has to clear it. If it were merely ignored, the
        // old silhouette would stay and the checks below would fail.
        s.setArtworkMask(fakeBinSilhouette(24), 24, 24);
        s.setArtworkMask(mask, width, height);
    }
    QCOMPARE(Access::maskWidth(s), 0);
    QCOMPARE(Access::maskHeight(s), 0);
    QVERIFY(Access::opaqueCells(s).isEmpty());
    // The grid starts outside the rectangle and hits x = 500, x = 540 and y = 500 exactly.
    // QRectF::contains counts its edges as inside, so without a mask the right edge belongs to the
    // artwork, unlike with a mask in isOnArtwork_edgesOfTheRectangle.
    for (double x = 495; x <= 545; x += 2.5) {
        for (double y = 495; y <= 533; y += 2.5)
            QCOMPARE(s.isOnArtwork(QPointF(x, y)), kBin.contains(QPointF(x, y)));
    }
    // With no cells to choose from the landing spot is the centre and nothing is drawn, so the
    // random sequence goes on as if the spot had not been asked for.
    const quint32 rng = Access::randomState(s);
    QCOMPARE(Access::pickLandingSpot(s), kBin.center());
    QCOMPARE(Access::randomState(s), rng);
}

void TstFlyEdges::artworkMask_interiorCells_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<QList<int>>("interior");
    // Cells are numbered row by row, so 4 is row 1, column 1, the only cell of nine that does not
    // touch the mask's border. In a 2 x 2 mask every cell does, which leaves no interior.
    QTest::newRow("3 x 3") << 3 << QList<int>{4};
    QTest::newRow("2 x 2") << 2 << QList<int>{};
}

void TstFlyEdges::artworkMask_interiorCells()
{
    QFETCH(int, side);
    QFETCH(QList<int>, interior);
    FlySim s(3);
    s.setBinRect(kBin);
    s.setArtworkMask(QByteArray(side * side, 1), side, side);
    QCOMPARE(Access::opaqueCells(s).size(), qsizetype(side * side));
    QCOMPARE(Access::interiorCells(s), interior);
    const quint32 rng = Access::randomState(s);
    const QPointF spot = Access::pickLandingSpot(s);
    // This holds for the 2 x 2 mask too: without interior cells a spot must still be found on the
    // opaque ones.
    QVERIFY(s.isOnArtwork(spot));
    QVERIFY(Access::randomState(s) != rng);
    // With interior cells present the spot has to fall in one of them, here the middle ninth: x
    // from 513.33 to 526.67 and y from 509.33 to 518.67.
    if (side == 3)
        QVERIFY(
            QRectF(kBin.x() + 40.0 / 3, kBin.y() + 28.0 / 3, 40.0 / 3, 28.0 / 3).contains(spot));
}

void TstFlyEdges::isOnArtwork_edgesOfTheRectangle()
{
    FlySim s(3);
    s.setBinRect(kBin);
    // Only the top-left cell of a 2 x 2 mask is opaque.
    s.setArtworkMask(QByteArray("\1\0\0\0", 4), 2, 2);
    QVERIFY(s.isOnArtwork(kBin.topLeft()));
    // A cell is 20 wide and 14 high, so 13 down is still the top row, while 21 across in the next
    // line is already the second, transparent column.
    QVERIFY(s.isOnArtwork(QPointF(kBin.left(), kBin.top() + 13)));
    QVERIFY(!s.isOnArtwork(QPointF(kBin.left() + 21, kBin.top())));
    s.setArtworkMask(QByteArray(4, 1), 2, 2);
    // With every cell opaque only the bounds decide. The right edge would give column 40 / 40 * 2
    // = 2, one past the last, so right and bottom have to count as outside, whereas left and top
    // are inside.
    QVERIFY(s.isOnArtwork(QPointF(kBin.right() - 0.001, kBin.bottom() - 0.001)));
    QVERIFY(!s.isOnArtwork(QPointF(kBin.right(), kBin.top() + 5)));
    QVERIFY(!s.isOnArtwork(QPointF(kBin.left() + 5, kBin.bottom())));
    // These must be turned down before a cell is worked out, as converting NaN or infinity to an
    // integer is undefined in C++.
    QVERIFY(!s.isOnArtwork(QPointF(qQNaN(), 510)));
    QVERIFY(!s.isOnArtwork(QPointF(510, qInf())));

    // Zero width leaves nothing to divide by when looking for the column. The same point is then
    // tried without a mask, where an empty rectangle contains no point either.
    s.setBinRect(QRectF(500, 500, 0, 28));
    QVERIFY(!s.isOnArtwork(QPointF(500, 510)));
    s.setArtworkMask(QByteArray(), 0, 0);
    QVERIFY(!s.isOnArtwork(QPointF(500, 510)));
}

void TstFlyEdges::setMode_drawsExactlyTwice_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::newRow("flying to flying") << int(Fly::Flying) << int(Fly::Flying);
    QTest::newRow("flying to crawling") << int(Fly::Flying) << int(Fly::Crawling);
    QTest::newRow("crawling to flying") << int(Fly::Crawling) << int(Fly::Flying);
    QTest::newRow("crawling to crawling") << int(Fly::Crawling) << int(Fly::Crawling);
}

void TstFlyEdges::setMode_drawsExactlyTwice()
{
    QFETCH(int, from);
    QFETCH(int, to);
    FlySim s(2024);
    Fly fly;
    fly.mode = Fly::Mode(from);
    // Set to something other than Settle, so that the check below shows the phase being reset and
    // not merely left alone.
    fly.crawlPhase = Fly::Preflight;
    Access::setMode(s, fly, Fly::Mode(to));
    // Two draws for every change of mode, even where the values are not needed. A number of draws
    // that varied with the change would shift all later random values, and with them the known
    // fingerprints.
    QCOMPARE(Access::randomState(s), xorshift(xorshift(2024)));
    QCOMPARE(int(fly.mode), to);
    QCOMPARE(fly.crawlPhase, Fly::Settle);
    // Only a crawler that starts to fly gets a take-off; a fly already in the air has nothing to
    // lift off from.
    QCOMPARE(fly.takeoffTimer,
             from == Fly::Crawling && to == Fly::Flying ? s.tuning.takeoffTime : 0.0f);
    if (to == Fly::Crawling) {
        QVERIFY(!fly.roamer);
        QVERIFY(fly.modeTimer >= s.tuning.crawlMin && fly.modeTimer < s.tuning.crawlMax);
        QVERIFY(fly.holdTimer >= s.tuning.settleMin && fly.holdTimer < s.tuning.settleMax);
    } else {
        QCOMPARE(fly.holdTimer, 0.0f);
        // The upper bound is roamMax and not flightMax, so the check accepts the time of a roamer
        // as well as that of an ordinary flier.
        QVERIFY(fly.modeTimer >= s.tuning.flightMin && fly.modeTimer < s.tuning.roamMax);
    }
}

void TstFlyEdges::preflight_lastCrawlerWalksOn_data()
{
    QTest::addColumn<bool>("anotherCrawler");
    QTest::newRow("alone on the bin") << false;
    QTest::newRow("with company") << true;
}

void TstFlyEdges::preflight_lastCrawlerWalksOn()
{
    QFETCH(bool, anotherCrawler);
    FlySim s = crawlerOnBin();
    Fly &fly = Access::flies(s).first();
    fly.crawlPhase = Fly::Preflight;
    // Two steps of 0.05 leave 0.02 and the third uses it up, so the decision falls in the third
    // step.
    fly.holdTimer = 0.12f;
    if (anotherCrawler) {
        // The copy has to be made before addFly: appending may move the list's storage, after
        // which the reference fly must not be used.
        Fly other = fly;
        other.pos += QPointF(8, 0);
        other.crawlPhase = Fly::Walk;
        other.holdTimer = 0.0f;
        Access::addFly(s, other);
        // At 0.15 the swarm should have two flies. At the 0.03 of crawlerOnBin the second would be
        // surplus and could be sent away during the test.
        s.setFill(0.15f);
        Access::setFill(s, 0.15f);
    }
    const QPointF start = s.flies().first().pos;
    for (int i = 0; i < 2; ++i) {
        s.step(kStep);
        QCOMPARE(s.flies().first().crawlPhase, Fly::Preflight);
        QCOMPARE(s.flies().first().pos, start);
    }
    s.step(kStep);
    const Fly &after = s.flies().first();
    // The same expired hold leads to two outcomes: with another crawler there the fly takes off,
    // but alone it has to go back to walking so that the bin is not left bare.
    QCOMPARE(after.mode, anotherCrawler ? Fly::Flying : Fly::Crawling);
    if (!anotherCrawler) {
        QCOMPARE(after.crawlPhase, Fly::Walk);
        QVERIFY(after.modeTimer >= s.tuning.crawlMin);
    }
}

void TstFlyEdges::freeze_holdsTheFlyStill()
{
    FlySim s = crawlerOnBin();
    // Five steps use 0.25 and leave about 0.03, so the fly is still frozen after the loop and the
    // sixth step sets it free.
    Access::flies(s).first().freezeTimer = 0.28f;
    // A fly caught in motion has to stop at once, so it is given a speed that the first step must
    // take away.
    Access::flies(s).first().vel = QPointF(4, 1);
    const QPointF start = s.flies().first().pos;
    for (int i = 0; i < 5; ++i) {
        s.step(kStep);
        QVERIFY(s.flies().first().freezeTimer > 0);
        QCOMPARE(s.flies().first().pos, start);
        QCOMPARE(s.flies().first().vel, QPointF());
    }
    s.step(kStep);
    const Fly &bolted = s.flies().first();
    QCOMPARE(bolted.mode, Fly::Flying);
    QVERIFY(bolted.bolting);
    // y grows downward on the screen, so a negative speed means that the fly bolts upward, off the
    // bin.
    QVERIFY(bolted.vel.y() < 0);
}

// A fly exactly at the centre, still, with the pointer on it, in a swarm
// without a rectangle: every guarded division has nothing to divide by.
void TstFlyEdges::degenerate_noDivisionByZero()
{
    // The centre of the default rectangle is (0, 0) and its size zero, so the second round adds
    // divisions by width and height to those by distance and speed.
    for (const QRectF &rect : {kBin, QRectF()}) {
        FlySim s = crawlerOnBin();
        s.setBinRect(rect);
        Fly &fly = Access::flies(s).first();
        // Placed after setBinRect, since that call may itself move the flies.
        fly.pos = rect.center();
        fly.target = fly.pos;
        fly.mode = Fly::Flying;
        fly.alpha = 0.5f;
        s.setPointer(rect.center(), true);
        for (int i = 0; i < 50; ++i) {
            s.step(kStep);
            for (const Fly &f : s.flies())
                QVERIFY(allFinite(f));
        }
    }
}

void TstFlyEdges::clock_runsOnPastItsBound_data()
{
    QTest::addColumn<int>("hz");
    QTest::addColumn<float>("start");
    for (const int hz : {60, 240}) {
        // 0.05 s is 3 frames at 60 Hz and 12 at 240 Hz, so the bound is crossed early and most of
        // the 60 frames lie beyond it.
        const QByteArray rate = QByteArray::number(hz) + " Hz, ";
        QTest::newRow(rate + "just short of the bound") << hz << FlySim::kClockBound - 0.05f;
        // Where a clock that only grows counts frames 6% short, and where it stops.
        QTest::newRow(rate + "2^16 s") << hz << 65536.0f;
        // Neighbouring floats are 0.0625 apart here. A frame of 0.0167 s is less than half of
        // that, so adding it rounds back to the same time.
        QTest::newRow(rate + "2^19 s") << hz << 524288.0f;
    }
}

// The clock must count every frame as in the first hour (within 0.5%), up to
// its bound, across it and on.
void TstFlyEdges::clock_runsOnPastItsBound()
{
    QFETCH(int, hz);
    QFETCH(float, start);
    FlySim s = fullSwarm(21, 200);
    Access::setTime(s, start);
    const float dt = 1.0f / float(hz);
    int rebased = 0;
    for (int frame = 0; frame < 60; ++frame) {
        const float before = Access::time(s);
        s.step(dt);
        // A negative difference marks the frame in which the clock is set back. It tells nothing
        // about the time counted, so it is only tallied, and exactly one is expected in the run.
        const float counted = Access::time(s) - before;
        if (counted < 0.0f) {
            ++rebased;
            continue;
        }
        QVERIFY2(std::abs(counted - dt) <= 0.005f * dt, "a frame is miscounted");
        // Null means that every promise holds; otherwise the text names the broken one and appears
        // in the failure message.
        QCOMPARE(Access::brokenInvariant(s), nullptr);
    }
    QCOMPARE(rebased, 1);
    // From the rebase on, the angles keep within a half turn.
    for (const Fly &fly : s.flies()) {
        QVERIFY(std::abs(fly.heading) <= flyAngles::kPi);
        QVERIFY(std::abs(fly.animPhase) <= flyAngles::kPi);
    }
}

void TstFlyEdges::angles_keepTurningPastTheirBounds_data()
{
    QTest::addColumn<int>("hz");
    QTest::addColumn<bool>("heading"); // else the animation phase
    QTest::addColumn<double>("start");
    for (const int hz : {60, 240}) {
        const QByteArray rate = QByteArray::number(hz) + " Hz, ";
        // Just short of the bound, and the values a week of flight would give
        // if they only ever grew: there a body stops turning and legs stop moving.
        QTest::newRow(rate + "heading near its bound") << hz << true << Fly::kHeadingBound - 0.5;
        // Floats are 1 apart at this size, so a turn of less than half a radian per frame would be
        // lost in rounding.
        QTest::newRow(rate + "heading after a week") << hz << true << 1.0e7;
        QTest::newRow(rate + "phase near its bound") << hz << false << Fly::kPhaseBound - 6.0;
        // Floats are 0.5 apart here. A leg step of 9 / 60 = 0.15 rad would vanish, and a wing beat
        // of 40 / 60 = 0.67 rad would shrink to 0.5.
        QTest::newRow(rate + "phase after a week") << hz << false << 4.2e6;
    }
}

// Fliers must turn at their full rate toward their velocity and beat their
// wings 40 rad/s, and crawlers move their legs 9 rad/s, frame by frame, as in
// the first minute, while their angles cross the bounds and after. Headings
// start at +-start with the velocity a quarter turn further out, so the body
// turns across the bound; phases start at start plus their own, less whole turns.
void TstFlyEdges::angles_keepTurningPastTheirBounds()
{
    QFETCH(int, hz);
    QFETCH(bool, heading);
    QFETCH(double, start);
    constexpr double kTurn = 6.283185307179586;
    const float dt = 1.0f / float(hz);
    FlySim s = fullSwarm(17, 300);
    double sign = 1.0;
    for (Fly &fly : Access::flies(s)) {
        if (heading) {
            fly.heading = float(sign * start);
            // Taken from the heading after it was rounded to float, so the quarter turn holds for
            // the value the fly really has. The speed is kept and only its direction changes, with
            // dir and vel agreeing.
            const double out = fly.heading + sign * kTurn / 4;
            const double pace = std::hypot(fly.vel.x(), fly.vel.y());
            fly.dir = QPointF(std::cos(out), std::sin(out));
            fly.vel = fly.dir * pace;
        } else {
            // The fly's own phase is first brought within a half turn, so near the bound each
            // phase starts between about 9.1 and 2.9 rad below it and a wing beating 20 rad in the
            // run must cross.
            fly.animPhase = float(start + std::remainder(double(fly.animPhase), kTurn));
        }
        // Alternating signs send flies across the positive and the negative bound in the same run.
        sign = -sign;
    }
    const float maxTurn = dt * s.tuning.flyTurnRate;
    // Near its bound a heading carries the rounding of today's long turn
    // reduction, up to 0.007 rad, which the first ten minutes must keep.
    const double turnTolerance = std::max(0.03 * maxTurn, 0.01);
    const float wingBeat = dt * 40.0f;
    const float legStep = dt * 9.0f;
    int fliersSeen = 0;
    int crawlersWalking = 0;
    int crossed = 0;
    for (int frame = 0; frame < hz / 2; ++frame) {
        // Flies are matched by their place in the list, which works only while none is removed
        // during this half second; the fill therefore stays at full.
        const QList<Fly> before = s.flies();
        s.step(dt);
        QCOMPARE(Access::brokenInvariant(s), nullptr);
        // The first frame takes a week's turns off; from then on every frame counts.
        if (frame == 0 && start > 1e6)
            continue;
        // The cruising speed at the current fill: the whole flySpeed for a full bin, 65% of it for
        // an empty one. It only serves to pick out slow fliers below.
        const float base = (Access::fill(s) * 0.35f + 0.65f) * s.tuning.flySpeed;
        for (qsizetype i = 0; i < before.size(); ++i) {
            const Fly &was = before[i];
            const Fly &is = s.flies()[i];
            const float wasAngle = heading ? was.heading : was.animPhase;
            const float isAngle = heading ? is.heading : is.animPhase;
            // A wing beat moves a phase by at most 0.67 rad a frame, so a size that drops by more
            // than 3 can only come from whole turns being taken off.
            crossed += std::abs(isAngle) < std::abs(wasAngle) - 3.0f ? 1 : 0;
            // Whole turns cancel out, so a frame that crosses a bound is measured like any other:
            // from 10 to 10.1 less two turns is -12.47, which the remainder makes 0.1.
            const double moved = std::remainder(double(isAngle) - wasAngle, kTurn);
            if (!heading && was.mode == Fly::Crawling && is.mode == Fly::Crawling) {
                // Still while the fly holds still.
                QVERIFY2(moved == 0.0 || std::abs(moved - legStep) <= 0.03 * legStep,
                         "the legs do not move as they should");
                crawlersWalking += moved != 0.0 ? 1 : 0;
                continue;
            }
            if (was.mode != Fly::Flying || is.mode != Fly::Flying || is.leaving)
                continue;
            if (heading) {
                // At or below 12% of that speed the body is not held to its velocity, so such a
                // flier is left out.
                if (std::hypot(is.vel.x(), is.vel.y()) <= 0.12 * base)
                    continue;
                // The shortest way from the old heading to the new velocity. The body should cover
                // all of it if one frame's turn is enough and otherwise exactly maxTurn, which the
                // clamp expresses for both directions.
                const double off = std::remainder(std::atan2(is.vel.y(), is.vel.x()) - was.heading,
                                                  kTurn);
                const double wanted = std::clamp(off, -double(maxTurn), double(maxTurn));
                QVERIFY2(std::abs(moved - wanted) <= turnTolerance,
                         "the body does not turn as it should");
            } else {
                QVERIFY2(std::abs(moved - wingBeat) <= 0.03 * wingBeat,
                         "the wings do not beat as they should");
            }
            ++fliersSeen;
        }
    }
    // These totals guard against a run in which every fly was skipped and nothing was compared. No
    // crossing is asked of the week-old starts, because their turns come off in the first frame,
    // which is not measured.
    QVERIFY(fliersSeen > 0);
    QVERIFY(heading || crawlersWalking > 0);
    QVERIFY2(start > 1e6 || crossed > 0, "no angle crossed its bound");
}

// The reduction of a turn must give the bits of stepping by 2 pi turn by turn,
// which the first ten minutes were computed with: around every binade's edge,
// around a half turn, and spread over the headings a long run reaches.
void TstFlyEdges::wrapped_stepsAsTheTurnByTurnLoop()
{
    // The reference to compare with. The negated test sends NaN down the first branch along with
    // infinity and values from 1e6 up, where looping turn by turn would take too long or never
    // end.
    const auto stepped = [](float a) {
        if (!(std::abs(a) < 1e6f))
            a = std::isfinite(a) ? std::remainder(a, flyAngles::kTwoPi) : 0.0f;
        // Each subtraction rounds to float, and the roundings of many turns add up. A single exact
        // remainder could therefore differ in the last bits, which is what the comparison below is
        // for.
        while (a > flyAngles::kPi)
            a -= flyAngles::kTwoPi;
        while (a < -flyAngles::kPi)
            a += flyAngles::kTwoPi;
        return a;
    };
    QList<float> angles;
    // Runs over pi, 4, 8, 16 and so on up to 16384. At each power of two the spacing of floats
    // doubles, so the rounding of a subtraction changes there.
    for (float edge = flyAngles::kPi; edge < 20000.0f; edge = edge < 4.0f ? 4.0f : 2.0f * edge) {
        // Steps back 2000 floats and then goes forward 4000, covering both sides of the edge value
        // by value, each with its negative.
        float a = edge;
        for (int i = 0; i < 2000; ++i)
            a = std::nextafter(a, 0.0f);
        for (int i = 0; i < 4000; ++i, a = std::nextafter(a, 1e9f))
            angles << a << -a;
    }
    quint32 r = 1;
    for (int i = 0; i < 20000; ++i) {
        r = xorshift(r);
        // Dividing by 2^32 gives 0 to 1, so the angles spread over -4500 to 4500 rad.
        angles << (float(r) / 4294967296.0f - 0.5f) * 9000.0f;
    }
    // Both zeros, the two sides of the switch at 1e6, and the values that must come out as 0.
    angles << 0.0f << -0.0f << 999999.9f << 1e6f << kNaN << kInf;
    for (const float a : angles) {
        const float want = stepped(a);
        const float got = flyAngles::wrapped(a);
        // Compared as bytes, since == would take 0.0 and -0.0 for the same.
        QVERIFY2(std::memcmp(&want, &got, sizeof got) == 0, qPrintable(QString::number(a, 'a')));
    }
}

void TstFlyEdges::valueNoise_hugeCoordinates()
{
    // 3e9 is beyond a 32-bit int and 1e30 beyond a 64-bit one, so a plain conversion of the cell
    // number would be undefined. Passing v and -v puts each size on both axes with opposite signs.
    for (const float v : {0.0f, -0.5f, 1.0e5f, -3.0e9f, 3.0e9f, 1.0e30f, -1.0e38f}) {
        const float n = flowNoise::valueNoise(v, -v, 1);
        QVERIFY2(n >= 0.0f && n < 1.0f, qPrintable(QString::number(v)));
    }
}

// Pins the arithmetic of ten minutes on the artwork at two frame rates, with
// the fill and the pointer changing: a faster or longer-lived swarm must give
// the same bits.
void TstFlyEdges::regression_tenMinutesGiveKnownSwarm_data()
{
    QTest::addColumn<int>("hz");
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<bool>("busy"); // else a full bin and no pointer: the flies stay all along
    QTest::addColumn<quint64>("known");
    // A changed value means that some frame came out differently: another order of draws, or of
    // additions in a sum, is enough. Replace these only when the flight is meant to change.
    QTest::newRow("60 Hz, busy") << 60 << 12345u << true << quint64(0xf6632ce56887e1be);
    QTest::newRow("240 Hz, busy") << 240 << 7u << true << quint64(0xc2b86c4f4d56051b);
    QTest::newRow("60 Hz, steady") << 60 << 99u << false << quint64(0x6c503fb9665095ef);
    QTest::newRow("240 Hz, steady") << 240 << 12345u << false << quint64(0xa22da03b00c6d2c7);
}

void TstFlyEdges::regression_tenMinutesGiveKnownSwarm()
{
    QFETCH(int, hz);
    QFETCH(quint32, seed);
    QFETCH(bool, busy);
    QFETCH(quint64, known);
    FlySim s(seed);
    s.setBinRect(kBin);
    s.setArtworkMask(fakeBinSilhouette(24), 24, 24);
    const float dt = 1.0f / float(hz);
    Fingerprint print;
    for (int second = 0; second < 600; ++second) {
        if (busy) {
            // Full for 25 s and low for 12 s, while the pointer follows a cycle of 23 s. The two
            // share no factor, so their combination repeats only after 851 s, longer than the run.
            s.setFill(second % 37 < 25 ? 1.0f : 0.2f);
            // For three seconds of each cycle the pointer is there: one second near the centre,
            // then two at 44 to the right, which is outside the bin but close to it. At 14 it
            // leaves.
            if (second % 23 == 11)
                s.setPointer(kBin.center() + QPointF(second % 7, 0), true);
            else if (second % 23 == 12)
                s.setPointer(kBin.center() + QPointF(44, -6), true);
            else if (second % 23 == 14)
                s.setPointer(QPointF(-9999, -9999), false);
        } else if (second == 0) {
            s.setFill(1.0f);
        }
        for (int frame = 0; frame < hz; ++frame) {
            s.step(dt);
            // Added after every frame, so a difference that later evens out still shows.
            print.add(s);
        }
    }
    QVERIFY(!s.flies().isEmpty());
    // The clock has not been set back within the run, so the known values cover the plain
    // arithmetic before its bound.
    QVERIFY(Access::time(s) > 599.0f);
    QCOMPARE(QString::number(print.value(), 16), QString::number(known, 16));
}

void TstFlyEdges::tuning_hostileValuesCannotBreakTheSwarm_data()
{
    QTest::addColumn<int>("field"); // into kIntTuning, or past it into kFloatTuning
    QTest::addColumn<double>("value");
    constexpr int kIntFields = int(std::size(kIntTuning));
    // INT_MIN and INT_MAX overflow as soon as one is subtracted or added, and 1000 asks for many
    // more flies than the swarm may hold.
    for (int i = 0; i < kIntFields; ++i) {
        for (const double v : {-1.0, double(INT_MIN), double(INT_MAX), 1000.0})
            QTest::addRow("%s = %.0f", kIntTuning[i].name, v) << i << v;
    }
    // 1e30 is finite, yet its square exceeds the range of a float, so testing the input for
    // infinity alone does not catch it.
    for (int i = 0; i < int(std::size(kFloatTuning)); ++i) {
        for (const double v : {double(kNaN), double(kInf), -double(kInf), -1.0, -0.0, 1e30})
            QTest::addRow("%s = %g", kFloatTuning[i].name, v) << kIntFields + i << v;
    }
}

// One tuning value set to something no owner should write, through a run
// that fills, empties, scatters and rebuilds the swarm: every step keeps the
// promised invariants, and the record stays as written.
void TstFlyEdges::tuning_hostileValuesCannotBreakTheSwarm()
{
    QFETCH(int, field);
    QFETCH(double, value);
    FlySim s(77);
    s.setBinRect(kBin);
    s.setArtworkMask(fakeBinSilhouette(24), 24, 24);
    constexpr int kIntFields = int(std::size(kIntTuning));
    if (field < kIntFields)
        s.tuning.*kIntTuning[field].member = int(value);
    else
        s.tuning.*kFloatTuning[field - kIntFields].member = float(value);
    // Taken after the hostile value is in, so the comparison at the end covers that field along
    // with the untouched ones.
    const FlySim::Tuning written = s.tuning;
    // The swarm fills for 10 s, scatters from a pointer beside and then on the bin, thins out to
    // one fly and finally empties, so spawning, flight, crawling and removal all get to use the
    // bad value.
    const struct
    {
        int steps;
        float fill;
        QPointF pointer;
        bool present;
    } stages[] = {{200, 1.0f, QPointF(-9999, -9999), false},
                  {40, 1.0f, kBin.center() + QPointF(44, 0), true},
                  {40, 1.0f, kBin.center(), true},
                  {80, 0.03f, QPointF(-9999, -9999), false},
                  {40, 0.0f, QPointF(-9999, -9999), false}};
    for (const auto &stage : stages) {
        s.setFill(stage.fill);
        s.setPointer(stage.pointer, stage.present);
        for (int i = 0; i < stage.steps; ++i) {
            s.step(kStep);
            const char *broken = Access::brokenInvariant(s);
            QVERIFY2(!broken, broken);
            // The fixed limit kFlies holds even where maxFlies asks for more.
            QVERIFY(s.flies().size() <= FlySim::Tuning::kFlies);
        }
    }
    // Bytes again, because a field holding NaN is unequal to itself and would make a comparison by
    // value fail.
    QVERIFY2(std::memcmp(&s.tuning, &written, sizeof written) == 0,
             "the owner's record was rewritten");
}

void TstFlyEdges::flySize_followsTheIcon_data()
{
    QTest::addColumn<double>("side");
    QTest::addColumn<double>("ratio");
    QTest::newRow("28px") << 28.0 << 0.916;
    QTest::newRow("40px") << 40.0 << 1.0;
    QTest::newRow("95px") << 95.0 << 1.9134;
    // From here on the side is no usable icon size, and the fly falls back to its base size
    // instead of vanishing or growing without limit.
    QTest::newRow("0px") << 0.0 << 1.0;
    QTest::newRow("1px") << 1.0 << 1.0;
    QTest::newRow("nan") << qQNaN() << 1.0;
    QTest::newRow("inf") << qInf() << 1.0;
}

void TstFlyEdges::flySize_followsTheIcon()
{
    QFETCH(double, side);
    QFETCH(double, ratio);
    // Dividing by the base size cancels any override in the environment, so the ratios hold
    // whatever DREGWELL_FLY_SIZE is set to.
    QVERIFY(std::abs(flySize(side, 1.0f) / flyBaseSize() - ratio) < 5e-4);
    QCOMPARE(flySize(side, 1.1f), flySize(side, 1.0f) * 1.1f);
}

void TstFlyEdges::flySizeOverride_readOncePerProcess_data()
{
    QTest::addColumn<QString>("value"); // null: the variable is not set
    QTest::addColumn<double>("factor");
    QTest::addColumn<bool>("warns");
    QTest::newRow("unset") << QString() << 1.0 << false;
    QTest::newRow("1.5") << "1.5" << 1.5 << false;
    QTest::newRow("150%") << "150%" << 1.0 << true;
    QTest::newRow("0") << "0" << 1.0 << true;
    QTest::newRow("-2") << "-2" << 1.0 << true;
    QTest::newRow("abc") << "abc" << 1.0 << true;
    QTest::newRow("empty") << "" << 1.0 << true;
    QTest::newRow("inf") << "inf" << 1.0 << true;
    // The limit itself is accepted; 10.5 shows that a larger factor is dropped entirely and not
    // cut down to 10.
    QTest::newRow("the largest factor") << "10" << 10.0 << false;
    QTest::newRow("10.5") << "10.5" << 1.0 << true;
    QTest::newRow("100") << "100" << 1.0 << true;
    QTest::newRow("1e4") << "1e4" << 1.0 << true;
    QTest::newRow("1e9") << "1e9" << 1.0 << true;
}

void TstFlyEdges::flySizeOverride_readOncePerProcess()
{
    QFETCH(QString, value);
    QFETCH(double, factor);
    QFETCH(bool, warns);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (value.isNull())
        env.remove("DREGWELL_FLY_SIZE");
    else
        env.insert("DREGWELL_FLY_SIZE", value);
    env.insert(kChildMarker, "1");
    QProcess child;
    child.setProcessEnvironment(env);
    // Starts this same test program with a single function to run. Each row needs a fresh process
    // because the variable is read only once in each.
    child.start(QStringLiteral(QT_TESTCASE_BUILDDIR "/flies_edge_test"),
                {"flySizeOverride_childReport"});
    QVERIFY(child.waitForFinished(30000));
    const QString output = QString::fromLocal8Bit(child.readAllStandardOutput());
    // A Qt Test program exits with the number of failed tests, so 0 means that the checks in the
    // child passed too.
    QCOMPARE(child.exitCode(), 0);

    // Text that is no number gives 0, and "inf" is not finite, so both expect the second message.
    // Only a finite factor above the limit expects the first.
    const double asNumber = value.toDouble();
    const bool tooLarge = std::isfinite(asNumber) && asNumber > kLargestFlySizeFactor;
    const QString warning = "dregwell: DREGWELL_FLY_SIZE='" + value
        + (tooLarge ? "' is more than 10, the largest fly size factor; ignoring it"
                    : "' is not a positive number (try 1.5, not 150%); ignoring it");
    // The child asks for the size several times, so a count of one also shows that the warning is
    // not repeated. The second count checks the full wording.
    QCOMPARE(output.count(QStringLiteral("DREGWELL_FLY_SIZE=")), warns ? 1 : 0);
    QCOMPARE(output.count(warning), warns ? 1 : 0);

    const QRegularExpressionMatch sizes = QRegularExpression("fly sizes: (\\S+) (\\S+) (\\S+)")
                                              .match(output);
    QVERIFY2(sizes.hasMatch(), qPrintable(output));
    // About 3.879 without an override and 5.819 with 1.5; a rejected value leaves the factor at 1.
    const double base = 4.5 / 1.16 * factor;
    QCOMPARE(sizes.captured(1).toDouble(), base);
    QCOMPARE(sizes.captured(2).toDouble(), base * 0.916);
    QVERIFY(std::abs(sizes.captured(3).toDouble() / base - 1.9134) < 5e-4);
}

// Run by flySizeOverride_readOncePerProcess in a child process with the variable set.
void TstFlyEdges::flySizeOverride_childReport()
{
    if (!qEnvironmentVariableIsSet(kChildMarker))
        QSKIP("runs in a child process of flySizeOverride_readOncePerProcess");
    const double base = flyBaseSize();
    // The second call must return what the first one read.
    QCOMPARE(flyBaseSize(), base);
    // 17 significant digits are enough to restore a double exactly, so the parent compares the
    // very values computed here.
    QMessageLogger().info("fly sizes: %.17g %.17g %.17g", base, flySize(28, 1.0f),
                          flySize(95, 1.0f));
}

// No application object is created. The child process still works, as waitForFinished needs no
// event loop.
QTEST_APPLESS_MAIN(TstFlyEdges)
#include "tst_fly_edges.moc"
