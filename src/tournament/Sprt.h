// Sequential probability ratio test on game pairs: keep playing until the pairs so far favour
// H0 (A is elo0 stronger than B) or H1 (elo1 stronger) strongly enough for the chosen error
// rates. Elo is logistic, as in Elo.h.
#pragma once

#include "tournament/Pentanomial.h"

namespace kestrel::tournament {

struct SprtParameters {
    double elo0 = 0.0;
    double elo1 = 5.0;
    double alpha = 0.05; // chance of accepting H1 when H0 holds
    double beta = 0.05;  // chance of accepting H0 when H1 holds
};

// Log-likelihood-ratio bounds: ln(beta / (1 - alpha)) and ln((1 - beta) / alpha). Both rates
// must lie in (0, 1) with alpha + beta < 1, so that lower < 0 < upper.
struct SprtBounds {
    double lower = 0.0;
    double upper = 0.0;
};
SprtBounds sprtBounds(double alpha, double beta);

enum class SprtDecision { Continue, AcceptH0, AcceptH1 };

struct SprtResult {
    double llr = 0.0;
    SprtBounds bounds;
    SprtDecision decision = SprtDecision::Continue;
};

// The log-likelihood ratio of H1 against H0 by the normal approximation of the pair scores
// (generalized SPRT), and the decision once it reaches a bound. With no pairs the LLR is 0 and
// the test continues. Pairs that all scored the same have no spread of their own to weigh the
// evidence by; one more pair spread evenly over the five outcomes lends them one, so that an
// engine that wins every pair is still found stronger.
SprtResult evaluateSprt(const PentanomialCounts& counts, const SprtParameters& parameters);

} // namespace kestrel::tournament
