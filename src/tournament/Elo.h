// Elo differences and the expected score they stand for, on the logistic curve
// score = 1 / (1 + 10^(-elo / 400)).
#pragma once

namespace kestrel::tournament {

// Past this a sample can no longer tell differences apart (a score of 1 - 1e-5), so a perfect
// score or an interval running off the scale reads as this many Elo instead of infinity.
inline constexpr double kEloLimit = 2000.0;

// Expected score per game of the side `elo` points stronger, in (0, 1).
double scoreFromElo(double elo);

// Elo difference for an expected score per game. A score at or below 0 gives -kEloLimit, at or
// above 1 +kEloLimit, and any other result is clamped into that range too; NaN stays NaN.
double eloFromScore(double score);

} // namespace kestrel::tournament
