// The results of a tournament, one game per line (a JSON object), appended and flushed to
// the disk before the game counts: a crash, a kill or a power cut loses at most the game
// being written, and a line torn by it is ignored (and the game played again) on resume.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kestrel::tournament {

struct PlayedGame {
    std::string plan; // the fingerprint of the plan it belongs to
    int game = 0;     // its place in the schedule
    int pair = 0;
    int round = 0;
    std::string first, second; // engine names, by seat
    std::vector<int> ends;     // each end's score: positive for the first seat
    int firstTotal = 0;
    int secondTotal = 0;
    // "first", "second" or "draw"
    std::string winner;
    // How a game that was not played out was lost: "time", "engine ended" or "could not
    // start"; empty for a game played to its last end.
    std::string loss;
    std::string log;
    std::string started, finished; // local time, ISO 8601
};

std::string toJsonLine(const PlayedGame& result);
// nullopt for a line that is not a whole result (a torn last line).
std::optional<PlayedGame> fromJsonLine(const std::string& line);

struct LoadedResults {
    std::vector<PlayedGame> results;
    // Bytes up to the end of the last whole line; anything after it is a torn line.
    std::uintmax_t wholeBytes = 0;
};

// Reads a results file; a missing file has no results. nullopt with `error` when it cannot
// be read or holds a line that is not a result before its last line.
std::optional<LoadedResults> loadResults(const std::filesystem::path& file, std::string& error);

// Appends one result as one write and waits until it is on the disk.
bool appendResult(const std::filesystem::path& file, const PlayedGame& result, std::string& error);

// Cuts a torn last line off, so that the next result starts a line of its own.
bool dropTornTail(const std::filesystem::path& file, std::uintmax_t wholeBytes, std::string& error);

} // namespace kestrel::tournament
