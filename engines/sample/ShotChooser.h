// Chooses the shot to play: every candidate is simulated on a copy of the position (under
// the referee's spread), the outcomes are evaluated, and the best few are checked against
// the opponent's best reply.
#pragma once

#include "Candidates.h"
#include "Evaluation.h"
#include "Sheet.h"

#include <StonePhysics.h>

namespace sample {

struct SearchSettings {
    float random = kDefaultRandom; // spread assumed for our own shots (m)
    bool spread = true;            // average over the spread, or trust the aim
    int replyWidth = 30;           // best candidates whose aimed outcome faces a reply; 0: none
    int deepWidth = 5;             // best of those whose every outcome faces one; 0: none
    int replySpread = 4;           // most dangerous replies judged under their spread
    int threads = 0;               // 0: one per core
    CandidateOptions candidates{};
    CandidateOptions replies{3, 3, false, 5, 2};
    EvalWeights weights{};
};

// What the side to move knows beyond the position.
struct Situation {
    bool lastEnd = false;
    int lead = 0; // its lead over the ends already played
};

struct Choice {
    Candidate candidate{};
    double value = 0.0;
    long simulations = 0;
};

// The best shot for the side to move at s.shot. With no usable candidate, a draw to the tee.
Choice chooseShot(const SheetState& s, const Situation& situation, const SearchSettings& settings);

// `shot` played on a copy of `s` exactly as aimed.
SheetState simulate(const SheetState& s, const ShotVector& shot);

} // namespace sample
