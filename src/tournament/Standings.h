// What a tournament's results say: each engine's record, score and Elo with its error from
// the game pairs it played, its mean end differential, and the cross table of every pairing.
#pragma once

#include "tournament/MeanWithError.h"
#include "tournament/Pentanomial.h"
#include "tournament/ResultsFile.h"
#include "tournament/ScoreEstimate.h"
#include "tournament/Trinomial.h"

#include <string>
#include <vector>

namespace kestrel::tournament {

struct EngineStanding {
    std::string name;
    TrinomialCounts record;        // its games
    PentanomialCounts pairs;       // its complete game pairs, from its side
    ScoreEstimate estimate;        // from the pairs
    MeanWithError endDifferential; // its total minus the opponent's, per game
};

struct Standings {
    std::vector<EngineStanding> engines; // in the order of the names given
    // points[i][j] and games[i][j]: what engine i scored against engine j.
    std::vector<std::vector<double>> points;
    std::vector<std::vector<long>> games;
    long gamesCounted = 0;
    long pairsCounted = 0;

    // The engine with the best score so far (the first on equal scores).
    int leader() const;
};

// The standings of `results` among the engines `names` (results naming other engines are
// left out).
Standings computeStandings(const std::vector<std::string>& names,
                           const std::vector<PlayedGame>& results);

// The two games' pair counts between the first two engines, from the first's side.
PentanomialCounts headToHead(const std::vector<std::string>& names,
                             const std::vector<PlayedGame>& results);

} // namespace kestrel::tournament
