/*
 * Tests the evaluation functions. shotCount scores an end as it stands, from side 0's point of
 * view, and side 1 always sees the negation. evaluate gives a position's worth to the side named
 * first in the Outlook, from the number of stones thrown. The second Outlook field marks the last
 * end and the third is that side's lead, as the case names bear out. Even stone indices belong to
 * side 0 and odd ones to side 1. The tables pin exact values against EvalWeights, so a change to
 * any weight shows up here.
 */
#include "Evaluation.h"
#include "Sheet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sample {
namespace {

struct Placed {
    int index;
    float x;
    float y;
};

// Unlisted stones stay at (0, 0), which the empty-sheet case shows counts for nothing.
SheetState with(const std::vector<Placed>& stones) {
    SheetState s{};
    s.lastEnd = kMaxEnds;
    for (const Placed& p : stones) {
        s.stones[p.index][0] = p.x;
        s.stones[p.index][1] = p.y;
    }
    return s;
}

// A point `d` metres straight behind the tee (towards the back line).
Placed behindTee(int index, float d) {
    // A negative d places the stone in front of the tee instead, as "two before the other's best"
    // uses.
    return {index, kTeeX, kTeeY - d};
}

TEST(Evaluation, CountsTheEndAsItWouldScore) {
    // A stone counts while any part touches the house, that is, while its centre is within the
    // house radius plus one stone radius.
    const float edge = kHouseRadius + kStoneRadius;
    struct Case {
        const char* name;
        std::vector<Placed> stones;
        int leaderCount; // for side 0; side 1 sees its negation
    };
    // In "two before the other's best", side 0's stones at 0.3 and -0.6 both beat side 1's at 1.0,
    // giving 2. In "off the sheet ignored", stones with x or y equal to 0 drop out, leaving only
    // stone 3, so -1.
    const std::vector<Case> cases = {
        {"empty sheet", {}, 0},
        {"one stone on the tee", {behindTee(0, 0.0f)}, 1},
        {"the other side's stone on the tee", {behindTee(1, 0.0f)}, -1},
        {"second stone beaten", {behindTee(0, 0.0f), behindTee(1, 0.5f), behindTee(2, 0.8f)}, 1},
        {"two before the other's best",
         {behindTee(0, 0.3f), behindTee(2, -0.6f), behindTee(1, 1.0f)},
         2},
        {"guard does not count", {{0, kTeeX, 8.0f}, behindTee(1, 1.2f)}, -1},
        {"touching the house counts", {behindTee(2, edge - 0.01f)}, 1},
        {"just outside does not", {behindTee(2, edge + 0.01f)}, 0},
        {"off the sheet ignored", {{0, 0.0f, kTeeY}, {2, kTeeX, 0.0f}, behindTee(3, 1.0f)}, -1},
        {"all eight",
         {behindTee(0, 0.1f), behindTee(2, 0.2f), behindTee(4, 0.3f), behindTee(6, 0.4f),
          behindTee(8, 0.5f), behindTee(10, 0.6f), behindTee(12, 0.7f), behindTee(14, 0.8f)},
         8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SheetState s = with(c.stones);
        EXPECT_EQ(shotCount(s, 0), c.leaderCount);
        EXPECT_EQ(shotCount(s, 1), -c.leaderCount);
    }
}

TEST(Evaluation, FinishedEndWeighsTheHammerOrTheGame) {
    const EvalWeights w;
    const SheetState leaderTwo = with({behindTee(0, 0.1f), behindTee(2, 0.3f), behindTee(1, 1)});
    const SheetState hammerOne = with({behindTee(1, 0.1f), behindTee(0, 0.5f)});
    const SheetState blank{};
    struct Case {
        const char* name;
        const SheetState* state;
        Outlook outlook;
        double value;
    };
    // leaderTwo scores 2 for side 0 and hammerOne scores 1 for side 1. Outside the last end the
    // value is that score traded against the hammer weight. In the last end the value depends on
    // whether the lead plus the score ends in a win, a draw or a loss.
    const std::vector<Case> cases = {
        {"scoring gives the hammer away", &leaderTwo, {0, false, 0}, 2 - w.hammer},
        {"conceding gets it", &leaderTwo, {1, false, 0}, -2 + w.hammer},
        {"hammer scores one", &hammerOne, {1, false, 0}, 1 - w.hammer},
        {"blank keeps the hammer", &blank, {1, false, 0}, w.hammer},
        {"blank without it", &blank, {0, false, 0}, -w.hammer},
        {"last end: comeback wins", &leaderTwo, {0, true, -1}, w.winWorth + 0.2},
        {"last end: comeback draws", &leaderTwo, {0, true, -2}, 0.2},
        {"last end: lead survives", &leaderTwo, {1, true, 3}, w.winWorth - 0.2},
        {"last end: lead lost", &hammerOne, {0, true, 1}, -0.1},
        {"last end: blank keeps the lead", &blank, {0, true, 1}, w.winWorth},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(evaluate(*c.state, kStones, c.outlook, w), c.value, 1e-9);
    }
}

// Side 0 with lead 2 and side 1 with lead -2 must value every position as exact opposites, at
// every stone count, inside and outside the last end.
TEST(Evaluation, IsZeroSumAtEveryStage) {
    const EvalWeights w;
    const std::vector<SheetState> positions = {
        with({}),
        with({{0, kTeeX, 7.5f}, {1, kTeeX + 1.0f, 7.4f}}),
        with({behindTee(0, 0.2f), {1, kTeeX, 8.0f}, behindTee(3, -0.4f), {4, 1.0f, 6.0f}}),
        with({behindTee(5, 0.2f), behindTee(6, 0.1f), {7, kTeeX + 0.1f, 6.5f}}),
    };
    for (std::size_t p = 0; p < positions.size(); ++p) {
        for (const int thrown : {1, 4, 9, 15, 16}) {
            for (const bool lastEnd : {false, true}) {
                SCOPED_TRACE("position " + std::to_string(p) + " thrown " + std::to_string(thrown));
                const double mine = evaluate(positions[p], thrown, {0, lastEnd, 2}, w);
                const double theirs = evaluate(positions[p], thrown, {1, lastEnd, -2}, w);
                EXPECT_NEAR(mine, -theirs, 1e-9);
            }
        }
    }
}

// A stone on the button beats one at the house edge, which still beats nothing. The opponent's
// button stone counts against.
TEST(Evaluation, PrefersTheButtonAndEarlyCentreGuardsOfTheSideWithoutHammer) {
    const EvalWeights w;
    const Outlook leader{0, false, 0};
    const double button = evaluate(with({behindTee(0, 0.0f)}), 3, leader, w);
    const double edge = evaluate(with({behindTee(0, 1.7f)}), 3, leader, w);
    const double theirs = evaluate(with({behindTee(1, 0.0f)}), 3, leader, w);
    EXPECT_GT(button, edge);
    EXPECT_GT(edge, 0.0);
    EXPECT_LT(theirs, 0.0);

    // The same centre guard adds value after 2 stones, but after 12 it is worth exactly zero.
    const SheetState centreGuard = with({{0, kTeeX, 8.0f}});
    EXPECT_GT(evaluate(centreGuard, 2, leader, w), 0.0);
    EXPECT_DOUBLE_EQ(evaluate(centreGuard, 12, leader, w), 0.0); // too late to matter
}

} // namespace
} // namespace sample
