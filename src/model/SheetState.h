// The record of one position with the progress of a game, and what follows from it.
#pragma once

#include <StonePhysics.h>

#include <cstddef>
#include <cstdint>
#include <string>

static_assert(sizeof(SheetState) == 184);
static_assert(offsetof(SheetState, shot) == 0);
static_assert(offsetof(SheetState, end) == 4);
static_assert(offsetof(SheetState, lastEnd) == 8);
static_assert(offsetof(SheetState, score) == 12);
static_assert(offsetof(SheetState, sideToMove) == 52);
static_assert(offsetof(SheetState, stones) == 56);
static_assert(sizeof(ShotVector) == 12 && offsetof(ShotVector, curl) == 8);
static_assert(sizeof(ShotTarget) == 12 && offsetof(ShotTarget, curl) == 8);

namespace kestrel {

inline constexpr int kStoneCount = STONE_PHYSICS_STONES;
inline constexpr int kMaxEnds = STONE_PHYSICS_MAX_ENDS;
// `shot` value that marks a finished end in the viewer's copy of the state.
inline constexpr int kEndFinishedShot = 16;

enum class Seat : std::uint8_t { First = 0, Second = 1 };

enum class GameResult { FirstWins, Draw, SecondWins };

struct Totals {
    int first = 0;
    int second = 0;
};

// The state of a new game: every field zero except the number of ends.
SheetState zeroState(int lastEnd);

// A stone with either coordinate 0 is not on the sheet.
bool stoneOnSheet(const SheetState& state, int index);

// Totals over the first `ends` entries of `score` (clamped to 0..10).
Totals totalsOver(const SheetState& state, int ends);
// Totals of the whole game (the first `lastEnd` entries).
Totals gameTotals(const SheetState& state);
// Totals of the ends played so far (the first `end` entries).
Totals totalsSoFar(const SheetState& state);
// Signed sum of the first `lastEnd` entries: the first player's lead.
int firstPlayerLead(const SheetState& state);

GameResult resultOf(Totals totals);

// The result of the end just completed (after the library has advanced `end`); 0 before any.
int lastEndScore(const SheetState& state);

// The seat that throws stone `index` of an end led by `endLeader`.
Seat throwerOfStone(Seat endLeader, int index);

// The status line shown under the sheet.
std::string statusLine(const SheetState& state);

} // namespace kestrel
