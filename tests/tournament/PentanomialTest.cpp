#include "tournament/Pentanomial.h"

#include "tournament/Elo.h"
#include "tournament/Trinomial.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>

namespace kestrel::tournament {
namespace {

TEST(TournamentPentanomial, PairOutcomeIsTheHalfPointsOfBothGames) {
    using enum GameResult;
    struct Case {
        GameResult first, second;
        std::size_t halfPoints;
    };
    const Case cases[] = {
        {Loss, Loss, 0}, {Loss, Draw, 1}, {Draw, Loss, 1}, {Loss, Win, 2}, {Win, Loss, 2},
        {Draw, Draw, 2}, {Draw, Win, 3},  {Win, Draw, 3},  {Win, Win, 4},
    };
    for (const Case& c : cases) {
        PentanomialCounts counts;
        addPair(counts, c.first, c.second);
        std::array<long, 5> expected{};
        expected[c.halfPoints] = 1;
        EXPECT_EQ(counts.pairs, expected) << c.halfPoints;
        EXPECT_EQ(counts.pairCount(), 1);
    }
}

TEST(TournamentPentanomial, EstimateFromWorkedSamples) {
    struct Case {
        const char* what;
        std::array<long, 5> pairs; // 0, 0.5, 1, 1.5, 2 points for A
        double score, pairVariance, standardError;
        double elo, lower, upper, halfWidth, los;
    };
    const Case cases[] = {
        // 100 pairs, points 0.5*20 + 40 + 1.5*20 + 2*10 = 100: 1 a pair, 0.5 a game.
        // Pair variance (10*1 + 20*0.25 + 0 + 20*0.25 + 10*1) / 100 = 0.3, a game's 0.075;
        // se = sqrt(0.075 / 100) = 0.0273861. 0.5 + 1.96 se = 0.5536768, odds 1.2405289,
        // 400 * log10 = 37.44, and symmetric below.
        {"even", {10, 20, 40, 20, 10}, 0.5, 0.3, 0.0273861, 0.0, -37.44, 37.44, 37.44, 0.5},
        // Points 5 + 25 + 52.5 + 50 = 132.5: 1.325 a pair, 0.6625 a game. Mean of squares
        // (0.25*10 + 25 + 2.25*35 + 4*25) / 100 = 2.0625, less 1.325^2 = 1.755625: 0.306875,
        // a game's 0.0767188; se = 0.0276981. Elo: odds 0.6625 / 0.3375 = 1.962963, 117.16.
        // 0.6625 -/+ 0.0542884 = 0.6082116 and 0.7167884, odds 1.552398 and 2.530928: 76.40
        // and 161.31, 40.76 below and 44.15 above; half of 84.91 is 42.46.
        // LOS: Phi(0.1625 / 0.0276981 = 5.867) = 1 - 2.2e-9.
        {"lopsided",
         {5, 10, 25, 35, 25},
         0.6625,
         0.306875,
         0.0276981,
         117.16,
         76.40,
         161.31,
         42.46,
         1.0 - 2.2e-9},
        // The same sample from B's side.
        {"mirrored",
         {25, 35, 25, 10, 5},
         0.3375,
         0.306875,
         0.0276981,
         -117.16,
         -161.31,
         -76.40,
         42.46,
         2.2e-9},
        // Points 10 + 38 + 30 + 24 = 102: 0.51 a game. Squares (5 + 38 + 45 + 48) / 100 = 1.36,
        // less 1.0404: 0.3196, a game's 0.0799; se = 0.0282666. Odds 0.51 / 0.49: 6.95 Elo.
        // 0.51 -/+ 0.0554025 = 0.4545975 and 0.5654025, odds 0.833508 and 1.300980: -31.64
        // and 45.71, half of 77.34 is 38.67. LOS: Phi(0.01 / 0.0282666 = 0.35377) = 0.6382.
        {"slightly ahead",
         {10, 20, 38, 20, 12},
         0.51,
         0.3196,
         0.0282666,
         6.95,
         -31.64,
         45.71,
         38.67,
         0.6382},
    };
    for (const Case& c : cases) {
        PentanomialCounts counts{c.pairs};
        const PairMoments moments = pairMoments(counts);
        EXPECT_DOUBLE_EQ(moments.mean, c.score) << c.what;
        EXPECT_NEAR(moments.variance * 4.0, c.pairVariance, 1e-12) << c.what;
        const ScoreEstimate e = estimateScore(counts);
        EXPECT_EQ(e.games, 200) << c.what;
        EXPECT_DOUBLE_EQ(e.score, c.score) << c.what;
        EXPECT_NEAR(e.standardError, c.standardError, 1e-7) << c.what;
        EXPECT_NEAR(e.elo, c.elo, 0.01) << c.what;
        EXPECT_NEAR(e.eloLower, c.lower, 0.01) << c.what;
        EXPECT_NEAR(e.eloUpper, c.upper, 0.01) << c.what;
        EXPECT_NEAR(e.eloHalfWidth, c.halfWidth, 0.01) << c.what;
        EXPECT_NEAR(e.los, c.los, 1e-4) << c.what;
    }
}

TEST(TournamentPentanomial, NoPairsSayNothing) {
    const PentanomialCounts none;
    EXPECT_EQ(pairMoments(none).mean, 0.5);
    EXPECT_EQ(pairMoments(none).variance, 0.0);
    const ScoreEstimate e = estimateScore(none);
    EXPECT_EQ(e.games, 0);
    EXPECT_EQ(e.elo, 0.0);
    EXPECT_EQ(e.eloLower, -kEloLimit);
    EXPECT_EQ(e.eloUpper, kEloLimit);
    EXPECT_EQ(e.los, 0.5);
}

TEST(TournamentPentanomial, PairsKeepTheSeatAdvantageOutOfTheError) {
    // 40 pairs each won from the first seat and lost from the second, 5 won twice, 5 lost
    // twice: 50 wins and 50 losses in all.
    PentanomialCounts paired;
    TrinomialCounts single;
    const auto play = [&](GameResult first, GameResult second, int times) {
        for (int i = 0; i < times; ++i) {
            addPair(paired, first, second);
            addGame(single, first);
            addGame(single, second);
        }
    };
    play(GameResult::Win, GameResult::Loss, 40);
    play(GameResult::Win, GameResult::Win, 5);
    play(GameResult::Loss, GameResult::Loss, 5);
    // Pairs: a game's scale 0, 0.5 or 1 around 0.5, variance (5*0.25 + 5*0.25) / 50 = 0.05,
    // se = sqrt(0.05 / 50) = 0.0316228. Games: variance 0.25, se = sqrt(0.25 / 100) = 0.05.
    const ScoreEstimate fromPairs = estimateScore(paired);
    const ScoreEstimate fromGames = estimateScore(single);
    EXPECT_EQ(fromPairs.games, 100);
    EXPECT_EQ(fromGames.games, 100);
    EXPECT_EQ(fromPairs.score, 0.5);
    EXPECT_EQ(fromGames.score, 0.5);
    EXPECT_NEAR(fromPairs.standardError, 0.0316228, 1e-7);
    EXPECT_NEAR(fromGames.standardError, 0.05, 1e-12);
}

} // namespace
} // namespace kestrel::tournament
