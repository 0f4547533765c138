/*
 * Filters the stones allowed on the sheet before a shot, trims what remains after it, then scores
 * the end and passes the turn. runShot calls stonesOnSheet, simulates, then calls applyRestRules
 * and completeShot, which stores the result through storeStones. Stones are numbered in throwing
 * order: even numbers belong to the end's leader, odd ones to the other seat.
 */
#include "Rules.h"

#include "PhysicsConstants.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace kestrel::physics {
namespace {

// Stones written as floats after touching can overlap by a rounding error; only a real
// overlap marks a broken position.
constexpr double kOverlapToleranceM = 0.001;

bool overlapping(Vec2 a, Vec2 b) {
    // True only when the centres are closer than contact distance by more than 1 mm, so touching
    // stones rounded to float still count as apart.
    return length(a - b) < kContactDistanceM - kOverlapToleranceM;
}

int seatOfStone(int stone, int leader) {
    // Example: with leader 1, stone 3 belongs to seat 0.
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
    // A cheap first pass: which slots hold anything at all (most do not, early in an end).
    StoneSet stones;
    static constexpr float kEmptySheet[kStonesPerEnd][2] = {};
    if (std::memcmp(state.stones, kEmptySheet, sizeof kEmptySheet) == 0)
        return stones; // as at the start of every end
    std::uint32_t candidates = 0;
    for (int i = 0; i < kStonesPerEnd; ++i) {
        // A slot counts only when both coordinates are non-zero; finiteness and position are
        // checked below.
        const bool some = state.stones[i][0] != 0.0f && state.stones[i][1] != 0.0f;
        candidates |= static_cast<std::uint32_t>(some) << i;
    }
    // The thrown stone starts from the release point, so whatever its slot holds is dropped.
    candidates &= ~(1u << thrown);
    for (; candidates != 0; candidates &= candidates - 1) {
        const int i = std::countr_zero(candidates);
        const Vec2 p{state.stones[i][0], state.stones[i][1]};
        if (!isFinite(p) || !inPlayArea(p) || overlapping(p, kReleasePoint))
            continue;
        bool clear = true;
        // Only stones already kept, which have lower numbers, are compared, so of an overlapping
        // pair the later one goes.
        stones.forEach([&](int j) { clear = clear && !overlapping(p, stones.at(j)); });
        if (clear)
            stones.place(i, p);
    }
    return stones;
}

void applyRestRules(const StoneSet& before, StoneSet& stones, int thrown,
                    bool thrownTouchedAnother) {
    stones.forEach([&](int i) {
        if (!inPlayArea(stones.at(i)))
            stones.remove(i);
    });
    // y grows towards the thrower, so the stone has wholly crossed the far hog line only when its
    // near edge, y plus radius, is at or below kHogLineYM.
    if (stones.has(thrown) && !thrownTouchedAnother &&
        stones.at(thrown).y + kStoneRadiusM > kHogLineYM)
        stones.remove(thrown);

    if (thrown < kFreeGuardZoneShots) {
        constexpr std::uint32_t evenStones = 0x5555u;
        // Bits 0, 2, 4, ... mark even stones. After stone 2 is thrown the opponents are the odd
        // stones, mask 0xAAAA.
        const std::uint32_t opponents = thrown % 2 == 0 ? evenStones << 1 : evenStones;
        bool guardLost = false;
        before.forEach([&](int i) {
            if ((opponents >> i & 1u) && !stones.has(i) && inFreeGuardZone(before.at(i)))
                guardLost = true;
        });
        if (guardLost) {
            stones = before;
            stones.remove(thrown);
        }
    }
}

int endLeader(const SheetState& state) {
    const int side = state.sideToMove != 0 ? 1 : 0;
    // Stone `shot` is thrown by sideToMove, so an even shot number means that side leads. Example:
    // seat 0 throwing shot 3 means seat 1 leads.
    return state.shot % 2 == 0 ? side : 1 - side;
}

int scoreEnd(const StoneSet& stones, int leader) {
    constexpr double far = std::numeric_limits<double>::infinity();
    double nearest[2] = {far, far};
    double distance[kStonesPerEnd];
    for (int i = 0; i < kStonesPerEnd; ++i) {
        distance[i] = far;
        if (stones.has(i) && inHouse(stones.at(i))) {
            distance[i] = length(stones.at(i) - kTee);
            const int seat = seatOfStone(i, leader);
            nearest[seat] = std::min(nearest[seat], distance[i]);
        }
    }
    if (nearest[0] == nearest[1])
        return 0; // blank, or the two nearest stones measure the same
    const int scorer = nearest[0] < nearest[1] ? 0 : 1;
    int points = 0;
    for (int i = 0; i < kStonesPerEnd; ++i) {
        // Absent stones and stones outside the house keep an infinite distance and never count.
        // Example: seat 0 at 0.3 m and 0.9 m, seat 1 at 0.6 m gives seat 0 one point.
        if (seatOfStone(i, leader) == scorer && distance[i] < nearest[1 - scorer])
            ++points;
    }
    return scorer == 0 ? points : -points;
}

void storeStones(SheetState& state, const StoneSet& stones) {
    // Cleared first so that absent stones read (0, 0).
    std::memset(state.stones, 0, sizeof state.stones);
    stones.forEach([&](int i) {
        const Vec2 p = stones.at(i);
        state.stones[i][0] = static_cast<float>(p.x);
        state.stones[i][1] = static_cast<float>(p.y);
    });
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
    // Reads the normalised sideToMove with shot still 15, so this is the leader of the finished
    // end.
    const int leader = endLeader(state);
    const int points = scoreEnd(stones, leader);
    if (state.end >= 0 && state.end < kMaxEnds) {
        state.score[state.end] = points;
        ++state.end;
    }
    state.shot = 0;
    // The seat that scored leads the next end. After a blank end the leader stays.
    state.sideToMove = static_cast<uint8_t>(points > 0 ? 0 : points < 0 ? 1 : leader);
}

} // namespace kestrel::physics
