/*
 * Tests for GameTracker, driven through text messages: each message is parsed and routed to the
 * tracker method that its command names, and then the tracked state is checked. The cases cover
 * stone coordinates taken from POSITION, the clamping of SETSTATE values, scores per end and the
 * lead they give, and the stones each seat has left.
 */
#include "GameTracker.h"

#include <gtest/gtest.h>

#include <string>

namespace sample {
namespace {

// Only NEWGAME, POSITION, SETSTATE and SCORE reach the tracker; any other command fails the
// current test, so a mistyped case is reported instead of being silently ignored.
void send(GameTracker& t, const std::string& text) {
    const Message m = parseMessage(text);
    switch (m.command) {
    case Command::NewGame:
        t.newGame();
        break;
    case Command::Position:
        t.setPosition(m);
        break;
    case Command::SetState:
        t.setState(m);
        break;
    case Command::Score:
        t.endScored(intArg(m, 0));
        break;
    default:
        FAIL() << "not a tracked message: " << text;
    }
}

TEST(GameTracker, TakesStonesFromPosition) {
    GameTracker t;
    std::string position = "POSITION";
    // The 32 values fill 16 stones of two coordinates each, and value k is k+1.25, so stone 0 gets
    // 1.25 and 2.25 and stone 15's second coordinate is 32.25.
    for (int k = 0; k < 32; ++k)
        position += " " + std::to_string(k + 1) + ".250000";
    send(t, position);
    EXPECT_FLOAT_EQ(t.state().stones[0][0], 1.25f);
    EXPECT_FLOAT_EQ(t.state().stones[0][1], 2.25f);
    EXPECT_FLOAT_EQ(t.state().stones[15][1], 32.25f);

    // A short POSITION replaces the whole set instead of patching it: the stones it leaves out
    // read as zero, as the checks of stones 1 and 15 show.
    send(t, "POSITION 2.0 4.0"); // the rest missing: off the sheet
    EXPECT_FLOAT_EQ(t.state().stones[0][1], 4.0f);
    EXPECT_EQ(t.state().stones[1][0], 0.0f);
    EXPECT_EQ(t.state().stones[15][1], 0.0f);
}

TEST(GameTracker, KeepsSetStateWithinRange) {
    struct Case {
        const char* text;
        int shot, end, lastEnd, side;
    };
    // Each row holds a message and the shot, end, last end and seat to move expected after it. The
    // third row shows clamping to shot 15, end 10 and last end 10, with a side of 5 giving seat 1;
    // negative or missing values give shot 0, end 0 and last end 1.
    const Case cases[] = {
        {"SETSTATE 1 2 10 1", 1, 2, 10, 1},
        {"SETSTATE 15 9 10 0", 15, 9, 10, 0},
        {"SETSTATE 16 11 12 5", 15, 10, 10, 1},
        {"SETSTATE -1 -1 0 0", 0, 0, 1, 0},
        {"SETSTATE", 0, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        GameTracker t;
        send(t, c.text);
        EXPECT_EQ(t.state().shot, c.shot);
        EXPECT_EQ(t.state().end, c.end);
        EXPECT_EQ(t.state().lastEnd, c.lastEnd);
        EXPECT_EQ(t.seatToMove(), c.side);
    }
}

// Scores are kept per end and signed from the first seat's view, so the lead of seat 0 is 2 + (-3)
// = -1 and seat 1's is its negation. inLastEnd holds at end 3 of lastEnd 4, so ends count from 0.
TEST(GameTracker, ScoresLandInTheirEndAndMakeTheLead) {
    GameTracker t;
    send(t, "SETSTATE 0 0 4 0");
    send(t, "SCORE 2"); // first seat scores 2 in end 0
    send(t, "SETSTATE 0 1 4 1");
    send(t, "SCORE -3"); // second seat scores 3 in end 1
    send(t, "SETSTATE 0 2 4 0");
    EXPECT_EQ(t.state().score[0], 2);
    EXPECT_EQ(t.state().score[1], -3);
    EXPECT_EQ(t.leadOf(0), -1);
    EXPECT_EQ(t.leadOf(1), 1);
    EXPECT_FALSE(t.inLastEnd());
    send(t, "SETSTATE 0 3 4 0");
    EXPECT_TRUE(t.inLastEnd());

    send(t, "NEWGAME");
    EXPECT_EQ(t.leadOf(0), 0);
    EXPECT_EQ(t.state().score[0], 0);
    EXPECT_EQ(t.state().end, 0);
}

TEST(GameTracker, CountsTheStonesEachSeatHasLeft) {
    struct Case {
        const char* state;
        int seat;
        int left;
    };
    // The seat to move has thrown floor(shot/2) of its 8 stones and the other seat ceil(shot/2):
    // at shot 3 with seat 0 to move, seat 0 has 7 left and seat 1 has 6. Each end after the
    // current one adds 8, so end 8 of lastEnd 10 adds one further end.
    const Case cases[] = {
        {"SETSTATE 0 0 1 0", 0, 8},      {"SETSTATE 0 0 1 0", 1, 8},
        {"SETSTATE 15 0 1 1", 1, 1},     {"SETSTATE 15 0 1 1", 0, 0},
        {"SETSTATE 14 0 1 0", 0, 1},     {"SETSTATE 14 0 1 0", 1, 1},
        {"SETSTATE 3 8 10 0", 0, 7 + 8}, {"SETSTATE 3 8 10 0", 1, 6 + 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.state) + " seat " + std::to_string(c.seat));
        GameTracker t;
        send(t, c.state);
        EXPECT_EQ(t.stonesLeftFor(c.seat), c.left);
    }
}

} // namespace
} // namespace sample
