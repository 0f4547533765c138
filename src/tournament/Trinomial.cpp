/*
 * Tallies single-game results as win, draw and loss counts, then turns them into a mean score with
 * its standard error. addGame fills the counts one game at a time, and estimateScore reads them.
 */
#include "tournament/Trinomial.h"

#include <cmath>
#include <limits>

namespace kestrel::tournament {

void addGame(TrinomialCounts& counts, GameResult result) {
    switch (result) {
    case GameResult::Win:
        ++counts.wins;
        break;
    case GameResult::Draw:
        ++counts.draws;
        break;
    case GameResult::Loss:
        ++counts.losses;
        break;
    }
}

ScoreEstimate estimateScore(const TrinomialCounts& counts) {
    const long n = counts.gameCount();
    if (n == 0)
        return makeScoreEstimate(0.5, std::numeric_limits<double>::infinity(), 0);
    const double games = static_cast<double>(n);
    const double wins = static_cast<double>(counts.wins) / games;
    const double draws = static_cast<double>(counts.draws) / games;
    const double losses = static_cast<double>(counts.losses) / games;
    // A win scores 1, a draw 0.5 and a loss 0. For example, 6 wins, 2 draws and 2 losses in 10
    // games give a mean of 0.6 + 0.1 = 0.7.
    const double mean = wins + draws / 2.0;
    const double variance = wins * (1.0 - mean) * (1.0 - mean) +
                            draws * (0.5 - mean) * (0.5 - mean) + losses * mean * mean;
    return makeScoreEstimate(mean, std::sqrt(variance / games), n);
}

} // namespace kestrel::tournament
