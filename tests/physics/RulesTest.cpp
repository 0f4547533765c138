// The rules around a shot: end scoring and the next end's leader, stones leaving play, the
// hog line, the free guard zone and passing the turn.
#include "PhysicsTestSupport.h"

#include <algorithm>
#include <cmath>

namespace kestrel::physics::test {
namespace {

const ShotVector kNullShot = delivery(0.0f, 0.0f, 0);

// A point at `d` metres from the tee in direction `degrees` (0 = +x).
Placed around(int index, double d, double degrees) {
    const double a = degrees * 3.14159265358979 / 180.0;
    return {index, static_cast<float>(kTeeX + d * std::cos(a)),
            static_cast<float>(kTeeY + d * std::sin(a))};
}

struct ScoreCase {
    const char* name;
    int sideToMove; // at shot 15, the seat throwing the last stone; the other one led the end
    std::vector<Placed> stones;
    int expectedScore; // > 0 first seat, < 0 second seat
    int expectedNextLeader;
};

std::vector<ScoreCase> scoreCases() {
    // Stone 15 is thrown as the null shot, so it is removed and only these stones count.
    return {
        {"BlankEndKeepsTheOrder", 1, {{0, 2.375f, 9.0f}, {1, 1.0f, 8.0f}}, 0, 0},
        {"BlankEndKeepsTheOrderForSecondSeat", 0, {}, 0, 1},
        {"LeaderScoresTwo",
         1,
         {around(0, 0.1, 0), around(2, 0.5, 90), around(1, 0.8, 180), around(4, 1.2, 270)},
         2,
         0},
        {"OtherSeatScoresOneAndLeadsNext",
         1,
         {around(1, 0.2, 45), around(0, 0.6, 90), around(3, 0.9, 180)},
         -1,
         1},
        {"SecondSeatLedAndScoresThree",
         0,
         {around(0, 0.1, 0), around(2, 0.4, 90), around(4, 0.7, 180), around(1, 1.0, 270)},
         -3,
         1},
        {"AllStonesOfOneSideWhenTheOtherIsOut",
         1,
         {around(1, 0.3, 0), around(3, 1.0, 120), around(5, 1.9, 240), {0, 2.375f, 8.0f}},
         -3,
         1},
        {"StoneJustTouchingTheHouseCounts", 1, {around(2, 1.97, 200)}, 1, 0},
        {"StoneJustOutsideTheHouseDoesNot", 1, {around(2, 1.98, 200)}, 0, 0},
        {"EqualNearestStonesAreATie", 1, {{0, 3.0f, 4.88f}, {1, 1.75f, 4.88f}}, 0, 0},
    };
}

class EndScoring : public ::testing::TestWithParam<ScoreCase> {};

TEST_P(EndScoring, ScoresTheEndAndChoosesTheNextLeader) {
    const ScoreCase& c = GetParam();
    SheetState state = stateWith(15, {}, c.sideToMove);
    state.end = 3;
    state.score[2] = 4;
    for (const Placed& p : c.stones) {
        state.stones[p.index][0] = p.x;
        state.stones[p.index][1] = p.y;
    }
    const SheetState after = afterShot(state, kNullShot);
    EXPECT_EQ(after.score[3], c.expectedScore);
    EXPECT_EQ(after.score[2], 4);
    EXPECT_EQ(after.end, 4);
    EXPECT_EQ(after.shot, 0);
    EXPECT_EQ(after.sideToMove, c.expectedNextLeader);
    // The stones stay where they rest; the referee clears them for the next end.
    for (const Placed& p : c.stones)
        EXPECT_TRUE(onSheet(after, p.index)) << p.index;
}

INSTANTIATE_TEST_SUITE_P(Ends, EndScoring, ::testing::ValuesIn(scoreCases()), CaseName());

TEST(TurnOrder, PassesWithinTheEnd) {
    for (int shot = 0; shot < 15; ++shot) {
        for (const int side : {0, 1}) {
            const SheetState after = afterShot(stateWith(shot, {}, side), kNullShot);
            EXPECT_EQ(after.shot, shot + 1);
            EXPECT_EQ(after.sideToMove, 1 - side);
            EXPECT_EQ(after.end, 0);
        }
    }
}

struct PlayCase {
    const char* name;
    SheetState position;
    ShotVector shot;
    bool thrownStays;
    std::vector<int> removed; // other stones expected off the sheet afterwards
};

std::vector<PlayCase> playCases() {
    return {
        {"WhollyBehindTheBackLine", stateWith(0, {}), drawTo(2.375, 2.85, 0), false, {}},
        {"BitingTheBackLineStays", stateWith(0, {}), drawTo(2.375, 2.95, 0), true, {}},
        {"ShortOfTheHogLine", stateWith(0, {}), drawTo(2.375, 12.0, 1), false, {}},
        {"OnTheHogLine", stateWith(0, {}), drawTo(2.375, 11.2, 1), false, {}},
        {"WhollyOverTheHogLine", stateWith(0, {}), drawTo(2.375, 11.1, 1), true, {}},
        {"TouchingASideLine", stateWith(0, {}), drawTo(0.1, 6.0, 1), false, {}},
        // Resting in play, but a clockwise stone bulges left of its rest point on the way.
        {"CurlingOverTheSideLineOnTheWay", stateWith(0, {}), drawTo(0.17, 4.88, 0), false, {}},
        {"HuggingTheSideLineStays", stateWith(0, {}), drawTo(0.17, 4.88, 1), true, {}},
        {"ShortStoneThatTouchedOneStays",
         stateWith(1, {{0, 2.375f, 13.0f}}, 1),
         hitAt(2.375, 13.0, 0, 0.3f),
         true,
         {}},
        {"NullShot", stateWith(4, {{0, 2.375f, 5.0f}}), kNullShot, false, {}},
        {"ThrownBackwards", stateWith(0, {}), delivery(0.0f, 1.0f, 0), false, {}},
        {"TakeoutThroughTheBack",
         stateWith(3, {{0, 2.375f, 5.0f}}, 1),
         hitAt(2.375, 5.0, 0, 3.0f),
         true,
         {0}},
        {"StonePushedOverTheSideLine",
         stateWith(7, {{0, 4.3f, 6.0f}}, 1),
         hitAt(4.2, 6.0, 1, 2.0f),
         true,
         {0}},
    };
}

class OutOfPlay : public ::testing::TestWithParam<PlayCase> {};

TEST_P(OutOfPlay, RemovesWhatLeftPlayAndKeepsTheRest) {
    const PlayCase& c = GetParam();
    const SheetState after = afterShot(c.position, c.shot);
    EXPECT_EQ(onSheet(after, c.position.shot), c.thrownStays);
    for (int i = 0; i < 16; ++i) {
        if (i == c.position.shot)
            continue;
        const bool wasThere = onSheet(c.position, i);
        const bool expectRemoved =
            std::find(c.removed.begin(), c.removed.end(), i) != c.removed.end();
        EXPECT_EQ(onSheet(after, i), wasThere && !expectRemoved) << "stone " << i;
    }
    // Every stone left lies clear of the side lines and not wholly behind the back line.
    for (int i = 0; i < 16; ++i) {
        if (!onSheet(after, i))
            continue;
        EXPECT_GT(after.stones[i][0] - kRadius, 0.0);
        EXPECT_LT(after.stones[i][0] + kRadius, 4.75);
        EXPECT_GE(after.stones[i][1] + kRadius, 3.05);
    }
    EXPECT_EQ(after.shot, c.position.shot + 1);
}

INSTANTIATE_TEST_SUITE_P(Shots, OutOfPlay, ::testing::ValuesIn(playCases()), CaseName());

struct GuardCase {
    const char* name;
    int shot;
    Placed target;
    float hitSpeed;
    bool restored;
};

std::vector<GuardCase> guardCases() {
    return {
        {"OpponentGuardTakenOutEarlyIsRestored", 2, {1, 2.375f, 8.0f}, 3.0f, true},
        {"OpponentGuardOnTheHogLineCounts", 0, {1, 2.2f, 11.35f}, 3.0f, true},
        {"LastProtectedShot", 4, {3, 1.9f, 9.0f}, 3.0f, true},
        {"FromTheSixthStoneOnItStands", 5, {0, 2.375f, 8.0f}, 3.0f, false},
        {"OwnGuardMayBeRemoved", 2, {0, 2.375f, 8.0f}, 3.0f, false},
        {"OpponentStoneInTheHouseMayBeRemoved", 2, {1, 2.375f, 5.5f}, 3.0f, false},
        {"GuardOnlyMovedStaysMoved", 2, {1, 2.375f, 8.0f}, 0.4f, false},
    };
}

class FreeGuardZone : public ::testing::TestWithParam<GuardCase> {};

TEST_P(FreeGuardZone, UndoesTheShotOnlyWhenAnOpponentGuardLeavesPlay) {
    const GuardCase& c = GetParam();
    // A stone of each seat in the house, away from the action, to see them restored too.
    SheetState position =
        stateWith(c.shot, {c.target, {14, 0.9f, 4.3f}, {15, 3.9f, 4.3f}}, c.shot % 2);
    const SheetState after =
        afterShot(position, hitAt(c.target.x, c.target.y, c.shot % 2, c.hitSpeed));
    EXPECT_EQ(after.shot, c.shot + 1);
    if (c.restored) {
        EXPECT_FALSE(onSheet(after, c.shot));
        for (int i = 0; i < 16; ++i) {
            if (i == c.shot)
                continue;
            EXPECT_EQ(after.stones[i][0], position.stones[i][0]) << i;
            EXPECT_EQ(after.stones[i][1], position.stones[i][1]) << i;
        }
    } else {
        EXPECT_TRUE(onSheet(after, c.shot));
        const bool moved = after.stones[c.target.index][0] != c.target.x ||
                           after.stones[c.target.index][1] != c.target.y;
        EXPECT_TRUE(moved) << "the shot was not undone";
    }
}

INSTANTIATE_TEST_SUITE_P(Shots, FreeGuardZone, ::testing::ValuesIn(guardCases()), CaseName());

} // namespace
} // namespace kestrel::physics::test
