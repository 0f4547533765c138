/*
 * Derives scores, results, throwing order and the status line from a SheetState; the totals
 * functions all share totalsOver and differ only in how many ends of score they count.
 */
#include "model/SheetState.h"

#include <algorithm>
#include <cstdio>

namespace kestrel {

SheetState zeroState(int lastEnd) {
    SheetState state{};
    state.lastEnd = lastEnd;
    return state;
}

bool stoneOnSheet(const SheetState& state, int index) {
    if (index < 0 || index >= kStoneCount)
        return false;
    // Both coordinates must be nonzero; a stone at x 0 with any y counts as off the sheet.
    return state.stones[index][0] != 0.0f && state.stones[index][1] != 0.0f;
}

Totals totalsOver(const SheetState& state, int ends) {
    Totals totals;
    const int count = std::clamp(ends, 0, kMaxEnds);
    for (int i = 0; i < count; ++i) {
        // Positive entries credit the first seat and negative ones the second: scores {2, -1, 0}
        // give first 2, second 1.
        if (state.score[i] > 0)
            totals.first += state.score[i];
        else
            totals.second -= state.score[i];
    }
    return totals;
}

Totals gameTotals(const SheetState& state) {
    return totalsOver(state, state.lastEnd);
}

Totals totalsSoFar(const SheetState& state) {
    return totalsOver(state, state.end);
}

int firstPlayerLead(const SheetState& state) {
    const Totals totals = gameTotals(state);
    return totals.first - totals.second;
}

GameResult resultOf(Totals totals) {
    if (totals.first > totals.second)
        return GameResult::FirstWins;
    if (totals.first < totals.second)
        return GameResult::SecondWins;
    return GameResult::Draw;
}

int lastEndScore(const SheetState& state) {
    const int index = state.end - 1;
    if (index < 0 || index >= kMaxEnds)
        return 0;
    return state.score[index];
}

Seat throwerOfStone(Seat endLeader, int index) {
    // Stones alternate, starting with the leader: index 3 is thrown by the other seat.
    const bool leaderThrows = index % 2 == 0;
    if (leaderThrows)
        return endLeader;
    return endLeader == Seat::First ? Seat::Second : Seat::First;
}

std::string statusLine(const SheetState& state) {
    char text[128];
    // This is checked before the shot count, so a finished game shows the game-over text whatever
    // shot holds.
    if (state.end >= state.lastEnd)
        return "　　　　　　　ゲーム終了";
    if (state.shot >= kEndFinishedShot) {
        // End and shot are zero-based in the state and are shown counting from 1.
        std::snprintf(text, sizeof text, "第%2dエンド終了", state.end + 1);
    } else if (state.sideToMove == 1) {
        std::snprintf(text, sizeof text, "第%2dエンド　黄 - %2d投目", state.end + 1,
                      state.shot + 1);
    } else {
        std::snprintf(text, sizeof text, "第%2dエンド　赤 - %2d投目", state.end + 1,
                      state.shot + 1);
    }
    return text;
}

} // namespace kestrel
