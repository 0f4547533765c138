/*
 * Keeps a series score by player rather than by seat: countGame maps each game's seat totals and
 * winner onto A and B through the exchanged flag, and writeSeriesSummary turns the finished
 * counters into a summary log of name, limit and result entries.
 */
#include "match/SeriesScore.h"

namespace kestrel {

void countGame(SeriesCounters& counters, Totals totals, bool exchanged,
               std::optional<int> loserSeat) {
    // With `exchanged`, B sat first, so the first seat's total belongs to B; points are counted
    // even in a game lost by forfeit.
    counters.pointsA += exchanged ? totals.second : totals.first;
    counters.pointsB += exchanged ? totals.first : totals.second;
    // The seat that won, or -1 for a draw.
    int winnerSeat = -1;
    if (loserSeat)
        winnerSeat = 1 - *loserSeat;
    else if (totals.first != totals.second)
        winnerSeat = totals.first > totals.second ? 0 : 1;
    // Seat 0 is A unless exchanged: for example, exchanged with seat 1 winning gives (false !=
    // true), a win for A.
    if (winnerSeat < 0)
        ++counters.draws;
    else if ((winnerSeat == 0) != exchanged)
        ++counters.winsA;
    else
        ++counters.winsB;
}

MatchLog writeSeriesSummary(const SeriesPlayers& players, const SeriesCounters& counters,
                            const std::string& randomText) {
    MatchLog summary = MatchLog::create(players.nameA, players.nameB, localTimeNow(), true);
    summary.write("GameInfo", "First", players.nameA);
    summary.write("GameInfo", "Second", players.nameB);
    summary.write("GameInfo", "FirstRemTime", std::to_string(players.limitA));
    summary.write("GameInfo", "SecondRemTime", std::to_string(players.limitB));
    summary.write("GameInfo", "Random", randomText);
    summary.write("GameInfo", "Games", std::to_string(counters.gamesPlayed()));
    summary.write("Wins", "First", std::to_string(counters.winsA));
    summary.write("Wins", "Second", std::to_string(counters.winsB));
    summary.write("Wins", "Draws", std::to_string(counters.draws));
    summary.write("Score", "First", std::to_string(counters.pointsA));
    summary.write("Score", "Second", std::to_string(counters.pointsB));
    return summary;
}

} // namespace kestrel
