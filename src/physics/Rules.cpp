#include "Rules.h"

#include "PhysicsConstants.h"

#include <cmath>
#include <limits>

namespace kestrel::physics {
namespace {

// Stones written as floats after touching can overlap by a rounding error; only a real
// overlap marks a broken position.
constexpr double kOverlapToleranceM = 0.001;

bool overlapping(Vec2 a, Vec2 b) {
    return length(a - b) < kContactDistanceM - kOverlapToleranceM;
}

int seatOfStone(int stone, int leader) {
    return stone % 2 == 0 ? leader : 1 - leader;
}

} // namespace

bool inPlayArea(Vec2 p) {
    return p.x - kStoneRadiusM > 0.0 && p.x + kStoneRadiusM < kSheetWidthM &&
           p.y + kStoneRadiusM >= kBackLineYM && p.y <= kReleaseYM;
}

bool inHouse(Vec2 p) {
    return length(p - kTee) <= kHouseRadiusM + kStoneRadiusM;
}

bool inFreeGuardZone(Vec2 p) {
    return p.y > kTeeYM && p.y - kStoneRadiusM < kHogLineYM && !inHouse(p);
}

StoneSet stonesOnSheet(const SheetState& state, int thrown) {
    StoneSet stones;
    for (int i = 0; i < kStonesPerEnd; ++i) {
        if (i == thrown)
            continue;
        const Vec2 p{state.stones[i][0], state.stones[i][1]};
        if (p.x == 0.0 || p.y == 0.0 || !isFinite(p) || !inPlayArea(p) ||
            overlapping(p, kReleasePoint))
            continue;
        bool clear = true;
        for (int j = 0; j < i && clear; ++j)
            clear = !(stones[j] && overlapping(p, *stones[j]));
        if (clear)
            stones[i] = p;
    }
    return stones;
}

StoneSet applyRestRules(const StoneSet& before, StoneSet after, int thrown,
                        bool thrownTouchedAnother) {
    for (auto& stone : after) {
        if (stone && !inPlayArea(*stone))
            stone.reset();
    }
    auto& thrownStone = after[thrown];
    if (thrownStone && !thrownTouchedAnother && thrownStone->y + kStoneRadiusM > kHogLineYM)
        thrownStone.reset();

    if (thrown < kFreeGuardZoneShots) {
        for (int i = 1 - thrown % 2; i < kStonesPerEnd; i += 2) {
            if (before[i] && !after[i] && inFreeGuardZone(*before[i])) {
                StoneSet restored = before;
                restored[thrown].reset();
                return restored;
            }
        }
    }
    return after;
}

int endLeader(const SheetState& state) {
    const int side = state.sideToMove != 0 ? 1 : 0;
    return state.shot % 2 == 0 ? side : 1 - side;
}

int scoreEnd(const StoneSet& stones, int leader) {
    constexpr double far = std::numeric_limits<double>::infinity();
    double nearest[2] = {far, far};
    double distance[kStonesPerEnd];
    for (int i = 0; i < kStonesPerEnd; ++i) {
        distance[i] = far;
        if (stones[i] && inHouse(*stones[i])) {
            distance[i] = length(*stones[i] - kTee);
            const int seat = seatOfStone(i, leader);
            nearest[seat] = std::min(nearest[seat], distance[i]);
        }
    }
    if (nearest[0] == nearest[1])
        return 0; // blank, or the two nearest stones measure the same
    const int scorer = nearest[0] < nearest[1] ? 0 : 1;
    int points = 0;
    for (int i = 0; i < kStonesPerEnd; ++i) {
        if (seatOfStone(i, leader) == scorer && distance[i] < nearest[1 - scorer])
            ++points;
    }
    return scorer == 0 ? points : -points;
}

void storeStones(SheetState& state, const StoneSet& stones) {
    for (int i = 0; i < kStonesPerEnd; ++i) {
        const Vec2 p = stones[i].value_or(Vec2{});
        state.stones[i][0] = static_cast<float>(p.x);
        state.stones[i][1] = static_cast<float>(p.y);
    }
    state.sideToMove = state.sideToMove != 0 ? 1 : 0;
    state.reserved[0] = state.reserved[1] = state.reserved[2] = 0;
}

void completeShot(SheetState& state, const StoneSet& stones) {
    storeStones(state, stones);
    if (state.shot < kStonesPerEnd - 1) {
        ++state.shot;
        state.sideToMove = static_cast<uint8_t>(1 - state.sideToMove);
        return;
    }
    const int leader = endLeader(state);
    const int points = scoreEnd(stones, leader);
    if (state.end >= 0 && state.end < kMaxEnds) {
        state.score[state.end] = points;
        ++state.end;
    }
    state.shot = 0;
    state.sideToMove = static_cast<uint8_t>(points > 0 ? 0 : points < 0 ? 1 : leader);
}

} // namespace kestrel::physics
