/*
 * Behaviour tests for chooseShot: each test builds a position, asks for a shot with the default
 * search settings, and plays that shot through simulate exactly as aimed to judge the result. They
 * check that the last stone of an end scores, that the first stone of an end stays in the house or
 * the guard zone, and that the thread count does not change the choice.
 */
#include "ShotChooser.h"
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

// The position is set within an end with lastEnd at kMaxEnds; stones that are not listed keep zero
// coordinates.
SheetState position(int shot, const std::vector<Placed>& stones) {
    SheetState s{};
    s.lastEnd = kMaxEnds;
    s.shot = shot;
    s.sideToMove = static_cast<std::uint8_t>(shot % 2); // seat 0 leads the end
    for (const Placed& p : stones) {
        s.stones[p.index][0] = p.x;
        s.stones[p.index][1] = p.y;
    }
    return s;
}

// Outcomes of the chosen shot played as aimed: the position and how the end stands for the
// side that threw it.
struct Played {
    SheetState after;
    int count;
};

Played chooseAndPlay(const SheetState& s, const Situation& situation = {}) {
    const Choice choice = chooseShot(s, situation, SearchSettings{});
    EXPECT_GT(choice.simulations, 0);
    const SheetState after = simulate(s, choice.candidate.shot);
    // The count is taken for the seat that threw, shot % 2, which matches how position sets
    // sideToMove.
    return Played{after, shotCount(after, s.shot % 2)};
}

TEST(ShotChooser, LastStoneBeatsTheOpponentsShotStone) {
    struct Case {
        const char* name;
        std::vector<Placed> stones;
        int atLeast; // our count after the shot, as aimed
    };
    // At shot 15 the stone is the end's last and seat 1 throws it; odd indices are its own stones
    // and even indices the opponent's, so 12 and 14 are theirs.
    const std::vector<Case> cases = {
        {"their stone on the button", {{14, kTeeX, kTeeY}}, 1},
        {"their stone on the button, their guard to the side",
         {{14, kTeeX, kTeeY + 0.1f}, {12, kTeeX + 1.0f, 7.6f}},
         1},
        {"two of theirs, one of ours further out",
         {{14, kTeeX + 0.2f, kTeeY}, {12, kTeeX - 0.4f, kTeeY + 0.2f}, {13, kTeeX, kTeeY - 1.2f}},
         1},
        {"we lie two: keep them",
         {{13, kTeeX, kTeeY - 0.2f}, {11, kTeeX - 0.4f, kTeeY}, {14, kTeeX + 1.4f, kTeeY}},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_GE(chooseAndPlay(position(15, c.stones)).count, c.atLeast);
    }
}

TEST(ShotChooser, OpeningStoneStaysInPlay) {
    for (const int shot : {0, 1}) {
        SCOPED_TRACE(shot);
        const Played p = chooseAndPlay(position(shot, {}));
        EXPECT_TRUE(inHouse(p.after, shot) || inGuardZone(p.after, shot));
    }
}

TEST(ShotChooser, AnswerIsTheSameWithOneThreadOrMany) {
    const SheetState s = position(6, {{0, kTeeX, 7.5f},
                                      {1, kTeeX + 0.5f, kTeeY},
                                      {2, kTeeX - 0.3f, kTeeY + 0.4f},
                                      {3, kTeeX + 1.0f, 7.0f},
                                      {5, kTeeX, kTeeY - 0.7f}});
    SearchSettings one;
    one.threads = 1;
    SearchSettings four;
    four.threads = 4;
    // The comparisons are exact, so the chosen shot and its value must match to the bit whatever
    // the thread count.
    const Choice a = chooseShot(s, {}, one);
    const Choice b = chooseShot(s, {}, four);
    EXPECT_EQ(a.candidate.shot.x, b.candidate.shot.x);
    EXPECT_EQ(a.candidate.shot.y, b.candidate.shot.y);
    EXPECT_EQ(a.candidate.shot.curl, b.candidate.shot.curl);
    EXPECT_EQ(a.value, b.value); // how much was cut off may differ, not what is chosen
}

} // namespace
} // namespace sample
