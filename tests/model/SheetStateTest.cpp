/*
 * Pins the raw layout of SheetState and the helpers that read it: stone presence, per-end score
 * totals, the lead, the result, whose stone is whose, and the status text. Score entries are
 * signed per end, positive for the first seat and negative for the second. The helpers sum them
 * only over ends below lastEnd or below end.
 */
#include "model/SheetState.h"

#include <gtest/gtest.h>

#include <cstring>

namespace kestrel {
namespace {

// The struct is copied out as raw bytes and checked at fixed offsets. shot sits at 0, and the
// 0x01020304 pattern shows little-endian order. score[9] sits at 48, so the score table starts at
// 12. sideToMove is one byte at 52, followed by three zero bytes. stones[15][1] at 180 puts the
// stone array at 56, since 180 - 15 * 8 - 4 = 56.
TEST(SheetStateLayout, FieldsSitAtTheirByteOffsets) {
    SheetState state{};
    state.shot = 0x01020304;
    state.score[9] = -7;
    state.sideToMove = 1;
    state.stones[15][1] = 2.5f;
    unsigned char bytes[sizeof(SheetState)];
    std::memcpy(bytes, &state, sizeof bytes);
    EXPECT_EQ(bytes[0], 0x04); // little-endian
    EXPECT_EQ(bytes[3], 0x01);
    std::int32_t lastScore;
    std::memcpy(&lastScore, bytes + 48, 4);
    EXPECT_EQ(lastScore, -7);
    EXPECT_EQ(bytes[52], 1);
    EXPECT_EQ(bytes[53] | bytes[54] | bytes[55], 0);
    float lastY;
    std::memcpy(&lastY, bytes + 180, 4);
    EXPECT_EQ(lastY, 2.5f);
}

TEST(SheetState, ZeroStateIsANewGame) {
    const SheetState state = zeroState(8);
    EXPECT_EQ(state.lastEnd, 8);
    EXPECT_EQ(state.shot, 0);
    EXPECT_EQ(state.end, 0);
    EXPECT_EQ(state.sideToMove, 0);
    for (int i = 0; i < kStoneCount; ++i)
        EXPECT_FALSE(stoneOnSheet(state, i));
}

// A stone is present only when both coordinates are non-zero, so (2, 0) and (0, 4) are absent
// while a tiny non-zero x still counts. Indices outside 0..15 give false.
TEST(SheetState, StoneOnSheetNeedsBothCoordinatesNonZero) {
    SheetState state{};
    state.stones[0][0] = 2.0f; // (2.0, 0.0)
    state.stones[1][0] = 0.001f;
    state.stones[1][1] = 3.0f;
    state.stones[2][1] = 4.0f; // (0.0, 4.0)
    EXPECT_FALSE(stoneOnSheet(state, 0));
    EXPECT_TRUE(stoneOnSheet(state, 1));
    EXPECT_FALSE(stoneOnSheet(state, 2));
    EXPECT_FALSE(stoneOnSheet(state, -1));
    EXPECT_FALSE(stoneOnSheet(state, 16));
}

TEST(SheetState, TotalsLeadAndResult) {
    struct Case {
        std::vector<int> scores;
        int lastEnd;
        int end;
        Totals game;
        Totals soFar;
        int lead;
        GameResult result;
    };
    // gameTotals gives the first seat the sum of positive entries and the second the sum of the
    // negative ones' magnitudes, so {2, -1, 0, -3} gives 2 and 4. totalsSoFar stops before end, so
    // {3, 0, -1} with end 2 gives 3 and 0, while the game totals count the -1. The lead follows
    // the game totals: 3 - 1 = 2.
    const Case cases[] = {
        {{2, -1, 0, -3}, 4, 4, {2, 4}, {2, 4}, -2, GameResult::SecondWins},
        {{1, -1, 2, -2, 0, 0, 1, -1, 3, -3}, 10, 10, {7, 7}, {7, 7}, 0, GameResult::Draw},
        {{3, 0, -1}, 3, 2, {3, 1}, {3, 0}, 2, GameResult::FirstWins},
        // Entries beyond lastEnd do not count.
        {{1, 0, 0, 0, 0, 0, 0, 0, 0, -8}, 2, 2, {1, 0}, {1, 0}, 1, GameResult::FirstWins},
    };
    for (const Case& c : cases) {
        SheetState state = zeroState(c.lastEnd);
        state.end = c.end;
        for (std::size_t i = 0; i < c.scores.size(); ++i)
            state.score[i] = c.scores[i];
        const Totals game = gameTotals(state);
        const Totals soFar = totalsSoFar(state);
        EXPECT_EQ(game.first, c.game.first);
        EXPECT_EQ(game.second, c.game.second);
        EXPECT_EQ(soFar.first, c.soFar.first);
        EXPECT_EQ(soFar.second, c.soFar.second);
        EXPECT_EQ(firstPlayerLead(state), c.lead);
        EXPECT_EQ(resultOf(game), c.result);
    }
}

// lastEndScore reads the entry at end - 1. It gives 0 when end is 0 or past the table.
TEST(SheetState, LastEndScoreIsTheEntryBeforeEnd) {
    SheetState state = zeroState(10);
    EXPECT_EQ(lastEndScore(state), 0);
    state.score[0] = -2;
    state.end = 1;
    EXPECT_EQ(lastEndScore(state), -2);
    state.end = 11; // out of range never reads past the array
    EXPECT_EQ(lastEndScore(state), 0);
}

// Seats alternate with the stone index. Even indices belong to the seat that leads the end and odd
// ones to the other, so stone 15 of an end led by First is Second's.
TEST(SheetState, StoneColoursFollowTheEndLeader) {
    EXPECT_EQ(throwerOfStone(Seat::First, 0), Seat::First);
    EXPECT_EQ(throwerOfStone(Seat::First, 15), Seat::Second);
    EXPECT_EQ(throwerOfStone(Seat::Second, 0), Seat::Second);
    EXPECT_EQ(throwerOfStone(Seat::Second, 1), Seat::First);
}

TEST(SheetState, StatusLines) {
    struct Case {
        int shot, end, lastEnd, side;
        const char* text;
    };
    // End and shot are shown one-based and padded to two columns, and the colour word follows
    // sideToMove. Shot 16 replaces the shot count with the end-finished text. Once end reaches
    // lastEnd, only the game-over text is shown, indented with full-width spaces.
    const Case cases[] = {
        {0, 0, 10, 0, "第 1エンド　赤 -  1投目"},  {3, 1, 10, 1, "第 2エンド　黄 -  4投目"},
        {15, 9, 10, 0, "第10エンド　赤 - 16投目"}, {16, 2, 10, 1, "第 3エンド終了"},
        {16, 9, 10, 0, "第10エンド終了"},          {5, 10, 10, 1, "　　　　　　　ゲーム終了"},
        {16, 4, 4, 0, "　　　　　　　ゲーム終了"},
    };
    for (const Case& c : cases) {
        SheetState state = zeroState(c.lastEnd);
        state.shot = c.shot;
        state.end = c.end;
        state.sideToMove = static_cast<std::uint8_t>(c.side);
        EXPECT_EQ(statusLine(state), c.text) << c.shot << " " << c.end;
    }
}

} // namespace
} // namespace kestrel
