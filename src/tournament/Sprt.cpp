#include "tournament/Sprt.h"

#include "tournament/Elo.h"

#include <cmath>

namespace kestrel::tournament {

SprtBounds sprtBounds(double alpha, double beta) {
    return {std::log(beta / (1.0 - alpha)), std::log((1.0 - beta) / alpha)};
}

namespace {

// Moments of the counts with one more pair spread evenly over the five outcomes: a sample in
// which every pair ended alike (a sweep) has no spread of its own to weigh the evidence by,
// yet says plainly which side is stronger.
PairMoments momentsWithPrior(const PentanomialCounts& counts) {
    constexpr double kPriorPerOutcome = 0.2;
    double pairs = 0.0, sum = 0.0, squares = 0.0;
    for (std::size_t k = 0; k < counts.pairs.size(); ++k) {
        const double weight = static_cast<double>(counts.pairs[k]) + kPriorPerOutcome;
        const double score = static_cast<double>(k) / 4.0;
        pairs += weight;
        sum += weight * score;
        squares += weight * score * score;
    }
    const double mean = sum / pairs;
    return {mean, squares / pairs - mean * mean};
}

} // namespace

SprtResult evaluateSprt(const PentanomialCounts& counts, const SprtParameters& parameters) {
    SprtResult result;
    result.bounds = sprtBounds(parameters.alpha, parameters.beta);
    const long n = counts.pairCount();
    if (n == 0)
        return result;
    PairMoments moments = pairMoments(counts);
    if (moments.variance <= 0.0)
        moments = momentsWithPrior(counts);
    // Each pair's score per game is taken as normal with the sample's variance and a mean of
    // s0 or s1; the log of the ratio of those two likelihoods over n pairs is
    // n * ((mean - s0)^2 - (mean - s1)^2) / (2 * variance), factored below.
    const double s0 = scoreFromElo(parameters.elo0);
    const double s1 = scoreFromElo(parameters.elo1);
    result.llr = static_cast<double>(n) * (s1 - s0) * (2.0 * moments.mean - s0 - s1) /
                 (2.0 * moments.variance);
    if (result.llr >= result.bounds.upper)
        result.decision = SprtDecision::AcceptH1;
    else if (result.llr <= result.bounds.lower)
        result.decision = SprtDecision::AcceptH0;
    return result;
}

} // namespace kestrel::tournament
