// Input that no real game produces: the library must neither crash, hang nor write outside
// what it was given, and each case has a defined result.
#include "PhysicsTestSupport.h"

#include <climits>
#include <cmath>
#include <functional>
#include <limits>

namespace kestrel::physics::test {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// With no state, the call returns 0 and still zeroes the thrown output. The extended call writes
// no frame, so the buffer's 1.0 fill survives.
TEST(BadInput, NullStateIsRefused) {
    ShotVector thrown = delivery(3.0f, 3.0f, 1);
    EXPECT_EQ(Simulation(nullptr, drawTo(kTeeX, kTeeY, 0), 0.5f, &thrown, -1), 0);
    EXPECT_EQ(thrown.x, 0.0f);
    EXPECT_EQ(thrown.y, 0.0f);
    // The frame buffer size is passed in bytes, hence frames.size() * 4.
    std::vector<float> frames(kFrameFloats * 4, 1.0f);
    EXPECT_EQ(SimulationEx(nullptr, drawTo(kTeeX, kTeeY, 0), 0.0f, 0, nullptr, frames.data(),
                           static_cast<int32_t>(frames.size() * 4), -1),
              0);
    EXPECT_EQ(frames[0], 1.0f);
}

// A shot counter outside 0..15, the int extremes included, turns the call into a no-op on the
// state. The state stays byte-for-byte unchanged, the thrown vector is zeroed and the call returns
// 0.
TEST(BadInput, ShotIndexOutsideTheEndLeavesTheStateAlone) {
    for (const int shot : {-1, 16, INT_MAX, INT_MIN}) {
        SheetState state = stateWith(0, {{0, 2.0f, 5.0f}});
        state.shot = shot;
        const SheetState before = state;
        ShotVector thrown = delivery(3.0f, 3.0f, 1);
        EXPECT_EQ(Simulation(&state, drawTo(kTeeX, kTeeY, 0), 0.0f, &thrown, -1), 0) << shot;
        EXPECT_TRUE(sameBytes(state, before)) << shot;
        EXPECT_EQ(thrown.x, 0.0f);
    }
}

struct DeliveryCase {
    const char* name;
    ShotVector given;
    float random;
    // check receives the delivery actually thrown and the state after the shot, so each case
    // asserts its own outcome.
    std::function<void(const ShotVector& thrown, const SheetState& after)> check;
};

// Only x and y decide; the curl flag is not looked at.
bool isNull(const ShotVector& v) {
    return v.x == 0.0f && v.y == 0.0f;
}

std::vector<DeliveryCase> deliveryCases() {
    // A delivery with a NaN or infinite component is replaced by the null vector, even with random
    // spread added, and stone 0 is not left on the sheet.
    auto removedAsNull = [](const ShotVector& thrown, const SheetState& after) {
        EXPECT_TRUE(isNull(thrown));
        EXPECT_FALSE(onSheet(after, 0));
    };
    // Finite but absurd speeds are clamped to a length between 9.9 and 10, which still carries the
    // stone off the sheet.
    auto clampedAndGone = [](const ShotVector& thrown, const SheetState& after) {
        EXPECT_LE(std::hypot(thrown.x, thrown.y), 10.0);
        EXPECT_GT(std::hypot(thrown.x, thrown.y), 9.9);
        EXPECT_FALSE(onSheet(after, 0));
    };
    return {
        {"NaNComponent", delivery(kNaN, -2.1f), 0.0f, removedAsNull},
        {"InfiniteComponent", delivery(0.0f, -kInf), 0.0f, removedAsNull},
        {"NaNWithRandom", delivery(-0.07f, kNaN), 0.3f, removedAsNull},
        {"AbsurdSpeedUpTheSheet", delivery(0.0f, -1e30f), 0.0f, clampedAndGone},
        {"AbsurdSpeedSideways", delivery(3e38f, 1.0f), 0.0f, clampedAndGone},
        {"CurlFlagSeven", delivery(0.075f, -2.129f, 7), 0.0f,
         [](const ShotVector& thrown, const SheetState& after) {
             // Any non-zero curl flag is read as 1, so the result must match the same delivery
             // with curl 1, byte for byte.
             EXPECT_EQ(thrown.curl, 1);
             SheetState sameWithOne = stateWith(0, {});
             Simulation(&sameWithOne, delivery(0.075f, -2.129f, 1), 0.0f, nullptr, -1);
             EXPECT_TRUE(sameBytes(after, sameWithOne));
         }},
        {"InfiniteRandomIsCapped", drawTo(kTeeX, kTeeY, 0), kInf,
         [](const ShotVector& thrown, const SheetState&) {
             // Infinite random spread is capped, leaving a finite thrown vector no longer than 10.
             EXPECT_TRUE(std::isfinite(thrown.x) && std::isfinite(thrown.y));
             EXPECT_LE(std::hypot(thrown.x, thrown.y), 10.0);
         }},
    };
}

class BadDelivery : public ::testing::TestWithParam<DeliveryCase> {};

TEST_P(BadDelivery, HasItsDefinedOutcome) {
    const DeliveryCase& c = GetParam();
    SheetState state = stateWith(0, {});
    ShotVector thrown{};
    // Every bad delivery still counts as a throw: shot goes from 0 to 1, and the reserved bytes
    // come back zero.
    EXPECT_EQ(Simulation(&state, c.given, c.random, &thrown, -1), 0);
    EXPECT_EQ(state.shot, 1);
    EXPECT_EQ(thrown.reserved[0] | thrown.reserved[1] | thrown.reserved[2], 0);
    c.check(thrown, state);
}

INSTANTIATE_TEST_SUITE_P(Deliveries, BadDelivery, ::testing::ValuesIn(deliveryCases()), CaseName());

struct StoneCase {
    const char* name;
    Placed stone;
    bool kept;
};

class StonesInTheState : public ::testing::TestWithParam<StoneCase> {};

TEST_P(StonesInTheState, OutsidePlayAreRemovedBeforeTheShot) {
    const StoneCase& c = GetParam();
    // Stone 0 sits well inside play; the case's stone comes after it.
    SheetState state = stateWith(4, {{0, 1.0f, 6.0f}, c.stone});
    // A null delivery moves nothing, so only the clean-up done before the shot changes the stones.
    const SheetState after = afterShot(state, delivery(0.0f, 0.0f));
    EXPECT_TRUE(onSheet(after, 0));
    EXPECT_EQ(onSheet(after, c.stone.index), c.kept);
    if (!c.kept) {
        EXPECT_EQ(after.stones[c.stone.index][0], 0.0f);
        EXPECT_EQ(after.stones[c.stone.index][1], 0.0f);
    }
}

// Removed are stones touching or over a side line, wholly behind the back line, at or behind the
// release point, or with a negative, NaN, infinite or zero coordinate. Also removed is a stone
// overlapping an earlier one: (1.1, 6.1) is 0.141 m from stone 0. (1.0, 5.7105) lies 0.2895 m from
// stone 0, a hair under 2 * 0.145, and is kept as touching within rounding.
INSTANTIATE_TEST_SUITE_P(
    Stones, StonesInTheState,
    ::testing::Values(StoneCase{"Inside", {2, 3.0f, 5.0f}, true},
                      StoneCase{"TouchingLeftSideLine", {2, 0.145f, 5.0f}, false},
                      StoneCase{"OverRightSideLine", {2, 4.7f, 5.0f}, false},
                      StoneCase{"WhollyBehindBackLine", {2, 2.375f, 2.9f}, false},
                      StoneCase{"BehindTheReleasePoint", {2, 2.375f, 40.0f}, false},
                      StoneCase{"Negative", {2, -1.0f, -1.0f}, false},
                      StoneCase{"NaN", {2, kNaN, 5.0f}, false},
                      StoneCase{"Infinite", {2, 2.0f, kInf}, false},
                      StoneCase{"OneCoordinateZero", {2, 0.0f, 5.0f}, false},
                      StoneCase{"OverlappingAnEarlierStone", {2, 1.1f, 6.1f}, false},
                      StoneCase{"TouchingAnEarlierStoneWithinRounding", {2, 1.0f, 5.7105f}, true},
                      StoneCase{"OnTheReleasePoint", {2, 2.375f, 33.1f}, false}),
    CaseName());

// Every stone overlaps stone 0, and only the earlier of two overlapping stones is kept, so index 0
// alone survives.
TEST(BadInput, SixteenStonesOnOnePointLeaveOne) {
    SheetState state = stateWith(3, {});
    for (auto& stone : state.stones) {
        stone[0] = 2.0f;
        stone[1] = 6.0f;
    }
    const SheetState after = afterShot(state, delivery(0.0f, 0.0f));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(onSheet(after, i), i == 0) << i;
}

// Shot 15 ends the end, and stone 0 on the tee would score it. An end counter outside the score
// table records nothing and is left as it was. shot still wraps to 0, and the side to move becomes
// seat 0.
TEST(BadInput, EndCounterOutsideTheScoreTableRecordsNothing) {
    for (const int end : {10, 11, -1, INT_MAX}) {
        SheetState state = stateWith(15, {{0, kTeeX, kTeeY}}, 1);
        state.end = end;
        state.lastEnd = 10;
        const SheetState after = afterShot(state, delivery(0.0f, 0.0f));
        EXPECT_EQ(after.end, end);
        for (const int score : after.score)
            EXPECT_EQ(score, 0);
        EXPECT_EQ(after.shot, 0);
        EXPECT_EQ(after.sideToMove, 0) << "the first seat scored and leads";
    }
}

// lastEnd 0 does not stop play: the end is scored into score[0] and end advances to 1.
TEST(BadInput, EndAtOrBeyondLastEndIsStillPlayed) {
    // A zeroed state (lastEnd 0) is what the viewer simulates on.
    SheetState state{};
    state.shot = 15;
    state.stones[0][0] = kTeeX;
    state.stones[0][1] = kTeeY;
    state.sideToMove = 1;
    const SheetState after = afterShot(state, delivery(0.0f, 0.0f));
    EXPECT_EQ(after.end, 1);
    EXPECT_EQ(after.score[0], 1);
}

// A sideToMove above 1 is read as the second seat, so the turn passes to 0. Reserved bytes are
// cleared on output even when they came in non-zero.
TEST(BadInput, SideToMoveAboveOneCountsAsTheSecondSeat) {
    SheetState state = stateWith(2, {});
    state.sideToMove = 200;
    state.reserved[1] = 9;
    const SheetState after = afterShot(state, delivery(0.0f, 0.0f));
    EXPECT_EQ(after.sideToMove, 0);
    EXPECT_EQ(after.reserved[0] | after.reserved[1] | after.reserved[2], 0);
}

// Every negative step count runs to rest, like -1. INT_MAX is far more steps than the shot lasts,
// so it must land on the same bytes.
TEST(BadInput, AnyNegativeStepCountRunsToRest) {
    const ShotVector shot = drawTo(kTeeX, kTeeY, 1);
    const SheetState reference = afterShot(stateWith(0, {}), shot);
    for (const int steps : {-2, -1000, INT_MIN, INT_MAX}) {
        SheetState state = stateWith(0, {});
        EXPECT_EQ(Simulation(&state, shot, 0.0f, nullptr, steps), 0) << steps;
        EXPECT_TRUE(sameBytes(state, reference)) << steps;
    }
}

} // namespace
} // namespace kestrel::physics::test
