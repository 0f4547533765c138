// Sheet geometry as the engine sees it: the documented physics model's constants and the
// few questions about stones that every part of the engine asks.
#pragma once

#include <StonePhysics.h>

#include <cmath>

namespace sample {

inline constexpr int kStones = STONE_PHYSICS_STONES;
inline constexpr int kMaxEnds = STONE_PHYSICS_MAX_ENDS;

inline constexpr float kTeeX = 2.375f;
inline constexpr float kTeeY = 4.88f;
inline constexpr float kStoneRadius = 0.145f;
inline constexpr float kHouseRadius = 1.829f;
inline constexpr float kHogY = 11.28f;
inline constexpr float kBackY = 3.05f;
inline constexpr float kSheetWidth = 4.75f;
// Release point of every delivery: the centre of the near hog line.
inline constexpr float kReleaseY = 33.227f;
// Deceleration of a sliding stone (m/s^2).
inline constexpr float kFriction = 0.080f;
// The referee's default spread of a shot's rest point (m).
inline constexpr float kDefaultRandom = 0.145f;

// A stone with either coordinate 0 is not on the sheet.
inline bool onSheet(const SheetState& s, int i) {
    return s.stones[i][0] != 0.0f && s.stones[i][1] != 0.0f;
}

inline float teeDistance(const SheetState& s, int i) {
    return std::hypot(s.stones[i][0] - kTeeX, s.stones[i][1] - kTeeY);
}

// Touching the house counts, as in scoring.
inline bool inHouse(const SheetState& s, int i) {
    return onSheet(s, i) && teeDistance(s, i) < kHouseRadius + kStoneRadius;
}

// In front of the house, short of the hog line: where guards stand.
inline bool inGuardZone(const SheetState& s, int i) {
    return onSheet(s, i) && !inHouse(s, i) && s.stones[i][1] > kTeeY && s.stones[i][1] < kHogY;
}

// Stone i belongs to the side that throws the stones of parity `side` (0 leads the end).
inline bool ownedBy(int i, int side) {
    return i % 2 == side;
}

} // namespace sample
