// CreateShot and CreateHitShot: deliveries for a wanted rest point or a wanted speed at a
// point, checked by throwing them.
#include "PhysicsTestSupport.h"

#include <cmath>
#include <limits>

namespace kestrel::physics::test {
namespace {

// Targets every 0.1 m over the house and over the guard zone (tee line to just short of the
// hog line, in the band as wide as the house), both curls.
std::vector<ShotTarget> houseAndGuardZoneGrid() {
    std::vector<ShotTarget> targets;
    for (int ix = 0; ix <= 36; ++ix) {
        for (int iy = 0; iy <= 83; ++iy) {
            // x runs from 0.575 to 4.175 in 37 columns, 1.8 m either side of 2.375. y runs from
            // 3.05 to 11.35 in 84 rows.
            const double x = 2.375 - 1.8 + 0.1 * ix;
            const double y = 3.05 + 0.1 * iy; // back line .. 11.35
            // A point counts as in the house when it lies within 1.829 m of the tee.
            const bool inHouse = std::hypot(x - kTeeX, y - kTeeY) <= 1.829;
            // The guard zone is beyond the tee, at larger y, with the whole stone short of 11.2,
            // and it takes the x band of the outer loop.
            const bool inGuardZone = y > kTeeY && y + kRadius <= 11.2;
            if (!inHouse && !inGuardZone)
                continue;
            for (const int curl : {0, 1})
                targets.push_back(target(x, y, curl));
        }
    }
    return targets;
}

TEST(CreateShot, RestsWithinATenthOfAMillimetreOverHouseAndGuardZone) {
    const auto targets = houseAndGuardZoneGrid();
    // Guards against the filter quietly shrinking the grid: over 2000 targets must remain across
    // both curls.
    ASSERT_GT(targets.size(), 2000u);
    double worst = 0.0;
    for (const ShotTarget& t : targets) {
        ShotVector shot{};
        ASSERT_EQ(CreateShot(t, &shot), 0);
        EXPECT_EQ(shot.curl, t.curl);
        SheetState state{};
        // On an empty sheet the thrown stone is stone 0. A step count of -1 runs it to rest, and 0
        // is returned once nothing moves.
        ASSERT_EQ(Simulation(&state, shot, 0.0f, nullptr, -1), 0);
        const double error = distance(stoneAt(state, 0), {t.x, t.y});
        worst = std::max(worst, error);
        EXPECT_LT(error, 1e-4) << "target " << t.x << ", " << t.y << " curl " << int(t.curl);
    }
    // The worst rest error is recorded as a test property in gtest's output, not asserted.
    RecordProperty("worst_error_m", std::to_string(worst));
}

struct UnreachableTarget {
    const char* name;
    float x;
    float y;
};

class CreateShotRejects : public ::testing::TestWithParam<UnreachableTarget> {};

// A rejected target must zero the output, curl included; otherwise the 9, 9 pre-fill would show
// through.
TEST_P(CreateShotRejects, WithTheNullShot) {
    const UnreachableTarget& c = GetParam();
    ShotVector shot = delivery(9.0f, 9.0f, 1);
    EXPECT_EQ(CreateShot(target(c.x, c.y, 1), &shot), -1);
    EXPECT_EQ(shot.x, 0.0f);
    EXPECT_EQ(shot.y, 0.0f);
    EXPECT_EQ(shot.curl, 0);
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// NaN and infinite coordinates and a point 1000 m behind the start are all targets that no
// delivery reaches.
INSTANTIATE_TEST_SUITE_P(BadTargets, CreateShotRejects,
                         ::testing::Values(UnreachableTarget{"NaNX", kNaN, 4.88f},
                                           UnreachableTarget{"InfiniteY", 2.375f, -kInf},
                                           UnreachableTarget{"FarBeyondReach", 2.375f, -1000.0f}),
                         CaseName());

// Both aiming calls check the output pointer and return -1 on null.
TEST(CreateShot, NullOutputIsRefused) {
    EXPECT_EQ(CreateShot(target(kTeeX, kTeeY, 0), nullptr), -1);
    EXPECT_EQ(CreateHitShot(target(kTeeX, kTeeY, 0), 2.0f, nullptr), -1);
}

struct HitCase {
    const char* name;
    double x;
    double y;
    int curl;
    float speed;
};

class CreateHitShotPasses : public ::testing::TestWithParam<HitCase> {};

TEST_P(CreateHitShotPasses, ThroughTheTargetAtTheSpeed) {
    const HitCase& c = GetParam();
    const ShotVector shot = hitAt(c.x, c.y, c.curl, c.speed);
    EXPECT_EQ(shot.curl, c.curl);
    // The delivery vector's length is the release speed.
    const double start = std::hypot(shot.x, shot.y);
    // The speed falls linearly, so the stone is at the target when it has lost the difference.
    const int atTarget = static_cast<int>(std::lround((start - c.speed) / kDeceleration * 1000));
    auto positionAt = [&](int steps) {
        SheetState state{};
        Simulation(&state, shot, 0.0f, nullptr, steps);
        return stoneAt(state, 0);
    };
    const Point there = positionAt(atTarget);
    // The tolerance grows with speed: half a step of travel, covering the rounding of atTarget,
    // plus 0.1 mm. At 3 m/s that is 1.6 mm.
    EXPECT_LT(distance(there, {c.x, c.y}), 0.5e-3 * c.speed + 1e-4);
    // The speed is taken as a central difference: the distance between the positions one step
    // either side of atTarget, over the 2 ms between them.
    const double measured = distance(positionAt(atTarget - 1), positionAt(atTarget + 1)) / 0.002;
    EXPECT_NEAR(measured, c.speed, 2e-3);
}

INSTANTIATE_TEST_SUITE_P(Targets, CreateHitShotPasses,
                         ::testing::Values(HitCase{"TeeSlow", 2.375, 4.88, 0, 0.5f},
                                           HitCase{"TeeTakeout", 2.375, 4.88, 1, 3.0f},
                                           HitCase{"LeftGuard", 1.5, 8.0, 0, 2.0f},
                                           HitCase{"RightHouse", 3.2, 6.0, 1, 1.0f}),
                         CaseName());

// Arriving with speed zero is a draw, so the hit and the draw vectors must be identical.
TEST(CreateHitShot, SpeedZeroIsADraw) {
    ShotVector hit{};
    ShotVector draw{};
    ASSERT_EQ(CreateHitShot(target(1.9, 5.5, 1), 0.0f, &hit), 0);
    ASSERT_EQ(CreateShot(target(1.9, 5.5, 1), &draw), 0);
    EXPECT_EQ(hit.x, draw.x);
    EXPECT_EQ(hit.y, draw.y);
    EXPECT_EQ(hit.curl, draw.curl);
}

struct BadHit {
    const char* name;
    float x;
    float y;
    float speed;
};

class CreateHitShotRejects : public ::testing::TestWithParam<BadHit> {};

TEST_P(CreateHitShotRejects, WithTheNullShot) {
    const BadHit& c = GetParam();
    ShotVector shot = delivery(9.0f, 9.0f, 1);
    EXPECT_EQ(CreateHitShot(target(c.x, c.y, 0), c.speed, &shot), -1);
    EXPECT_EQ(shot.x, 0.0f);
    EXPECT_EQ(shot.y, 0.0f);
}

// A negative or NaN speed and a NaN target are malformed. 12 m/s is above any delivery on offer. A
// target at y -400 cannot be reached with 9 m/s left.
INSTANTIATE_TEST_SUITE_P(BadRequests, CreateHitShotRejects,
                         ::testing::Values(BadHit{"NegativeSpeed", 2.375f, 4.88f, -1.0f},
                                           BadHit{"NaNSpeed", 2.375f, 4.88f, kNaN},
                                           BadHit{"FasterThanAnyDelivery", 2.375f, 4.88f, 12.0f},
                                           BadHit{"TooFarAtThatSpeed", 2.375f, -400.0f, 9.0f},
                                           BadHit{"NaNTarget", kNaN, 4.88f, 1.0f}),
                         CaseName());

} // namespace
} // namespace kestrel::physics::test
