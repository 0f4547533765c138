// The log of one game (and the summary of a series): an INI-form file below "Log" that the
// replay reads back. Every entry is written at once, so a crash keeps what was played.
#pragma once

#include "model/SheetState.h"

#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>

namespace kestrel {

class MatchLog {
public:
    static constexpr std::size_t kMaxPathLength = 1023;

    // A log that writes nothing (the game runs without one).
    MatchLog() = default;

    // Creates "Log/<first> - <second> [YYYY-MM-DD hhmmss].ksl" ("!" before <first> for a
    // series summary) below `baseDirectory`, empty, creating "Log" when needed; when that
    // name is taken, " (2)", " (3)", ... goes before ".ksl". A name that
    // cannot become a file (a "/" in a player's name, an over-long path) gives a log that
    // writes nothing.
    static MatchLog create(std::string_view firstName, std::string_view secondName,
                           const std::tm& localTime, bool summary = false,
                           const std::filesystem::path& baseDirectory = {});

    // The file name, relative to the base directory, e.g. "Log/a - b [2026-07-03 140509].ksl".
    static std::string fileName(std::string_view firstName, std::string_view secondName,
                                const std::tm& localTime, bool summary);
    // "%2.2d%2.2d" of an end and a shot.
    static std::string section(int end, int shot);

    bool isOpen() const { return !path_.empty(); }
    const std::filesystem::path& path() const { return path_; }
    // Why create() could not make the file although the names were fine (the "Log" folder
    // cannot be made, a read-only working directory, ...): the path and the system's reason.
    // Empty for an open log and for names that cannot become a file.
    const std::string& failure() const { return failure_; }

    void write(std::string_view section, std::string_view key, std::string_view value) const;

    void writeGameInfo(std::string_view first, int firstRemainingMs, std::string_view second,
                       int secondRemainingMs, std::string_view random) const;
    // "POSITION" and "SETSTATE" of `state` in the section of its end and shot.
    void writePositionAndState(const SheetState& state) const;
    void writeBestShot(int end, int shot, const ShotVector& delivery) const;
    void writeRunShot(int end, int shot, const ShotVector& runShot) const;
    // The stones at rest and the score of a completed end, in its section 16.
    void writeEndResult(int end, const SheetState& stonesAtRest, int endScore) const;
    void writeTotalScore(int lastEnd, Totals totals) const;
    // "GameOverInfo": ENDSTATE, WIN and LOSE in the order the result gives, TOTALSOCORE.
    void writeGameOver(std::string_view endState, std::string_view firstName,
                       std::string_view secondName, Totals totals) const;
    void writeTimeOver(std::string_view winnerName, std::string_view loserName,
                       Totals totals) const;

private:
    explicit MatchLog(std::filesystem::path path) : path_(std::move(path)) {}
    static MatchLog failed(std::string why);
    std::filesystem::path path_;
    std::string failure_;
};

// The current local time, for log names.
std::tm localTimeNow();

} // namespace kestrel
