// SPDX-License-Identifier: GPL-3.0-or-later
#include "constraint_solver_p.h"
#include "pass_by_pass_constraints.h"
#include "tentacle_chain.h"

#include <QObject>
#include <QTest>

#include <cmath>
#include <cstdint>
#include <cstring>

using Pose = TentacleChain::Joints;
Q_DECLARE_METATYPE(Pose)

namespace {

constexpr int kJoints = TentacleChain::kJoints;
constexpr float kSegment = 27.6f;
constexpr float kPi = 3.14159265f;
const Vec3 kRoot(0.0f, -60.0f, 0.0f);

// xorshift32: the same numbers on every platform and standard library.
class Numbers
{
public:
    explicit Numbers(std::uint32_t seed) : state(seed) {}
    // Uniform in -1..1.
    float next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return float(state >> 8) / float(1 << 23) - 1.0f;
    }
    Vec3 nextVec3() { return {next(), next(), next()}; }

private:
    std::uint32_t state;
};

Pose straightArm()
{
    Pose p;
    for (int i = 0; i < kJoints; ++i)
        p[i] = kRoot + Vec3(0.0f, kSegment * float(i), 0.0f);
    return p;
}

// From the root, each segment in a random direction with a random length of
// up to twice the segment's: bends of every size, lengths far off.
Pose randomWalk(std::uint32_t seed)
{
    Numbers n(seed);
    Pose p;
    p[0] = kRoot;
    for (int i = 1; i < kJoints; ++i)
        p[i] = p[i - 1] + n.nextVec3() * (2.0f * kSegment);
    return p;
}

// Joints anywhere in a box of the given half-width, root included.
Pose scattered(std::uint32_t seed, float halfWidth)
{
    Numbers n(seed);
    Pose p;
    for (Vec3 &joint : p)
        joint = n.nextVec3() * halfWidth;
    return p;
}

// A planar zigzag whose every bend is bend radians, segments of kSegment:
// bends right at a limit of the same size, where rounding decides the side.
Pose zigzag(float bend)
{
    Pose p;
    p[0] = kRoot;
    float heading = 0.0f;
    for (int i = 1; i < kJoints; ++i) {
        p[i] = p[i - 1] + Vec3(std::sin(heading), std::cos(heading), 0.0f) * kSegment;
        heading += (i % 2 ? bend : -bend);
    }
    return p;
}

Pose foldedBack()
{
    Pose p = straightArm();
    p[8] = p[6];
    return p;
}

Pose zeroLengthSegment()
{
    Pose p = randomWalk(7);
    p[5] = p[4];
    return p;
}

Pose allAtRoot()
{
    Pose p;
    p.fill(kRoot);
    return p;
}

QByteArray describeFirstDifference(const Pose &a, const Pose &b)
{
    for (int i = 0; i < kJoints; ++i)
        if (std::memcmp(&a[i], &b[i], sizeof(Vec3)) != 0)
            return QString::asprintf("joint %d: (%.9g, %.9g, %.9g) against (%.9g, %.9g, %.9g)", i,
                                     double(a[i].x), double(a[i].y), double(a[i].z), double(b[i].x),
                                     double(b[i].y), double(b[i].z))
                .toLatin1();
    return {};
}

} // namespace

class TstConstraintSolver : public QObject
{
    Q_OBJECT

private slots:
    void solve_matchesThePlainPassesToTheBit_data();
    void solve_matchesThePlainPassesToTheBit();
};

void TstConstraintSolver::solve_matchesThePlainPassesToTheBit_data()
{
    QTest::addColumn<Pose>("pose");
    QTest::addColumn<float>("segmentLength");
    QTest::addColumn<float>("maxBend");

    struct Case
    {
        const char *name;
        Pose pose;
        float segmentLength;
    };
    const Case poses[] = {
        {"straight", straightArm(), kSegment},
        {"walk 1", randomWalk(1), kSegment},
        {"walk 2", randomWalk(2), kSegment},
        {"walk 3", randomWalk(3), kSegment},
        {"walk 4", randomWalk(4), kSegment},
        {"walk 5", randomWalk(5), kSegment},
        {"walk 6", randomWalk(6), kSegment},
        {"scattered 1", scattered(11, 400.0f), kSegment},
        {"scattered 2", scattered(12, 400.0f), kSegment},
        {"zigzag 0.384", zigzag(0.384f), kSegment},
        {"zigzag coil bend", zigzag(TentacleChain::kCoilBend), kSegment},
        {"zigzag 3", zigzag(3.0f), kSegment},
        {"folded back", foldedBack(), kSegment},
        {"zero-length segment", zeroLengthSegment(), kSegment},
        {"all at the root", allAtRoot(), kSegment},
        // Segments near the shortest that still have a direction.
        {"tiny", scattered(13, 2e-5f), 1e-5f},
        // Squares of these overflow.
        {"huge", scattered(14, 1e20f), 1e19f},
        {"segment length 0", randomWalk(8), 0.0f},
    };
    // The arm's own limits, none and folding freely, and past both ends.
    const float bends[] = {0.0f, 0.384f, TentacleChain::kCoilBend, kPi, -0.5f, 4.0f};
    for (const Case &c : poses)
        for (float bend : bends)
            QTest::addRow("%s, bend %g", c.name, double(bend)) << c.pose << c.segmentLength << bend;
}

void TstConstraintSolver::solve_matchesThePlainPassesToTheBit()
{
    QFETCH(Pose, pose);
    QFETCH(float, segmentLength);
    QFETCH(float, maxBend);

    Pose solved = pose;
    solveConstraints(solved, kRoot, segmentLength, maxBend);
    Pose plain = pose;
    passByPassConstraints(plain, kRoot, segmentLength, maxBend);
    QVERIFY2(std::memcmp(&solved, &plain, sizeof(Pose)) == 0,
             describeFirstDifference(solved, plain));
}

QTEST_APPLESS_MAIN(TstConstraintSolver)
#include "tst_constraint_solver.moc"
