// What the engine knows of the game: the position and progress from POSITION and SETSTATE,
// and each finished end's result from SCORE.
#pragma once

#include "Protocol.h"

#include <StonePhysics.h>

namespace sample {

class GameTracker {
public:
    GameTracker() { newGame(); }

    // A new game: empty sheet, no scores, ten ends until SETSTATE says otherwise.
    void newGame();
    // 32 reals, x0 y0 … x15 y15; missing ones read as 0 (not on the sheet).
    void setPosition(const Message& m);
    // shot end lastEnd sideToMove, each kept within its range.
    void setState(const Message& m);
    // The result of the end in progress (positive: first seat's points).
    void endScored(int points);

    const SheetState& state() const { return state_; }
    int seatToMove() const { return state_.sideToMove; }
    // Points of `seat` minus points of the other seat over the ends scored so far.
    int leadOf(int seat) const;
    bool inLastEnd() const { return state_.end >= state_.lastEnd - 1; }
    // Stones `seat` still has to throw in the game, this one included.
    int stonesLeftFor(int seat) const;

private:
    SheetState state_{};
};

} // namespace sample
