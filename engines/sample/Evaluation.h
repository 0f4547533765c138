// How good a position is for one side, in points of game lead.
#pragma once

#include <StonePhysics.h>

namespace sample {

// One side's view of the position: which stones are its own, and the game around the end.
struct Outlook {
    int side = 0; // parity of the side's stones; 0 led the end, 1 holds the hammer
    bool lastEnd = false;
    int lead = 0; // the side's lead over the ends already played
};

struct EvalWeights {
    double hammer = 0.4;      // holding the last stone of the next end
    double winWorth = 4.0;    // winning the game, in the last end
    double houseStone = 0.15; // a stone in the house, growing towards the tee
    double guarded = 0.15;    // a counting stone with a stone in front of it
    double centreGuard = 0.2; // an early centre guard of the side without hammer
    double cornerGuard = 0.1; // an early corner guard of the side with hammer
};

// The end's score if it stopped now: positive when `side` scores, negative when the other does.
int shotCount(const SheetState& s, int side);

// Worth of `s` after `thrown` stones of the end to the side of `o`. A finished end
// (thrown 16) is worth its points, corrected by who throws last in the next end, or in the
// last end whether the game is won; before that a heuristic. Zero-sum: the other side's
// outlook gives the negated value.
double evaluate(const SheetState& s, int thrown, const Outlook& o, const EvalWeights& w);

} // namespace sample
