/*
 * Runs a fly swarm simulator around a bin rectangle at a fixed time step and checks statistics
 * gathered from the flies' states. Each test builds a swarm from a fixed seed, steps it, tallies
 * samples of position, mode, depth and fade, logs the measured figures, and then compares them
 * with limits. Logging comes before the checks because a failed Qt Test check returns from the
 * test function at once. The limits are tied to particular seeds and run lengths, so a change to
 * the simulator's random sequence can move the measured figures even when behaviour looks the
 * same.
 */
#include "fake_bin_silhouette.h"
#include "fly_sim.h"

#include <QMessageLogger>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

namespace {

// Simulated seconds per step, so 20 steps make one second and a 1200-step run covers 60 s. Several
// tests repeat the value as a literal 0.05 when turning step counts into seconds; keep them in
// line.
constexpr float kStep = 0.05f;

// Places the bin's top left corner at (500, 500) with a height of 0.7 times its width. A side of
// 40 gives the 40 by 28 rectangle that several tests spell out again as their own bin constant, so
// a change here must be carried over to them.
FlySim makeSwarm(double side, float fill, quint32 seed)
{
    FlySim s(seed);
    s.setBinRect(QRectF(500, 500, side, 0.7 * side));
    s.setFill(fill);
    return s;
}

// Adds a 24 by 24 silhouette mask to the plain swarm, for tests that tell the drawn shape of the
// bin from its bounding rectangle through isOnArtwork.
FlySim makeSwarmOnArtwork(double side, float fill, quint32 seed)
{
    FlySim s = makeSwarm(side, fill, seed);
    s.setArtworkMask(fakeBinSilhouette(24), 24, 24);
    return s;
}

// Steps the swarm and hands every fly of every step to sample.
template <typename Sample>
void runSteps(FlySim &s, int steps, Sample sample)
{
    // Sampling follows each step, so one fly present for 100 steps is counted 100 times. The
    // tallies are therefore shares of fly time, not numbers of distinct flies, and a step with an
    // empty swarm adds nothing.
    for (int i = 0; i < steps; ++i) {
        s.step(kStep);
        for (const Fly &fly : s.flies())
            sample(fly);
    }
}

double speedOf(const Fly &fly)
{
    return std::hypot(fly.vel.x(), fly.vel.y());
}

double fraction(int count, int total)
{
    // The divisor is at least 1, so a run without samples yields 0 instead of dividing by zero.
    // Checks that demand a minimum share then fail, as they should when nothing was observed.
    return double(count) / std::max(1, total);
}

// Allowance for a fly's own drawn size at this icon size, plus 2 units of slack, which the
// containment test adds to its distance limits.
double flyReach(double side)
{
    return flySize(side, 1.2f) + 2.0;
}

// Averages the distance from the bin's centre over every fly sample in 30 simulated seconds. The
// centre's y offset is 0.35 of the side because the bin is 0.7 of the side high. An empty run
// gives 0.
double meanSpread(double side)
{
    FlySim s = makeSwarm(side, 1.0f, 999);
    const QPointF centre(500 + 0.5 * side, 500 + 0.35 * side);
    double sum = 0.0;
    int samples = 0;
    runSteps(s, 600, [&](const Fly &fly) {
        sum += std::hypot(fly.pos.x() - centre.x(), fly.pos.y() - centre.y());
        ++samples;
    });
    return samples == 0 ? 0.0 : sum / samples;
}

} // namespace

// Qt Test runs each private slot as a separate test, except that a slot ending in _data supplies
// rows for the test of the same name. Each test builds its own swarm, so no simulator state passes
// from one to the next.
class TstFlySim : public QObject
{
    Q_OBJECT

private slots:
    void count_fullBin_staysWithinBounds();
    void count_nearlyEmptyBin_stillDrawsOne();
    void lifetime_fliesPersist();
    void count_lessRubbish_shrinksTheSwarm();
    void movement_bothModesOccur();
    void fade_happensClearOfTheBin();
    void movement_fliersDoNotStall();
    void depth_nothingPassesUnderTheBin();
    void depth_someFlightsPassInFront();
    void cursor_onTheBinClearsAndRestoresTheSwarm();
    void cursor_besideTheBinStillAllowsLanding();
    void startle_isABurstNotADeath();
    void landing_playsTheWholeSequence();
    void landing_happensOnTheArtworkNotTheBoundingBox();
    void landing_neverBehindTheBinAndNothingPopsIn();
    void walking_coversGround();
    void containment_staysInsideTheOverlay_data();
    void containment_staysInsideTheOverlay();
    void scaling_swarmGrowsWithTheIcon();
    void determinism_sameSeedSameSwarm();
    void idle_emptiedBinStopsRendering();
};

void TstFlySim::count_fullBin_staysWithinBounds()
{
    FlySim s = makeSwarm(40, 1.0f, 12345);
    int seen = 0;
    // Starts above the permitted maximum of 6, so the first counted step replaces it.
    int minSeen = 99;
    for (int i = 0; i < 1200; ++i) {
        s.step(kStep);
        const int n = int(s.flies().size());
        seen = std::max(seen, n);
        // The first 41 steps, about 2 s, are left out of the minimum to give the swarm time to
        // appear. The maximum is taken from the very first step, since the upper limit holds
        // during the build-up too.
        if (i > 40)
            minSeen = std::min(minSeen, n);
    }
    QMessageLogger().info("full bin over 60s: %d..%d flies", minSeen, seen);
    QVERIFY2(seen <= 6, "more than 6 flies on screen");
    QVERIFY2(minSeen >= 1, "bin occupied but no flies");
}

void TstFlySim::count_nearlyEmptyBin_stillDrawsOne()
{
    // A fill of 3% is low enough to show whether the swarm size is rounded down to nothing. The
    // maximum is only logged; the check is on the minimum after the same 2 s warm-up.
    FlySim s = makeSwarm(40, 0.03f, 12345);
    int minSeen = 99;
    int seen = 0;
    for (int i = 0; i < 600; ++i) {
        s.step(kStep);
        if (i > 40) {
            const int n = int(s.flies().size());
            minSeen = std::min(minSeen, n);
            seen = std::max(seen, n);
        }
    }
    QMessageLogger().info("nearly-empty bin: %d..%d flies", minSeen, seen);
    QVERIFY2(minSeen >= 1, "one item in the bin should still draw a fly");
}

void TstFlySim::lifetime_fliesPersist()
{
    FlySim s = makeSwarm(40, 1.0f, 12345);
    runSteps(s, 200, [](const Fly &) {});
    // Remembers the ids present after 10 s. Counting flies would not be enough, because a fly that
    // left and was replaced keeps the total unchanged; matching ids after another 60 s shows that
    // the same individuals stayed.
    std::set<quint32> early;
    for (const Fly &fly : s.flies())
        early.insert(fly.id);
    QVERIFY2(!early.empty(), "no swarm to follow");
    runSteps(s, 1200, [](const Fly &) {});
    int survivors = 0;
    for (const Fly &fly : s.flies())
        survivors += early.count(fly.id) ? 1 : 0;
    QMessageLogger().info("persistence: %d of %zu flies still around after 60s", survivors,
                          early.size());
    QCOMPARE(survivors, int(early.size()));
}

void TstFlySim::count_lessRubbish_shrinksTheSwarm()
{
    FlySim s = makeSwarm(40, 1.0f, 12345);
    runSteps(s, 300, [](const Fly &) {});
    const int before = int(s.flies().size());
    // The fill drops while the swarm is running, and 600 steps give surplus flies 30 s to depart.
    // Passing needs at least two flies beforehand, as the later count must be lower yet not below
    // one.
    s.setFill(0.15f);
    runSteps(s, 600, [](const Fly &) {});
    const int after = int(s.flies().size());
    QMessageLogger().info("less rubbish: swarm %d -> %d", before, after);
    QVERIFY2(after < before, "swarm does not shrink with the bin");
    QVERIFY2(after >= 1, "swarm shrank past the floor");
}

void TstFlySim::movement_bothModesOccur()
{
    FlySim s = makeSwarm(40, 1.0f, 12345);
    int crawling = 0;
    int flying = 0;
    runSteps(s, 800, [&](const Fly &fly) {
        if (fly.mode == Fly::Crawling)
            ++crawling;
        else
            ++flying;
    });
    const double crawlShare = fraction(crawling, crawling + flying);
    QMessageLogger().info("mode mix: %.0f%% crawling, %.0f%% flying", crawlShare * 100,
                          (1 - crawlShare) * 100);
    // Bounded on both sides: a swarm that never lands fails the lower limit and one that hardly
    // takes off fails the upper. An empty swarm gives a share of 0 and fails as well.
    QVERIFY2(crawlShare >= 0.30 && crawlShare <= 0.90,
             "movement mix has collapsed; flies should both land and fly");
}

void TstFlySim::fade_happensClearOfTheBin()
{
    const QRectF bin(500, 500, 40, 28);
    FlySim s = makeSwarm(40, 1.0f, 31337);
    int total = 0;
    int leaving = 0;
    int arriving = 0;
    runSteps(s, 2400, [&](const Fly &fly) {
        ++total;
        // A sample counts as mid-fade below 0.85 opacity, and only inside the bin's rectangle. Up
        // to 2% of all fly samples may match; the split into leaving and arriving serves the log
        // alone.
        if (fly.alpha < 0.85f && bin.contains(fly.pos)) {
            if (fly.leaving)
                ++leaving;
            else
                ++arriving;
        }
    });
    const double share = fraction(leaving + arriving, total);
    QMessageLogger().info("mid-fade over the bin: %.1f%% of samples (leaving %d, arriving %d)",
                          share * 100, leaving, arriving);
    QVERIFY2(share <= 0.02, "flies appear or vanish on top of the bin");
}

void TstFlySim::movement_fliersDoNotStall()
{
    FlySim s = makeSwarm(40, 1.0f, 8191);
    int flying = 0;
    int stalled = 0;
    runSteps(s, 2400, [&](const Fly &fly) {
        // Flies on their way out are skipped, so the stall share describes only those still
        // circling. Brief slow moments are tolerated up to 8% of the flying samples.
        if (fly.mode != Fly::Flying || fly.leaving)
            return;
        ++flying;
        if (speedOf(fly) < 7.8)
            ++stalled;
    });
    const double share = fraction(stalled, flying);
    QMessageLogger().info("stalled fliers: %.1f%% of flying samples", share * 100);
    QVERIFY2(share <= 0.08, "fliers stall and spin on the spot");
}

void TstFlySim::depth_nothingPassesUnderTheBin()
{
    const QRectF bin(500, 500, 40, 28);
    FlySim s = makeSwarm(40, 1.0f, 2027);
    int under = 0;
    runSteps(s, 2400, [&](const Fly &fly) {
        // Covers flies drawn behind the bin or attached to it. With y growing downward, the
        // forbidden zone for this bin is x between 500 and 540 with y beyond 528.5; the half unit
        // leaves room for contact with the lower edge. Free flies in front may pass there.
        if ((!fly.inFront || fly.onBin)
            && std::abs(fly.pos.x() - bin.center().x()) < bin.width() * 0.5
            && fly.pos.y() > bin.bottom() + 0.5)
            ++under;
    });
    QMessageLogger().info("occluded flies under the bin: %d", under);
    QCOMPARE(under, 0);
}

void TstFlySim::depth_someFlightsPassInFront()
{
    const QRectF bin(500, 500, 40, 28);
    FlySim s = makeSwarm(40, 1.0f, 5150);
    int across = 0;
    int inFront = 0;
    runSteps(s, 2400, [&](const Fly &fly) {
        // Flies attached to the bin are excluded, leaving only those passing over its rectangle.
        // Every such sample counts, so a slow crossing weighs more than a fast one.
        if (fly.onBin || !bin.contains(fly.pos))
            return;
        ++across;
        if (fly.inFront)
            ++inFront;
    });
    const double share = fraction(inFront, across);
    QMessageLogger().info("flights across the bin: %.0f%% in front", share * 100);
    QVERIFY2(share >= 0.12, "almost nothing flies in front of the bin");
}

void TstFlySim::cursor_onTheBinClearsAndRestoresTheSwarm()
{
    const QRectF bin(500, 500, 40, 28);
    FlySim s = makeSwarm(40, 1.0f, 12345);
    runSteps(s, 200, [](const Fly &) {});
    QVERIFY2(!s.flies().isEmpty(), "no swarm to clear");

    s.setPointer(bin.center(), true);
    int steps = 0;
    // The cap of 400 steps, or 20 s, keeps the loop finite if the swarm never clears; the
    // emptiness check afterwards then reports it.
    while (!s.flies().isEmpty() && steps < 400) {
        s.step(kStep);
        ++steps;
    }
    QMessageLogger().info("pointer on bin: cleared in %.1fs", steps * 0.05);
    QVERIFY2(s.flies().isEmpty(), "swarm does not clear for the pointer");
    // Clearing must take at least 10 steps, which separates flies that scatter from flies that
    // simply vanish.
    QVERIFY2(steps * 0.05 >= 0.5, "flies fade out instead of scattering");
    // The pointer stays on the bin for another 20 s, so this catches replacements arriving while
    // it is still there.
    runSteps(s, 400, [](const Fly &) {});
    QVERIFY2(s.flies().isEmpty(), "flies respawn under the pointer");

    s.setPointer(QPointF(-9999, -9999), false);
    int backSteps = 0;
    while (s.flies().isEmpty() && backSteps < 400) {
        s.step(kStep);
        ++backSteps;
    }
    QMessageLogger().info("pointer away: swarm back in %.1fs", backSteps * 0.05);
    QVERIFY2(!s.flies().isEmpty(), "swarm never returns");
}

void TstFlySim::cursor_besideTheBinStillAllowsLanding()
{
    const QRectF bin(500, 500, 40, 28);
    FlySim s = makeSwarm(40, 1.0f, 6060);
    // Puts the pointer at (564, 514), which is 24 units beyond the bin's right edge at 540: near
    // the bin but not on it.
    s.setPointer(bin.center() + QPointF(44, 0), true);
    int total = 0;
    int crawling = 0;
    runSteps(s, 1600, [&](const Fly &fly) {
        ++total;
        if (fly.mode == Fly::Crawling)
            ++crawling;
    });
    const double share = fraction(crawling, total);
    QMessageLogger().info("pointer beside the bin: %.0f%% still crawling", share * 100);
    QVERIFY2(share >= 0.10, "a pointer near the bin stops flies landing");
}

void TstFlySim::startle_isABurstNotADeath()
{
    FlySim s = makeSwarm(40, 1.0f, 4711);
    // Sets the startle chance explicitly so that the run yields enough freezes and bolts to judge.
    s.tuning.startleChance = 0.25f;
    int frozen = 0;
    int boltingSeen = 0;
    int boltRetiring = 0;
    runSteps(s, 1200, [&](const Fly &fly) {
        if (fly.freezeTimer > 0)
            ++frozen;
        if (fly.bolting) {
            ++boltingSeen;
            if (fly.retiring || fly.leaving)
                ++boltRetiring;
        }
    });
    QMessageLogger().info("startle: %d frozen samples, %d bolting, %d of those leaving", frozen,
                          boltingSeen, boltRetiring);
    QVERIFY2(frozen > 0, "flies never freeze");
    QVERIFY2(boltingSeen > 0, "flies freeze but never bolt");
    // At most half of the bolting samples may belong to flies that are retiring or leaving.
    // Integer division rounds the limit down, so 7 bolting samples allow 3.
    QVERIFY2(boltRetiring <= boltingSeen / 2, "bolting flies are being retired immediately");
}

void TstFlySim::landing_playsTheWholeSequence()
{
    FlySim s = makeSwarm(40, 1.0f, 1234);
    int crawl = 0;
    int still = 0;
    bool sawSettle = false;
    bool sawWalk = false;
    bool sawPreflight = false;
    runSteps(s, 2400, [&](const Fly &fly) {
        if (fly.mode != Fly::Crawling)
            return;
        ++crawl;
        if (speedOf(fly) < 0.01)
            ++still;
        // Each flag latches once its phase has been seen. Settle and Preflight count only while
        // the hold timer is running, which proves an actual pause and not just a pass through the
        // phase. The phases may come from different flies, and their order is not checked.
        sawSettle = sawSettle || (fly.crawlPhase == Fly::Settle && fly.holdTimer > 0);
        sawWalk = sawWalk || fly.crawlPhase == Fly::Walk;
        sawPreflight = sawPreflight || (fly.crawlPhase == Fly::Preflight && fly.holdTimer > 0);
    });
    const double stillShare = fraction(still, crawl);
    QMessageLogger().info("landed flies: %.0f%% of crawl time held still", stillShare * 100);
    QVERIFY2(sawSettle, "flies never settle after landing");
    QVERIFY2(sawWalk, "flies land but never walk");
    QVERIFY2(sawPreflight, "flies never pause before taking off");
    QVERIFY2(stillShare >= 0.15, "landed flies barely stop moving");
}

void TstFlySim::landing_happensOnTheArtworkNotTheBoundingBox()
{
    FlySim s = makeSwarmOnArtwork(40, 1.0f, 24680);
    int landed = 0;
    int offArt = 0;
    int clippedOnArt = 0;
    int unclippedOffArt = 0;
    int bare = 0;
    for (int i = 0; i < 2400; ++i) {
        s.step(kStep);
        int landedNow = 0;
        for (const Fly &fly : s.flies()) {
            if (fly.mode != Fly::Crawling || fly.leaving)
                continue;
            ++landed;
            ++landedNow;
            const bool on = s.isOnArtwork(fly.pos);
            if (!on)
                ++offArt;
            // For a landed fly clipToBin must be the exact opposite of being on the artwork. Both
            // mismatches are counted separately and neither is tolerated, even though landing
            // slightly off the artwork is allowed in 5% of samples.
            if (fly.clipToBin && on)
                ++clippedOnArt;
            if (!fly.clipToBin && !on)
                ++unclippedOffArt;
        }
        // Counts steps without any landed fly, including those before the first landing. The 12%
        // limit allows 288 of the 2400 steps, or 14.4 s in total.
        if (landedNow == 0)
            ++bare;
    }
    QVERIFY2(clippedOnArt == 0 && unclippedOffArt == 0,
             "clipToBin does not track the fly leaving the silhouette");
    const double offShare = fraction(offArt, landed);
    const double bareShare = bare / 2400.0;
    QMessageLogger().info("landed off the artwork: %.1f%%; bin bare %.1f%% of frames",
                          offShare * 100, bareShare * 100);
    QVERIFY2(offShare <= 0.05, "flies land where the renderer will clip them away");
    QVERIFY2(bareShare <= 0.12, "the bin is left empty too often");
}

void TstFlySim::landing_neverBehindTheBinAndNothingPopsIn()
{
    FlySim s = makeSwarmOnArtwork(40, 1.0f, 97531);
    // Holds, by fly id, whether each fly was hidden in the previous step. The map is replaced
    // after every step, so flies that have gone drop out and a newly arrived fly has no entry and
    // cannot count as a pop.
    std::map<quint32, bool> wasHidden;
    int landedBehind = 0;
    int pops = 0;
    for (int i = 0; i < 3000; ++i) {
        s.step(kStep);
        std::map<quint32, bool> hiddenNow;
        for (const Fly &fly : s.flies()) {
            if (fly.mode == Fly::Crawling && !fly.inFront && !fly.leaving)
                ++landedBehind;
            const bool onArtwork = s.isOnArtwork(fly.pos);
            const bool hidden = !fly.inFront && !fly.onBin && onArtwork;
            const bool visible = !hidden && fly.alpha > 0.5f;
            const auto previous = wasHidden.find(fly.id);
            // A pop is a fly that was hidden behind the artwork one step ago and is now visible
            // while still over it. One that emerges past the silhouette's edge is no longer over
            // the artwork, so it does not count.
            if (previous != wasHidden.end() && previous->second && visible && onArtwork)
                ++pops;
            hiddenNow[fly.id] = hidden;
        }
        wasHidden = std::move(hiddenNow);
    }
    QMessageLogger().info("landed while behind: %d; appeared on the bin: %d", landedBehind, pops);
    QVERIFY2(landedBehind == 0, "flies land behind the bin, where they cannot be seen");
    QVERIFY2(pops == 0, "flies pop into view on top of the bin");
}

void TstFlySim::walking_coversGround()
{
    // One uninterrupted walk of one fly. The score is the farthest distance reached from the start
    // divided by the path walked: going 6 units out and 6 back gives 6 / 12 = 0.5, a straight walk
    // gives 1, and shuffling on the spot tends towards 0.
    struct Bout
    {
        QPointF start;
        QPointF last;
        double path = 0.0;
        double farthest = 0.0;
    };
    FlySim s = makeSwarmOnArtwork(40, 1.0f, 13579);
    std::map<quint32, Bout> bouts;
    std::vector<double> scores;
    for (int i = 0; i < 1600; ++i) {
        s.step(kStep);
        std::map<quint32, bool> present;
        for (const Fly &fly : s.flies()) {
            // A pause, a take-off or a departure ends the walk, so the next stretch starts a fresh
            // bout with its own starting point.
            const bool walking = fly.mode == Fly::Crawling && fly.crawlPhase == Fly::Walk
                && !(fly.holdTimer > 0) && !fly.leaving;
            present[fly.id] = walking;
            const auto bout = bouts.find(fly.id);
            if (!walking) {
                if (bout != bouts.end()) {
                    // Walks of 4 units or less are dropped, as so short a path says little about
                    // direction.
                    if (bout->second.path > 4.0)
                        scores.push_back(bout->second.farthest / bout->second.path);
                    bouts.erase(bout);
                }
            } else if (bout == bouts.end()) {
                bouts[fly.id] = Bout{fly.pos, fly.pos, 0.0, 0.0};
            } else {
                Bout &b = bout->second;
                b.path += std::hypot(fly.pos.x() - b.last.x(), fly.pos.y() - b.last.y());
                b.last = fly.pos;
                b.farthest = std::max(b.farthest, std::hypot(fly.pos.x() - b.start.x(),
                                                             fly.pos.y() - b.start.y()));
            }
        }
        // Discards bouts of flies no longer in the swarm, without scoring them. Only the keys of
        // present matter here. Taking the iterator that erase returns keeps the loop valid after a
        // removal.
        for (auto bout = bouts.begin(); bout != bouts.end();) {
            if (present.count(bout->first))
                ++bout;
            else
                bout = bouts.erase(bout);
        }
    }
    double sum = 0.0;
    for (double score : scores)
        sum += score;
    const double straightness = scores.empty() ? 0.0 : sum / scores.size();
    QMessageLogger().info("walking: %zu bouts, %.0f%% of distance walked was progress",
                          scores.size(), straightness * 100);
    QVERIFY2(scores.size() >= 5, "flies hardly ever walk");
    QVERIFY2(straightness >= 0.35, "crawlers shuffle on the spot instead of walking");
}

void TstFlySim::containment_staysInsideTheOverlay_data()
{
    // The column name and type must match the QFETCH in the test, which runs once per row.
    QTest::addColumn<double>("side");
    QTest::newRow("28px") << 28.0;
    QTest::newRow("40px") << 40.0;
    QTest::newRow("95px") << 95.0;
}

void TstFlySim::containment_staysInsideTheOverlay()
{
    QFETCH(double, side);
    FlySim s = makeSwarm(side, 1.0f, 4242);
    const double cx = 500 + 0.5 * side;
    const double cy = 500 + 0.35 * side;
    double worstX = 0;
    double worstUp = 0;
    double worstDown = 0;
    runSteps(s, 1200, [&](const Fly &fly) {
        worstX = std::max(worstX, std::abs(fly.pos.x() - cx));
        const double dy = fly.pos.y() - cy;
        if (dy < 0)
            worstUp = std::max(worstUp, -dy);
        else
            worstDown = std::max(worstDown, dy);
    });
    const double reach = flyReach(side);
    // Limits are distances from the bin's centre, with the most room upward and the least below.
    // For a side of 95 they are the fly's reach plus 93.1 sideways, 106.4 up and 58.9 down, cut to
    // whole units. The fixed minimums take over when the icon is small.
    const int mx = int(std::max(reach + side * 0.98, 30.0));
    const int mt = int(std::max(reach + side * 1.12, 34.0));
    const int mb = int(std::max(reach + side * 0.62, 24.0));
    QMessageLogger().info("icon %3.0fpx: x %.0f/%d  up %.0f/%d  down %.0f/%d", side, worstX, mx,
                          worstUp, mt, worstDown, mb);
    QVERIFY2(worstX <= mx, "swarm escapes the overlay sideways");
    QVERIFY2(worstUp <= mt, "swarm escapes the overlay upward");
    QVERIFY2(worstDown <= mb, "swarm escapes the overlay downward");
}

void TstFlySim::scaling_swarmGrowsWithTheIcon()
{
    const double spread95 = meanSpread(95);
    const double ratio = spread95 / meanSpread(40);
    QMessageLogger().info("spread scales x%.2f for a x2.38 icon", ratio);
    // The icon grows by 95 / 40 = 2.375, and the wide band around that accepts spread that is not
    // strictly proportional. If the small swarm had no samples, the division would give infinity
    // or NaN and the check would fail.
    QVERIFY2(ratio >= 1.7 && ratio <= 3.1, "swarm does not scale with the icon");
}

void TstFlySim::determinism_sameSeedSameSwarm()
{
    FlySim a = makeSwarm(40, 1.0f, 777);
    FlySim b = makeSwarm(40, 1.0f, 777);
    for (int i = 0; i < 200; ++i) {
        a.step(kStep);
        b.step(kStep);
    }
    // A size mismatch ends the test here, so whenever the first swarm has a fly to index below,
    // the second has one too.
    QCOMPARE(a.flies().size(), b.flies().size());
    if (!a.flies().isEmpty())
        QCOMPARE(a.flies()[0].pos, b.flies()[0].pos);
}

void TstFlySim::idle_emptiedBinStopsRendering()
{
    FlySim s = makeSwarm(40, 1.0f, 12345);
    runSteps(s, 200, [](const Fly &) {});
    s.setFill(0.0f);
    int steps = 0;
    // Allows up to 200 s for the remaining flies to go after the fill drops to zero; isIdle, not
    // an empty list, is the condition that counts.
    while (!s.isIdle() && steps < 4000) {
        s.step(kStep);
        ++steps;
    }
    QMessageLogger().info("emptied: idle after %.1fs (%lld left)", steps * 0.05,
                          static_cast<long long>(s.flies().size()));
    QVERIFY2(s.isIdle(), "swarm never went idle");
}

// Supplies a main function without an application object. The moc include after it is needed
// because the Q_OBJECT class is defined in a source file instead of a header.
QTEST_APPLESS_MAIN(TstFlySim)
#include "tst_fly_sim.moc"
