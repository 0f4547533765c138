#include "Evaluation.h"

#include "Sheet.h"

#include <algorithm>
#include <cmath>

namespace sample {

namespace {

constexpr int kHammerSide = 1; // the end's last stone, 15, is odd
constexpr float kCentreWidth = 0.6f;
// A stone this far in front of another, and this close to its line, covers it.
constexpr float kCoverDepth = 5.0f;
constexpr float kCoverWidth = 0.35f;
// Guards are worth building while the free guard zone and the early stones last.
constexpr int kEarlyStones = 8;

int sign(int v) {
    return (v > 0) - (v < 0);
}

// Indices of the stones in the house, nearest the tee first.
int houseByDistance(const SheetState& s, int (&order)[kStones]) {
    int n = 0;
    for (int i = 0; i < kStones; ++i) {
        if (inHouse(s, i))
            order[n++] = i;
    }
    std::sort(order, order + n,
              [&](int a, int b) { return teeDistance(s, a) < teeDistance(s, b); });
    return n;
}

bool covered(const SheetState& s, int i) {
    for (int j = 0; j < kStones; ++j) {
        if (j == i || !onSheet(s, j))
            continue;
        const float ahead = s.stones[j][1] - s.stones[i][1];
        if (ahead > 2.0f * kStoneRadius && ahead < kCoverDepth &&
            std::fabs(s.stones[j][0] - s.stones[i][0]) < kCoverWidth)
            return true;
    }
    return false;
}

// The heuristic of an unfinished end for side 0; side 1 gets its negation.
double heuristicForLeader(const SheetState& s, int thrown, const EvalWeights& w) {
    int order[kStones];
    const int inHouseCount = houseByDistance(s, order);
    double value = 0.0;

    const int count = shotCount(s, 0);
    value += count;
    for (int k = 0; k < std::abs(count); ++k) {
        if (covered(s, order[k]))
            value += sign(count) * w.guarded;
    }
    for (int k = 0; k < inHouseCount; ++k) {
        const int i = order[k];
        const double nearness = 1.0 - teeDistance(s, i) / (kHouseRadius + kStoneRadius);
        value += (ownedBy(i, 0) ? 1.0 : -1.0) * w.houseStone * nearness;
    }
    if (thrown <= kEarlyStones) {
        for (int i = 0; i < kStones; ++i) {
            if (!inGuardZone(s, i))
                continue;
            const bool centre = std::fabs(s.stones[i][0] - kTeeX) < kCentreWidth;
            const bool hammerSide = ownedBy(i, kHammerSide);
            double worth = 0.0;
            if (centre && !hammerSide)
                worth = w.centreGuard;
            else if (!centre && hammerSide)
                worth = w.cornerGuard;
            value += (ownedBy(i, 0) ? 1.0 : -1.0) * worth;
        }
    }
    return value;
}

} // namespace

int shotCount(const SheetState& s, int side) {
    int order[kStones];
    const int n = houseByDistance(s, order);
    if (n == 0)
        return 0;
    const int scorer = order[0] % 2;
    int points = 0;
    while (points < n && order[points] % 2 == scorer)
        ++points;
    return scorer == side ? points : -points;
}

double evaluate(const SheetState& s, int thrown, const Outlook& o, const EvalWeights& w) {
    if (thrown < kStones) {
        const double leader = heuristicForLeader(s, thrown, w);
        return o.side == 0 ? leader : -leader;
    }
    const int points = shotCount(s, o.side);
    if (o.lastEnd) {
        const int finalLead = o.lead + points;
        return sign(finalLead) * w.winWorth + 0.1 * points;
    }
    // Whoever scores leads the next end and so gives the hammer away; a blank keeps it.
    if (points != 0)
        return points - sign(points) * w.hammer;
    return o.side == kHammerSide ? w.hammer : -w.hammer;
}

} // namespace sample
