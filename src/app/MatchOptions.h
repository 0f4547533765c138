// Command line of kestrel-match.
#pragma once

#include "settings/NewGameSettings.h"

#include <optional>
#include <string>
#include <vector>

namespace kestrel {

struct MatchOptions {
    NewGameSettings game;
    bool randomGiven = false;
    bool verbose = false;
    bool pictures = false;
    bool help = false;
};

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
    "  --help              show this text\n";

// Parses the arguments after the program name. nullopt with `error` set on a bad argument.
std::optional<MatchOptions> parseMatchOptions(const std::vector<std::string>& args,
                                              std::string& error);

} // namespace kestrel
