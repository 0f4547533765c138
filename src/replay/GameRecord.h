// A match log read for pictures: the players, the end scores and the positions the log holds.
// Only reads the file.
#pragma once

#include "model/SheetState.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kestrel {

struct LoggedPosition {
    SheetState state{}; // the stones, and the counters of its SETSTATE when there is one
    int endLeader = 0;  // the seat that threw the end's first stone
};

struct GameRecord {
    std::string firstName, secondName;
    int lastEnd = 0;
    // The scores of the ends up to the first without one, as the replay reads them.
    std::vector<int> scores;
    // For each end with a result: the stones at rest after its last stone.
    std::vector<LoggedPosition> endPositions;

    // A state with the names' game as the score board shows it after the last scored end.
    SheetState scoredState() const;
};

// Nullopt with the reason in `error` when the file cannot be read or is not a match log (it
// has no opening position).
std::optional<GameRecord> readGameRecord(const std::filesystem::path& log, std::string& error);

// The position at cursor (end, shot); nullopt with the reason when the log has none there.
std::optional<LoggedPosition> readLoggedPosition(const std::filesystem::path& log, int end,
                                                 int shot, std::string& error);

} // namespace kestrel
