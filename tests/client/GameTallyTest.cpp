#include "client/GameTally.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

TEST(GameTally, OneLinePerGameFromTheServersMessages) {
    GameTally tally;
    EXPECT_FALSE(tally.message("NEWGAME Alpha Beta"));
    tally.message("SCORE 2");
    tally.message("SCORE -1");
    tally.message("SCORE 0");
    // A count no end can give is not added.
    tally.message("SCORE 2147483647");
    const auto timeLoss = tally.message("gameover LOSE");
    ASSERT_TRUE(timeLoss);
    EXPECT_EQ(summaryLine(*timeLoss), "game 1: Alpha 2 - 1 Beta, LOSE");

    tally.message("NEWGAME Beta Alpha");
    tally.message("SCORE 3");
    tally.message("TOTALSCORE 4 2");
    const auto normal = tally.message("GAMEOVER WIN");
    ASSERT_TRUE(normal);
    EXPECT_EQ(summaryLine(*normal), "game 2: Beta 4 - 2 Alpha, WIN");
    EXPECT_EQ(tally.gamesEnded(), 2);

    // A GAMEOVER outside a game ends nothing.
    EXPECT_FALSE(tally.message("GAMEOVER DRAW"));
}

} // namespace
} // namespace kestrel
