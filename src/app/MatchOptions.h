// Command line of kestrel-match.
#pragma once

#include "settings/NewGameSettings.h"
#include "tournament/Schedule.h"
#include "tournament/Sprt.h"

#include <optional>
#include <string>
#include <vector>

namespace kestrel {

// Everything the command line sets. `game` holds a single match or series, while `plan` and the
// fields after it hold a tournament. isTournament decides which half main uses, and
// parseMatchOptions copies ends and spread from `game` into `plan`.
struct MatchOptions {
    NewGameSettings game;
    // Set only by --random. Without it, main takes the spread from the settings file, and for a
    // series this flag becomes whether the given spread holds for every game.
    bool randomGiven = false;
    bool verbose = false;
    bool pictures = false;
    // When set, parseMatchOptions returned as soon as it saw --help, so the other fields may not
    // reflect the rest of the arguments.
    bool help = false;

    // A tournament: engines given with --engine (two or more).
    tournament::TournamentPlan plan;
    // Games played at once, from 1 to 64.
    int concurrency = 1;
    // Milliseconds, from 0 to 1000.
    int sendPauseMs = 10;
    std::string results = "kestrel-results.jsonl";
    bool resume = false;
    // Counted from 1, with 1 <= shard <= shards <= 10000. The defaults, part 1 of 1, mean a single
    // part.
    int shard = 1;
    int shards = 1;
    // Present only when --sprt passed its checks. parseMatchOptions also requires exactly two
    // engines when it is set.
    std::optional<tournament::SprtParameters> sprt;
    // Any --engine makes a tournament, even just one; parseMatchOptions then rejects fewer than
    // two engines.
    bool isTournament() const { return !plan.engines.empty(); }
};

// Printed on --help to standard output, and after every parse error to standard error.
inline constexpr const char* kMatchUsage =
    "usage: kestrel-match --first PATH --second PATH [options]\n"
    "\n"
    "Plays a local match between two thinking engines without a window, writing the match\n"
    "log below Log/ and the traffic log output_log.txt in the working directory.\n"
    "\n"
    "  --first PATH        engine of the first seat (red, throws first in the first end)\n"
    "  --second PATH       engine of the second seat (yellow)\n"
    "  --ends N            ends per game, 1 to 10 (default 10)\n"
    "  --first-time S      thinking time of the first seat in seconds, 0 = no limit (default)\n"
    "  --second-time S     thinking time of the second seat in seconds, 0 = no limit (default)\n"
    "  --random R          spread of the shots in metres, 0 to 10 (default: the settings file's,\n"
    "                      0.145)\n"
    "  --games N           play a series of N games\n"
    "  --swap              exchange the seats after every game of a series\n"
    "  --verbose           echo the protocol traffic\n"
    "  --pictures          after the match, a picture of each game beside its log (LOG.png),\n"
    "                      drawn by kestrel-render\n"
    "  --help              show this text\n"
    "\n"
    "Tournaments: kestrel-match --engine PATH[=NAME] --engine PATH[=NAME] ... [options]\n"
    "  --engine PATH[=NAME]  an engine of the tournament (two or more; NAME for the tables)\n"
    "  --format F          round-robin (default) or gauntlet (the first engine against all)\n"
    "  --rounds N          times every pairing is played, as a game pair with the seats\n"
    "                      exchanged (default 1)\n"
    "  --time S            thinking time of every engine in seconds, 0 = no limit (default)\n"
    "  --concurrency K     games at once, each with its own engines (default 1); the traffic\n"
    "                      log of place k is output_log-k.txt (the first: output_log.txt)\n"
    "  --send-pause MS     pause before each message to an engine (default 10)\n"
    "  --results FILE      results, one JSON line per game (default kestrel-results.jsonl)\n"
    "  --resume            continue the run of the results file\n"
    "  --shard I/N         play only the I-th of N parts of the schedule\n"
    "  --sprt elo0=E0 elo1=E1 alpha=A beta=B\n"
    "                      two engines: stop once the test accepts H0 or H1\n"
    "--ends, --random and --pictures as above.\n"
    "\n"
    "kestrel-match report FILE...  the tables of one or more results files (shards merged)\n";

// Parses the arguments after the program name. nullopt with `error` set on a bad argument.
std::optional<MatchOptions> parseMatchOptions(const std::vector<std::string>& args,
                                              std::string& error);

} // namespace kestrel
