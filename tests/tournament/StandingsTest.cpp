// Standings from results: records, pairs, the cross table, and figures that do not depend on
// the order the results were read in.
#include "tournament/Standings.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kestrel::tournament {
namespace {

PlayedGame game(int index, const std::string& first, const std::string& second, int firstTotal,
                int secondTotal) {
    PlayedGame g;
    g.game = index;
    g.pair = index / 2;
    g.first = first;
    g.second = second;
    g.firstTotal = firstTotal;
    g.secondTotal = secondTotal;
    g.winner = firstTotal > secondTotal ? "first" : firstTotal < secondTotal ? "second" : "draw";
    return g;
}

// a against b: a wins both games of pair 0, the games of pair 1 are won by b then drawn;
// a against c: one game of pair 2 only (its other game is not in yet).
std::vector<PlayedGame> sample() {
    return {game(0, "a", "b", 3, 1), game(1, "b", "a", 0, 2), game(2, "a", "b", 1, 4),
            game(3, "b", "a", 2, 2), game(4, "a", "c", 5, 0)};
}

TEST(TournamentStandings, RecordsPairsAndTheCrossTable) {
    const Standings s = computeStandings({"a", "b", "c"}, sample());
    EXPECT_EQ(s.gamesCounted, 5);
    EXPECT_EQ(s.pairsCounted, 2); // pair 2 lacks its second game
    const EngineStanding& a = s.engines[0];
    EXPECT_EQ(a.record.wins, 3);
    EXPECT_EQ(a.record.draws, 1);
    EXPECT_EQ(a.record.losses, 1);
    // From a's side: pair 0 gave 2 points (4 half points), pair 1 gave 0 + 0.5 (1 half point).
    EXPECT_EQ(a.pairs.pairs, (std::array<long, 5>{0, 1, 0, 0, 1}));
    EXPECT_EQ(s.engines[1].pairs.pairs, (std::array<long, 5>{1, 0, 0, 1, 0}));
    EXPECT_DOUBLE_EQ(s.points[0][1], 2.5);
    EXPECT_EQ(s.games[0][1], 4);
    EXPECT_DOUBLE_EQ(s.points[1][0], 1.5);
    EXPECT_DOUBLE_EQ(s.points[0][2], 1.0);
    // a's differentials: +2, +2, -3, 0, +5.
    EXPECT_DOUBLE_EQ(a.endDifferential.mean(), 6.0 / 5.0);
    EXPECT_EQ(s.leader(), 0);
    // An engine not named is left out.
    EXPECT_EQ(computeStandings({"a", "b"}, sample()).gamesCounted, 4);
}

TEST(TournamentStandings, TheSameGamesInAnyOrderGiveTheSameFigures) {
    // a's differentials +7, -8, +4, +5, -8: a running mean over them in this order ends at 0,
    // over the reverse at -2.2e-16, which can print differently.
    std::vector<PlayedGame> games = {game(0, "a", "b", 7, 0), game(1, "b", "a", 8, 0),
                                     game(2, "a", "b", 4, 0), game(3, "b", "a", 0, 5),
                                     game(4, "a", "b", 0, 8)};
    const Standings forward = computeStandings({"a", "b", "c"}, games);
    std::reverse(games.begin(), games.end());
    const Standings backward = computeStandings({"a", "b", "c"}, games);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(forward.engines[i].endDifferential.mean(),
                  backward.engines[i].endDifferential.mean());
        EXPECT_EQ(forward.engines[i].estimate.elo, backward.engines[i].estimate.elo);
        EXPECT_EQ(forward.engines[i].pairs.pairs, backward.engines[i].pairs.pairs);
    }
}

} // namespace
} // namespace kestrel::tournament
