/*
 * Converts between Elo differences and expected scores. eloFromScore inverts the logistic curve;
 * for example, 0.75 gives 400·log10(3) ≈ 190.8, and the result is capped at ±kEloLimit.
 */
#include "tournament/Elo.h"

#include <algorithm>
#include <cmath>

namespace kestrel::tournament {

double scoreFromElo(double elo) {
    return 1.0 / (1.0 + std::pow(10.0, -elo / 400.0));
}

double eloFromScore(double score) {
    if (score <= 0.0)
        return -kEloLimit;
    if (score >= 1.0)
        return kEloLimit;
    return std::clamp(400.0 * std::log10(score / (1.0 - score)), -kEloLimit, kEloLimit);
}

} // namespace kestrel::tournament
