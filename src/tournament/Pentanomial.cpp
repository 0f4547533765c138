/*
 * Tallies game pairs by their summed half points (0..4), derives the per-game score's mean and
 * spread over pairs, and turns them into a score estimate with a standard error taken over pairs.
 */
#include "tournament/Pentanomial.h"

#include <cmath>
#include <limits>
#include <numeric>

namespace kestrel::tournament {

long PentanomialCounts::pairCount() const {
    return std::accumulate(pairs.begin(), pairs.end(), 0L);
}

void addPair(PentanomialCounts& counts, GameResult first, GameResult second) {
    // A Win (2) and a Draw (1) add up to 3, so the pair is counted in bucket 3.
    ++counts.pairs[static_cast<std::size_t>(static_cast<int>(first) + static_cast<int>(second))];
}

PairMoments pairMoments(const PentanomialCounts& counts) {
    const long n = counts.pairCount();
    if (n == 0)
        return {};
    // k half points in a pair are k / 4 of a point per game.
    double sum = 0.0;
    for (std::size_t k = 0; k < counts.pairs.size(); ++k)
        sum += static_cast<double>(counts.pairs[k]) * (static_cast<double>(k) / 4.0);
    const double mean = sum / static_cast<double>(n);
    double squares = 0.0;
    for (std::size_t k = 0; k < counts.pairs.size(); ++k) {
        const double deviation = static_cast<double>(k) / 4.0 - mean;
        squares += static_cast<double>(counts.pairs[k]) * deviation * deviation;
    }
    // This is divided by n, not n - 1.
    return {mean, squares / static_cast<double>(n)};
}

ScoreEstimate estimateScore(const PentanomialCounts& counts) {
    const long n = counts.pairCount();
    // With no pairs the estimate is an even score with an infinite error.
    if (n == 0)
        return makeScoreEstimate(0.5, std::numeric_limits<double>::infinity(), 0);
    const PairMoments moments = pairMoments(counts);
    // The pairs' standard error is passed with 2n, the count of games played.
    return makeScoreEstimate(moments.mean, std::sqrt(moments.variance / static_cast<double>(n)),
                             2 * n);
}

} // namespace kestrel::tournament
