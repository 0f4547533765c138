// Randomised shots: the spread of the rest point, the delivery reported as thrown, and the
// per-thread generator's seeding.
#include "PhysicsTestSupport.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <thread>

namespace kestrel::physics::test {
namespace {

// hitSpeed chooses CreateHitShot over CreateShot, and random is the spread passed to SimulationEx.
struct ReplayCase {
    const char* name;
    SheetState position;
    ShotTarget aim;
    float hitSpeed; // 0 for a draw
    float random;
};

std::vector<ReplayCase> replayCases() {
    // Five stones, indices 0 to 4, before shot 5 with seat 1 to move, so the thrown stone is stone
    // 5.
    const SheetState crowded = stateWith(
        5, {{0, 2.3f, 5.0f}, {1, 1.9f, 4.6f}, {2, 2.7f, 6.2f}, {3, 2.2f, 8.5f}, {4, 3.1f, 4.0f}},
        1);
    return {
        {"DrawSmallSpread", stateWith(0, {}), target(kTeeX, kTeeY, 0), 0.0f, 0.05f},
        {"DrawLargeSpread", stateWith(0, {}), target(2.0, 6.0, 1), 0.0f, 1.5f},
        {"TakeoutAmongStones", crowded, target(2.3, 5.0, 0), 2.5f, 0.1f},
        {"DrawAmongStones", crowded, target(2.4, 4.7, 1), 0.0f, 0.3f},
    };
}

class Replay : public ::testing::TestWithParam<ReplayCase> {};

TEST_P(Replay, OfTheRunShotWithoutRandomGivesTheSameOutcome) {
    const ReplayCase& c = GetParam();
    // A fixed seed makes the 20 trials the same on every run.
    SetRandomSeed(1234);
    ShotVector aimed{};
    if (c.hitSpeed > 0.0f)
        ASSERT_EQ(CreateHitShot(c.aim, c.hitSpeed, &aimed), 0);
    else
        ASSERT_EQ(CreateShot(c.aim, &aimed), 0);
    for (int trial = 0; trial < 20; ++trial) {
        SheetState randomised = c.position;
        ShotVector thrown{};
        std::vector<float> frames(524288 / 4);
        const int n =
            SimulationEx(&randomised, aimed, c.random, 0, &thrown, frames.data(), 524288, -1);
        // With random above zero, the reported delivery must be displaced from the aim, while its
        // curl stays as aimed.
        EXPECT_FALSE(thrown.x == aimed.x && thrown.y == aimed.y) << "no spread applied";
        EXPECT_EQ(thrown.curl, aimed.curl);

        SheetState replayed = c.position;
        ShotVector again{};
        std::vector<float> replayFrames(524288 / 4);
        const int m =
            SimulationEx(&replayed, thrown, 0.0f, 0, &again, replayFrames.data(), 524288, -1);
        EXPECT_TRUE(sameBytes(randomised, replayed)) << "trial " << trial;
        EXPECT_EQ(again.x, thrown.x);
        EXPECT_EQ(again.y, thrown.y);
        ASSERT_EQ(n, m);
        // Each frame is 128 bytes, so n * 128 compares all n written frames.
        EXPECT_EQ(std::memcmp(frames.data(), replayFrames.data(), n * 128u), 0);

        SheetState viaSimulation = c.position;
        // Simulation, which records no frames, must agree with SimulationEx; its return value is
        // not needed here.
        Simulation(&viaSimulation, thrown, 0.0f, nullptr, -1);
        EXPECT_TRUE(sameBytes(viaSimulation, replayed));
    }
}

INSTANTIATE_TEST_SUITE_P(Shots, Replay, ::testing::ValuesIn(replayCases()), CaseName());

TEST(RandomSpread, MovesTheRestPointByIndependentGaussians) {
    SetRandomSeed(20240611);
    // Each throw starts from an empty sheet, so stone 0 is the thrown stone and its offset is
    // measured from the tee.
    const ShotVector aimed = drawTo(kTeeX, kTeeY, 0);
    const double sigma = 0.1;
    const int n = 4000;
    // For n = 4000 and sigma 0.1, the standard errors work out as follows: the mean's is 0.1 /
    // 63.2 = 0.0016, the RMS's about 0.1 / 89.4 = 0.0011, and the normalised covariance's 1 / 63.2
    // = 0.016. Five times each gives the bounds 0.008, 0.006 and 0.08.
    double sumX = 0, sumY = 0, sumXX = 0, sumYY = 0, sumXY = 0;
    for (int i = 0; i < n; ++i) {
        SheetState state = afterShot(stateWith(0, {}), aimed, static_cast<float>(sigma));
        const double dx = state.stones[0][0] - kTeeX;
        const double dy = state.stones[0][1] - kTeeY;
        sumX += dx;
        sumY += dy;
        sumXX += dx * dx;
        sumYY += dy * dy;
        sumXY += dx * dy;
    }
    // Bounds of about five standard errors for n = 4000.
    EXPECT_NEAR(sumX / n, 0.0, 0.008);
    EXPECT_NEAR(sumY / n, 0.0, 0.008);
    EXPECT_NEAR(std::sqrt(sumXX / n), sigma, 0.006);
    EXPECT_NEAR(std::sqrt(sumYY / n), sigma, 0.006);
    EXPECT_NEAR(sumXY / n / (sigma * sigma), 0.0, 0.08);
}

// Throws `count` randomised draws, each from a fresh empty sheet on the calling thread, and keeps
// the reported deliveries. The result therefore depends only on that thread's generator.
std::vector<ShotVector> thrownSequence(int count) {
    std::vector<ShotVector> thrown;
    for (int i = 0; i < count; ++i) {
        SheetState state = stateWith(0, {});
        ShotVector out{};
        Simulation(&state, drawTo(kTeeX, kTeeY, 1), 0.2f, &out, -1);
        thrown.push_back(out);
    }
    return thrown;
}

bool sameShots(const std::vector<ShotVector>& a, const std::vector<ShotVector>& b) {
    // Compares the sizes first, so memcmp never reads past the shorter vector.
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof a[0]) == 0;
}

TEST(RandomSeed, FixesTheCallingThreadsSequence) {
    // Reseeding with 7 must replay the same five deliveries, and seed 8 must give others.
    SetRandomSeed(7);
    const auto first = thrownSequence(5);
    SetRandomSeed(7);
    EXPECT_TRUE(sameShots(first, thrownSequence(5)));
    SetRandomSeed(8);
    EXPECT_FALSE(sameShots(first, thrownSequence(5)));
}

TEST(RandomSeed, EachThreadHasItsOwnGenerator) {
    SetRandomSeed(99);
    const auto here = thrownSequence(5);
    std::vector<ShotVector> there;
    // A seed fixed on this thread does not reach another one: it starts from its own seed.
    std::thread([&] { there = thrownSequence(5); }).join();
    EXPECT_FALSE(sameShots(here, there));
    // Seeding 99 inside the new thread reproduces this thread's sequence.
    std::thread([&] {
        SetRandomSeed(99);
        there = thrownSequence(5);
    }).join();
    EXPECT_TRUE(sameShots(here, there));
}

TEST(RandomSeed, EnvironmentSeedsNewThreads) {
    // setenv is POSIX. Threads started while the variable is set must seed their generators from
    // it and so produce equal sequences.
    ASSERT_EQ(::setenv("STONE_PHYSICS_SEED", "31337", 1), 0);
    std::vector<ShotVector> a, b;
    std::thread([&] { a = thrownSequence(5); }).join();
    std::thread([&] { b = thrownSequence(5); }).join();
    ::unsetenv("STONE_PHYSICS_SEED");
    // Both threads were joined before the variable was removed, so each one seeded from it.
    EXPECT_TRUE(sameShots(a, b));
    std::vector<ShotVector> c;
    std::thread([&] { c = thrownSequence(5); }).join();
    // Without the variable, a new thread seeds otherwise and its sequence differs.
    EXPECT_FALSE(sameShots(a, c));
}

struct NoSpreadCase {
    const char* name;
    ShotVector shot;
    float random;
};

class NoSpread : public ::testing::TestWithParam<NoSpreadCase> {};

TEST_P(NoSpread, ReportsTheShotAsGiven) {
    const NoSpreadCase& c = GetParam();
    SheetState state = stateWith(0, {});
    // Prefilled with a delivery no case uses, so an output left unwritten would show.
    ShotVector thrown = delivery(5.0f, 5.0f, 1);
    Simulation(&state, c.shot, c.random, &thrown, -1);
    EXPECT_EQ(thrown.x, c.shot.x);
    EXPECT_EQ(thrown.y, c.shot.y);
    EXPECT_EQ(thrown.curl, c.shot.curl);
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Zero, negative and NaN spreads, and a positive spread on the null shot (0, 0), must each leave
// the delivery as given.
INSTANTIATE_TEST_SUITE_P(
    Cases, NoSpread,
    ::testing::Values(NoSpreadCase{"RandomZero", delivery(-0.05f, -2.1f, 0), 0.0f},
                      NoSpreadCase{"RandomNegative", delivery(-0.05f, -2.1f, 1), -0.5f},
                      NoSpreadCase{"RandomNaN", delivery(0.02f, -2.2f, 0), kNaN},
                      NoSpreadCase{"NullShotIsNeverSpread", delivery(0.0f, 0.0f, 0), 0.5f}),
    CaseName());

} // namespace
} // namespace kestrel::physics::test
