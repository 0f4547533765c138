/*
 * Lists a tournament's games: the pairings, one game pair per pairing per round with the seats
 * exchanged, numbered without a break across rounds. shardOf splits the list by pair number.
 * planFingerprint hashes the plan's settings and engines into 16 hex digits.
 */
#include "tournament/Schedule.h"

#include <cstdint>
#include <cstdio>

namespace kestrel::tournament {

std::vector<ScheduledGame> buildSchedule(const TournamentPlan& plan) {
    std::vector<std::pair<int, int>> pairings;
    const int engines = static_cast<int>(plan.engines.size());
    // For 3 engines a round robin gives (0,1), (0,2) and (1,2); a gauntlet gives only (0,1) and
    // (0,2).
    for (int a = 0; a < engines; ++a)
        for (int b = a + 1; b < engines; ++b)
            if (plan.format == Format::RoundRobin || a == 0)
                pairings.emplace_back(a, b);
    std::vector<ScheduledGame> games;
    int pair = 0;
    for (int round = 0; round < plan.rounds; ++round)
        for (const auto& [a, b] : pairings) {
            // The pair number runs on across rounds: with 3 pairings and 2 rounds, round 1 starts
            // at pair 3, which holds games 6 and 7.
            games.push_back({2 * pair, pair, round, a, b});
            games.push_back({2 * pair + 1, pair, round, b, a});
            ++pair;
        }
    return games;
}

std::vector<ScheduledGame> shardOf(const std::vector<ScheduledGame>& games, int shard, int shards) {
    std::vector<ScheduledGame> part;
    for (const ScheduledGame& game : games)
        if (game.pair % shards == shard - 1)
            part.push_back(game);
    return part;
}

const char* formatName(Format format) {
    return format == Format::Gauntlet ? "gauntlet" : "round-robin";
}

std::string planFingerprint(const TournamentPlan& plan) {
    std::string text = formatName(plan.format);
    char numbers[96];
    // random enters at six decimals, so smaller differences give the same fingerprint. The
    // engines' order, names and paths all count.
    std::snprintf(numbers, sizeof numbers, "|%d|%d|%d|%.6f", plan.rounds, plan.ends,
                  plan.thinkingSeconds, static_cast<double>(plan.random));
    text += numbers;
    for (const EngineEntry& engine : plan.engines)
        text += "|" + engine.name + "=" + engine.path;
    // FNV-1a, 64 bits: short enough to read in every line, and any change of the plan shows.
    std::uint64_t hash = 0xcbf29ce484222325ull;
    // Each byte is taken as unsigned, so bytes above 127 are hashed as 128..255.
    for (const unsigned char c : text) {
        hash ^= c;
        hash *= 0x100000001b3ull;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return hex;
}

} // namespace kestrel::tournament
