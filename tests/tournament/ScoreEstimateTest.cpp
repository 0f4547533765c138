#include "tournament/ScoreEstimate.h"

#include "tournament/Elo.h"

#include <gtest/gtest.h>

#include <limits>

namespace kestrel::tournament {
namespace {

TEST(TournamentScoreEstimate, EdgesOfTheScale) {
    struct Case {
        const char* what;
        long games;
        double score, standardError;
        double elo, lower, upper, halfWidth, los;
    };
    const double unknown = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"no games", 0, 0.5, unknown, 0.0, -kEloLimit, kEloLimit, kEloLimit, 0.5},
        // No spread: the interval is the point, 400 * log10(3) = 190.85, and LOS is certain.
        {"every pair 1.5", 4, 0.75, 0.0, 190.85, 190.85, 190.85, 0.0, 1.0},
        {"every pair 0.5", 4, 0.25, 0.0, -190.85, -190.85, -190.85, 0.0, 0.0},
        {"every pair 1", 4, 0.5, 0.0, 0.0, 0.0, 0.0, 0.0, 0.5},
        // 0.95 -/+ 1.96 * 0.05 = 0.852 and 1.048. 0.852 / 0.148 = 5.756757, 400 * log10 of
        // it = 304.07; 1.048 is past a perfect score, so +2000. Half of 1695.93 is 847.96.
        // LOS: Phi(0.45 / 0.05 = 9) = 1 to double precision. 0.95 / 0.05 = 19: 511.50 Elo.
        {"off the top", 10, 0.95, 0.05, 511.50, 304.07, kEloLimit, 847.96, 1.0},
    };
    for (const Case& c : cases) {
        const ScoreEstimate e = makeScoreEstimate(c.score, c.standardError, c.games);
        EXPECT_EQ(e.games, c.games) << c.what;
        EXPECT_EQ(e.score, c.score) << c.what;
        EXPECT_NEAR(e.elo, c.elo, 0.01) << c.what;
        EXPECT_NEAR(e.eloLower, c.lower, 0.01) << c.what;
        EXPECT_NEAR(e.eloUpper, c.upper, 0.01) << c.what;
        EXPECT_NEAR(e.eloHalfWidth, c.halfWidth, 0.01) << c.what;
        EXPECT_NEAR(e.los, c.los, 1e-12) << c.what;
    }
}

} // namespace
} // namespace kestrel::tournament
