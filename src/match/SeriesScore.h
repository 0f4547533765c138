// The score of a series, counted per player: A sits first in the series' first game, B
// second. Also the summary file written after its last game.
#pragma once

#include "match/MatchLog.h"
#include "model/SheetState.h"

#include <optional>
#include <string>

namespace kestrel {

struct SeriesCounters {
    int winsA = 0;
    int winsB = 0;
    int draws = 0;
    int pointsA = 0;
    int pointsB = 0;

    int gamesPlayed() const { return winsA + winsB + draws; }
};

// Counts one game: `totals` of its seats, whether B sat first (`exchanged`), and the seat that
// lost without playing it out (time or an ended engine), which loses outright.
void countGame(SeriesCounters& counters, Totals totals, bool exchanged,
               std::optional<int> loserSeat);

struct SeriesPlayers {
    std::string nameA, nameB;
    int limitA = -1, limitB = -1; // thinking-time limits in ms, -1 for none
};

// Writes the summary "Log/!A - B [...].ksl"; `randomText` is the spread as the settings hold it.
MatchLog writeSeriesSummary(const SeriesPlayers& players, const SeriesCounters& counters,
                            const std::string& randomText);

} // namespace kestrel
