// Counts of game pairs: A and B play twice with the seats exchanged, so the first seat's
// advantage cancels within the pair. A pair gives A 0, 0.5, 1, 1.5 or 2 points.
#pragma once

#include "tournament/GameResult.h"
#include "tournament/ScoreEstimate.h"

#include <array>

namespace kestrel::tournament {

struct PentanomialCounts {
    std::array<long, 5> pairs{}; // [k]: pairs in which A scored k half points

    long pairCount() const;
};

// Counts one pair from A's results in its two games, in either order.
void addPair(PentanomialCounts& counts, GameResult first, GameResult second);

// Mean and variance of a pair's points halved, i.e. on the scale of one game, over the pairs
// counted (the sample's own distribution, not n - 1). With no pairs: mean 0.5, variance 0.
struct PairMoments {
    double mean = 0.5;
    double variance = 0.0;
};
PairMoments pairMoments(const PentanomialCounts& counts);

// The estimate with its error from the spread of pair scores: a pair is one sample, so the
// seat advantage that cancels within it stays out of the error as well. `games` is twice the
// pairs.
ScoreEstimate estimateScore(const PentanomialCounts& counts);

} // namespace kestrel::tournament
