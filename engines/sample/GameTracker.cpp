#include "GameTracker.h"

#include "Sheet.h"

#include <algorithm>

namespace sample {

void GameTracker::newGame() {
    state_ = SheetState{};
    state_.lastEnd = kMaxEnds;
}

void GameTracker::setPosition(const Message& m) {
    for (int i = 0; i < kStones; ++i) {
        const auto at = static_cast<std::size_t>(2 * i);
        state_.stones[i][0] = static_cast<float>(realArg(m, at));
        state_.stones[i][1] = static_cast<float>(realArg(m, at + 1));
    }
}

void GameTracker::setState(const Message& m) {
    state_.shot = std::clamp(intArg(m, 0), 0, kStones - 1);
    state_.end = std::clamp(intArg(m, 1), 0, kMaxEnds);
    state_.lastEnd = std::clamp(intArg(m, 2), 1, kMaxEnds);
    state_.sideToMove = intArg(m, 3) != 0 ? 1 : 0;
}

void GameTracker::endScored(int points) {
    if (state_.end >= 0 && state_.end < kMaxEnds)
        state_.score[state_.end] = points;
}

int GameTracker::leadOf(int seat) const {
    // Ends not yet played hold 0, and SCORE fills an end as soon as it is over.
    int firstLead = 0;
    for (const int points : state_.score)
        firstLead += points;
    return seat == 0 ? firstLead : -firstLead;
}

int GameTracker::stonesLeftFor(int seat) const {
    // The seat to move throws the stones of the current shot's parity.
    const int mine = seat == state_.sideToMove ? state_.shot % 2 : 1 - state_.shot % 2;
    int inThisEnd = 0;
    for (int i = state_.shot; i < kStones; ++i)
        inThisEnd += i % 2 == mine ? 1 : 0;
    const int laterEnds = std::max(0, state_.lastEnd - state_.end - 1);
    return inThisEnd + laterEnds * kStones / 2;
}

} // namespace sample
