// What a sample of games says about A against B: the score, its error and what they mean in
// Elo. Shared by the paired (pentanomial) and unpaired (trinomial) counts.
#pragma once

namespace kestrel::tournament {

struct ScoreEstimate {
    long games = 0;
    double score = 0.5;         // A's mean points per game
    double standardError = 0.0; // of `score`
    double elo = 0.0;
    // 95 % interval: the score's interval taken through the logistic curve, so it is not
    // centred on `elo`. `eloHalfWidth` is half its width, for a one-number "±".
    double eloLower = 0.0;
    double eloUpper = 0.0;
    double eloHalfWidth = 0.0;
    double los = 0.5; // likelihood of superiority: the chance that A is the stronger
};

// Fills the Elo figures from a mean score per game and its standard error. With no games,
// pass an infinite error: the interval is then the whole scale (±kEloLimit) and LOS 0.5. With
// a zero error (every game or pair ended alike) the interval shrinks to the point and LOS is
// 1, 0 or 0.5 by the side of 0.5 the score is on.
ScoreEstimate makeScoreEstimate(double score, double standardError, long games);

} // namespace kestrel::tournament
