/*
 * Checks score-to-Elo and Elo-to-score conversion both ways, and that scores at, past or too near
 * 0 and 1 clamp to minus or plus kEloLimit while NaN stays NaN.
 */
#include "tournament/Elo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kestrel::tournament {
namespace {

TEST(TournamentElo, ScoreAndEloConvertBothWays) {
    struct Case {
        double score;
        double elo;
    };
    const Case cases[] = {
        {0.5, 0.0},
        // 0.75 / 0.25 = 3; 400 * log10(3) = 400 * 0.4771213 = 190.8485.
        {0.75, 190.8485},
        {0.25, -190.8485},
        // 0.9 / 0.1 = 9; 400 * log10(9) = 400 * 0.9542425 = 381.6970.
        {0.9, 381.6970},
        // 400 Elo: 1 / (1 + 10^-1) = 10 / 11.
        {10.0 / 11.0, 400.0},
        {1.0 / 11.0, -400.0},
        // 100 Elo: 10^-0.25 = 0.5623413; 1 / 1.5623413 = 0.6400650.
        {0.6400650, 100.0},
    };
    // Each case runs in both directions, so a formula that is right one way only fails; each
    // tolerance matches the places the table's values are rounded to.
    for (const Case& c : cases) {
        EXPECT_NEAR(eloFromScore(c.score), c.elo, 1e-3) << c.score;
        EXPECT_NEAR(scoreFromElo(c.elo), c.score, 1e-6) << c.elo;
    }
}

TEST(TournamentElo, ScoresAtOrPastTheEndsClampToTheLimit) {
    struct Case {
        double score;
        double elo;
    };
    const Case cases[] = {
        {0.0, -kEloLimit},
        {1.0, kEloLimit},
        {-0.25, -kEloLimit},
        {1.5, kEloLimit},
        // 1 - 1e-7: 400 * log10(1e7 - 1) = 2800 Elo, past the limit.
        {1.0 - 1e-7, kEloLimit},
        {1e-7, -kEloLimit},
        // 1 / (1 + 10^-4.5) = 0.99996838: 1800 Elo, inside it.
        {0.99996838, 1800.0},
    };
    // The 0.05 covers rounding 0.99996838 to eight places, which this near the top moves its Elo
    // by up to about 0.03.
    for (const Case& c : cases)
        EXPECT_NEAR(eloFromScore(c.score), c.elo, 0.05) << c.score;
    EXPECT_TRUE(std::isnan(eloFromScore(std::numeric_limits<double>::quiet_NaN())));
}

} // namespace
} // namespace kestrel::tournament
