#include "viewer/ScoreBoard.h"

#include <cstdlib>
#include <string>

namespace kestrel {

void refreshScoreCells(ScoreCells& cells, const SheetState& shown) {
    for (int i = kFirstEndCells; i < kScoreCellCount; ++i)
        cells[static_cast<std::size_t>(i)].clear();
    const auto cell = [&cells](int index) -> std::string& {
        return cells[static_cast<std::size_t>(index)];
    };

    // Wide sums: a score from outside may be any 32-bit value, whose magnitude or total
    // would overflow an int.
    long long first = 0;
    long long second = 0;
    bool written = false;
    // A positive entry is the first player's points; zero or below the second player's
    // (zero being a blank end).
    const auto writeEnd = [&](int k) {
        const long long v = shown.score[k];
        const std::string points = std::to_string(std::llabs(v));
        if (v > 0) {
            cell(kFirstEndCells + k) = points;
            cell(kSecondEndCells + k) = "0";
            first += v;
        } else {
            cell(kFirstEndCells + k) = "0";
            cell(kSecondEndCells + k) = points;
            second += std::llabs(v);
        }
        written = true;
    };

    const int e = shown.end;
    if (shown.shot == kEndFinishedShot && e >= 0 && e <= kMaxEnds - 1)
        writeEnd(e);
    if (e >= 1 && e <= kMaxEnds)
        for (int k = e - 1; k >= 0; --k)
            writeEnd(k);
    if (written) {
        cell(kFirstTotalCell) = std::to_string(first);
        cell(kSecondTotalCell) = std::to_string(second);
    }
    const int n = shown.lastEnd;
    if (n >= 1 && n <= kMaxEnds - 1)
        for (int k = n; k < kMaxEnds; ++k) {
            cell(kFirstEndCells + k) = kUnplayedEndMark;
            cell(kSecondEndCells + k) = kUnplayedEndMark;
        }
}

} // namespace kestrel
