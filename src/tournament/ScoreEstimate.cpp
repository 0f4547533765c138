/*
 * Turns a mean score per game and its standard error into Elo figures. The interval's ends are the
 * scores kZ95 errors either side, each taken through eloFromScore. LOS comes from the score's
 * distance from 0.5 in error units.
 */
#include "tournament/ScoreEstimate.h"

#include "tournament/Elo.h"
#include "tournament/Normal.h"

namespace kestrel::tournament {

namespace {

double likelihoodOfSuperiority(double score, double standardError) {
    if (standardError > 0.0)
        return normalCdf((score - 0.5) / standardError);
    if (score == 0.5)
        return 0.5;
    return score > 0.5 ? 1.0 : 0.0;
}

} // namespace

ScoreEstimate makeScoreEstimate(double score, double standardError, long games) {
    ScoreEstimate estimate;
    estimate.games = games;
    estimate.score = score;
    estimate.standardError = standardError;
    estimate.elo = eloFromScore(score);
    estimate.eloLower = eloFromScore(score - kZ95 * standardError);
    estimate.eloUpper = eloFromScore(score + kZ95 * standardError);
    // The two ends are not equally far from elo, so this is their average distance from the
    // middle.
    estimate.eloHalfWidth = (estimate.eloUpper - estimate.eloLower) / 2.0;
    estimate.los = likelihoodOfSuperiority(score, standardError);
    return estimate;
}

} // namespace kestrel::tournament
