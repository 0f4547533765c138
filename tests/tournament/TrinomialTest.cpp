/*
 * Checks the counting of wins, draws and losses and the estimate built from them: the score counts
 * a draw as half a win, its standard error gives a 95% interval that is turned into Elo, and a
 * mirrored record must give the negated figures.
 */
#include "tournament/Trinomial.h"

#include "tournament/Elo.h"

#include <gtest/gtest.h>

namespace kestrel::tournament {
namespace {

TEST(TournamentTrinomial, AddGameCountsEachResult) {
    TrinomialCounts counts;
    addGame(counts, GameResult::Win);
    addGame(counts, GameResult::Win);
    addGame(counts, GameResult::Draw);
    addGame(counts, GameResult::Loss);
    EXPECT_EQ(counts.wins, 2);
    EXPECT_EQ(counts.draws, 1);
    EXPECT_EQ(counts.losses, 1);
    EXPECT_EQ(counts.gameCount(), 4);
}

TEST(TournamentTrinomial, EstimateFromWorkedRecords) {
    struct Case {
        TrinomialCounts counts;
        double score, standardError;
        double elo, lower, upper, halfWidth, los;
    };
    // The Elo interval around 0.65 -/+ 1.96 se is lopsided, 56.12 below and 62.21 above, because
    // Elo stretches toward the ends of the scale; halfWidth is half the whole span.
    const Case cases[] = {
        // (50 + 30 / 2) / 100 = 0.65. Variance (50*0.35^2 + 30*0.15^2 + 20*0.65^2) / 100 =
        // (6.125 + 0.675 + 8.45) / 100 = 0.1525; se = sqrt(0.001525) = 0.0390512.
        // Odds 0.65 / 0.35 = 1.857143: 107.54 Elo. 0.65 -/+ 0.0765404 = 0.5734596 and
        // 0.7265404, odds 1.344444 and 2.656848: 51.42 and 169.75, half of 118.33 is 59.16.
        // LOS: Phi(0.15 / 0.0390512 = 3.8411) = 0.999939.
        {{50, 30, 20}, 0.65, 0.0390512, 107.54, 51.42, 169.75, 59.16, 0.999939},
        {{20, 30, 50}, 0.35, 0.0390512, -107.54, -169.75, -51.42, 59.16, 0.000061},
        // 0.5; variance (30*0.25 + 30*0.25) / 100 = 0.15, se = sqrt(0.0015) = 0.0387298.
        // 0.5 + 0.0759105 = 0.5759105, odds 1.357993: 53.16 either side.
        {{30, 40, 30}, 0.5, 0.0387298, 0.0, -53.16, 53.16, 53.16, 0.5},
    };
    // Every record here totals 100 games, hence the constant.
    for (const Case& c : cases) {
        const ScoreEstimate e = estimateScore(c.counts);
        EXPECT_EQ(e.games, 100) << c.score;
        EXPECT_DOUBLE_EQ(e.score, c.score);
        EXPECT_NEAR(e.standardError, c.standardError, 1e-7) << c.score;
        EXPECT_NEAR(e.elo, c.elo, 0.01) << c.score;
        EXPECT_NEAR(e.eloLower, c.lower, 0.01) << c.score;
        EXPECT_NEAR(e.eloUpper, c.upper, 0.01) << c.score;
        EXPECT_NEAR(e.eloHalfWidth, c.halfWidth, 0.01) << c.score;
        EXPECT_NEAR(e.los, c.los, 1e-6) << c.score;
    }
}

// No games give the neutral estimate: 0 Elo, LOS 0.5 and an interval over the whole clamped scale.
TEST(TournamentTrinomial, NoGamesSayNothing) {
    const ScoreEstimate e = estimateScore(TrinomialCounts{});
    EXPECT_EQ(e.games, 0);
    EXPECT_EQ(e.elo, 0.0);
    EXPECT_EQ(e.eloLower, -kEloLimit);
    EXPECT_EQ(e.eloUpper, kEloLimit);
    EXPECT_EQ(e.los, 0.5);
}

} // namespace
} // namespace kestrel::tournament
