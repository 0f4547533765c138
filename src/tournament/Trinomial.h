// Win, draw and loss counts of single games, for tables where games were not played in pairs
// with the seats exchanged (an engine's record against the whole field).
#pragma once

#include "tournament/GameResult.h"
#include "tournament/ScoreEstimate.h"

namespace kestrel::tournament {

struct TrinomialCounts {
    long wins = 0;
    long draws = 0;
    long losses = 0;

    long gameCount() const { return wins + draws + losses; }
};

void addGame(TrinomialCounts& counts, GameResult result);

// The estimate with its error from the spread of single game scores (the sample's own
// distribution, not n - 1). Games that were in fact played in pairs are better counted as
// pairs: here the seat advantage counts as noise and widens the error.
ScoreEstimate estimateScore(const TrinomialCounts& counts);

} // namespace kestrel::tournament
