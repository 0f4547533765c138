// The schedule of a tournament, its shards and the fingerprint of its plan.
#include "tournament/Schedule.h"

#include <gtest/gtest.h>

#include <set>

namespace kestrel::tournament {
namespace {

// Engine i gets path /e/i and name ei, so two plans built with the same arguments are equal, as
// the fingerprint test needs.
TournamentPlan planOf(int engines, Format format, int rounds) {
    TournamentPlan plan;
    for (int i = 0; i < engines; ++i)
        plan.engines.push_back({"/e/" + std::to_string(i), "e" + std::to_string(i)});
    plan.format = format;
    plan.rounds = rounds;
    return plan;
}

TEST(TournamentSchedule, EveryPairingAsGamePairsWithTheSeatsExchanged) {
    struct Case {
        int engines;
        Format format;
        int rounds;
        std::size_t games;
    };
    // Each pairing is played rounds times as a pair of two games: four engines give six
    // round-robin pairings, so one round is 12 games, while a gauntlet has three pairings and 6
    // games.
    const Case cases[] = {
        {2, Format::RoundRobin, 3, 6},  // one pairing, three pairs
        {3, Format::RoundRobin, 2, 12}, // three pairings
        {4, Format::RoundRobin, 1, 12}, // six pairings
        {4, Format::Gauntlet, 1, 6},    // the first engine against three
    };
    for (const Case& c : cases) {
        const auto games = buildSchedule(planOf(c.engines, c.format, c.rounds));
        ASSERT_EQ(games.size(), c.games) << c.engines;
        // Games are checked two at a time: the second of each pair shares its pair number and
        // exchanges the seats, and each index equals its position.
        for (std::size_t i = 0; i < games.size(); i += 2) {
            const ScheduledGame& a = games[i];
            const ScheduledGame& b = games[i + 1];
            EXPECT_EQ(a.index, static_cast<int>(i));
            EXPECT_EQ(a.pair, b.pair);
            EXPECT_EQ(a.first, b.second);
            EXPECT_EQ(a.second, b.first);
            EXPECT_NE(a.first, a.second);
            if (c.format == Format::Gauntlet) {
                EXPECT_TRUE(a.first == 0 || a.second == 0);
            }
        }
    }
}

TEST(TournamentSchedule, ShardsAreDisjointWholePairsAndTogetherTheSchedule) {
    const auto games = buildSchedule(planOf(4, Format::RoundRobin, 3)); // 36 games
    // The 36 games form 18 pairs: one shard, three that divide them evenly, five that do not, and
    // forty, more shards than pairs.
    for (int shards : {1, 3, 5, 40}) {
        std::multiset<int> seen;
        for (int shard = 1; shard <= shards; ++shard) {
            const auto part = shardOf(games, shard, shards);
            for (std::size_t i = 0; i < part.size(); ++i) {
                seen.insert(part[i].index);
                // Both games of a pair in the same part.
                if (i % 2 == 1) {
                    // An odd position must share the pair of the game before it, so no pair is
                    // split between shards.
                    EXPECT_EQ(part[i].pair, part[i - 1].pair);
                }
            }
        }
        // The same size plus each index seen once means no game is lost or repeated across the
        // shards.
        EXPECT_EQ(seen.size(), games.size()) << shards;
        for (const ScheduledGame& game : games)
            EXPECT_EQ(seen.count(game.index), 1u) << shards;
    }
}

TEST(TournamentSchedule, AnyChangeOfThePlanChangesItsFingerprint) {
    const TournamentPlan base = planOf(3, Format::RoundRobin, 2);
    EXPECT_EQ(planFingerprint(base), planFingerprint(planOf(3, Format::RoundRobin, 2)));
    // Each copy changes one field, so every listed field must reach the fingerprint.
    std::vector<TournamentPlan> changed(7, base);
    changed[0].rounds = 3;
    changed[1].format = Format::Gauntlet;
    changed[2].ends = 9;
    changed[3].thinkingSeconds = 60;
    changed[4].random = 0.2f;
    changed[5].engines[1].path = "/elsewhere";
    changed[6].engines[2].name = "renamed";
    for (const TournamentPlan& plan : changed)
        EXPECT_NE(planFingerprint(plan), planFingerprint(base));
}

} // namespace
} // namespace kestrel::tournament
