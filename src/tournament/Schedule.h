// Which games a tournament plays: every pairing of its engines (round robin) or of the first
// engine with each other (gauntlet), each as a game pair with the seats exchanged so that the
// first seat's advantage cancels, repeated for a number of rounds.
#pragma once

#include <string>
#include <vector>

namespace kestrel::tournament {

struct EngineEntry {
    std::string path;
    std::string name; // as the tables show it
};

enum class Format { RoundRobin, Gauntlet };

struct TournamentPlan {
    std::vector<EngineEntry> engines;
    Format format = Format::RoundRobin;
    int rounds = 1;
    int ends = 10;
    int thinkingSeconds = 0; // each engine's limit per game; 0 for none
    float random = 0.145f;
};

struct ScheduledGame {
    int index = 0; // in the whole schedule, from 0
    int pair = 0;  // the game pair it belongs to; its two games are index 2·pair and 2·pair+1
    int round = 0;
    int first = 0; // engines, by their place in the plan
    int second = 0;
};

std::vector<ScheduledGame> buildSchedule(const TournamentPlan& plan);

// The part `shard` (1..shards) of the schedule: whole game pairs, every shards-th one, so
// that the parts are disjoint, together the whole, and alike in length.
std::vector<ScheduledGame> shardOf(const std::vector<ScheduledGame>& games, int shard, int shards);

// Names the plan: results of another plan are never mixed with this one's.
std::string planFingerprint(const TournamentPlan& plan);

const char* formatName(Format format);

} // namespace kestrel::tournament
