// The rules applied around the physics of a shot: which stones may lie on the sheet,
// which leave play when everything rests, the free guard zone, scoring an end and passing
// the turn.
#pragma once

#include "ShotSimulator.h"
#include "Vec2.h"

#include <StonePhysics.h>

namespace kestrel::physics {

// Whether a resting stone at `p` is in play: clear of both side lines, not wholly behind
// the back line and not behind the release point.
bool inPlayArea(Vec2 p);
// Touching the house (within house radius plus stone radius of the tee).
bool inHouse(Vec2 p);
// Between the tee line and the far hog line (touching the hog line counts) and clear of
// the house.
bool inFreeGuardZone(Vec2 p);

// The stones of `state` that can be simulated, in their order: a stone with a zero or
// non-finite coordinate is not on the sheet, one outside the play area is dropped, and of
// two stones overlapping by more than kOverlapToleranceM the later one is dropped; so is a
// stone lying where the stone `thrown` is released. Slot `thrown` is always empty.
StoneSet stonesOnSheet(const SheetState& state, int thrown);

// Turns `stones`, where everything came to rest after stone `thrown` was delivered onto
// `before`, into what remains: stones outside the play area leave; the thrown stone leaves
// if it touched no other stone and has not wholly crossed the far hog line; during the
// first kFreeGuardZoneShots shots, removing an opponent's guard-zone stone restores
// `before` and removes the thrown stone.
void applyRestRules(const StoneSet& before, StoneSet& stones, int thrown,
                    bool thrownTouchedAnother);

// The seat (0 or 1) that throws stone 0 of the current end, read from shot and sideToMove.
int endLeader(const SheetState& state);
// Points of the end for the seat `leader` (stones 0, 2, ...) against the other: positive
// for seat 0, negative for seat 1, 0 for a blank or tied end.
int scoreEnd(const StoneSet& stones, int leader);

// Stores `stones` and passes the turn after a completed shot: the next shot of the end, or,
// after stone 15, the end's score, the next end and its leader (the scorer; unchanged after
// a blank end). A score is only recorded for an end counter in 0..9.
void completeShot(SheetState& state, const StoneSet& stones);
// Stores `stones` as floats, (0, 0) for stones off the sheet; normalises sideToMove to 0/1
// and the reserved bytes to zero.
void storeStones(SheetState& state, const StoneSet& stones);

} // namespace kestrel::physics
