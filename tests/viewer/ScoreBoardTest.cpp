/*
 * Checks refreshScoreCells, which writes the two score rows from a shown SheetState and leaves the
 * name cells alone. Each row has ten end cells and a total. A positive end score goes to the first
 * row, and a negative one goes to the second row as its size; the other row gets 0.
 */
#include "viewer/ScoreBoard.h"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>

namespace kestrel {
namespace {

// One row of the board: ends 1..10 and the total.
using Row = std::array<const char*, 11>;

// Starts from zeroState(lastEnd) and fills the leading end scores in order. The list must not be
// longer than the score array.
SheetState shownState(int end, int shot, int lastEnd, std::initializer_list<int> scores) {
    SheetState state = zeroState(lastEnd);
    state.end = end;
    state.shot = shot;
    int k = 0;
    for (int v : scores)
        state.score[k++] = v;
    return state;
}

TEST(ScoreBoard, CellsFromThePositionShown) {
    const char* dash = kUnplayedEndMark;
    struct Case {
        const char* name;
        SheetState shown;
        Row first;
        Row second;
    };
    // Ends before `end` are shown, and shot 16 counts the current end as complete. So end 3 at
    // shot 16 shows a fourth column: 2, 0, 0, 3 for a total of 5, against 0, 1, 0, 0 for a total
    // of 1. Ends past lastEnd carry kUnplayedEndMark. INT_MIN scores show as 2147483648 with a
    // total of 4294967296, so the sums are not held in 32 bits.
    const Case cases[] = {
        {"start of a game", shownState(0, 0, 10, {}),
         Row{"", "", "", "", "", "", "", "", "", "", ""},
         Row{"", "", "", "", "", "", "", "", "", "", ""}},
        {"three ends played", shownState(3, 0, 10, {2, -1, 0}),
         Row{"2", "0", "0", "", "", "", "", "", "", "", "2"},
         Row{"0", "1", "0", "", "", "", "", "", "", "", "1"}},
        {"fourth end complete", shownState(3, 16, 10, {2, -1, 0, 3}),
         Row{"2", "0", "0", "3", "", "", "", "", "", "", "5"},
         Row{"0", "1", "0", "0", "", "", "", "", "", "", "1"}},
        {"first end complete", shownState(0, 16, 10, {-2}),
         Row{"0", "", "", "", "", "", "", "", "", "", "0"},
         Row{"2", "", "", "", "", "", "", "", "", "", "2"}},
        {"game of eight ends", shownState(1, 0, 8, {1}),
         Row{"1", "", "", "", "", "", "", "", dash, dash, "1"},
         Row{"0", "", "", "", "", "", "", "", dash, dash, "0"}},
        {"scores from outside at the 32-bit limits",
         shownState(2, 0, 10, {-2147483647 - 1, -2147483647 - 1}),
         Row{"0", "0", "", "", "", "", "", "", "", "", "0"},
         Row{"2147483648", "2147483648", "", "", "", "", "", "", "", "", "4294967296"}},
        {"last end of ten complete", shownState(9, 16, 10, {1, 1, 1, 1, 1, 1, 1, 1, 1, -4}),
         Row{"1", "1", "1", "1", "1", "1", "1", "1", "1", "0", "9"},
         Row{"0", "0", "0", "0", "0", "0", "0", "0", "0", "4", "4"}},
    };
    for (const Case& c : cases) {
        ScoreCells cells;
        // Every cell starts stale, so the checks prove that each end and total cell is rewritten,
        // the empty ones included.
        cells.fill("stale");
        cells[kFirstNameCell] = "red";
        cells[kSecondNameCell] = "yellow";
        refreshScoreCells(cells, c.shown);
        EXPECT_EQ(cells[kFirstNameCell], "red") << c.name;
        EXPECT_EQ(cells[kSecondNameCell], "yellow") << c.name;
        for (std::size_t k = 0; k < 11; ++k) {
            EXPECT_EQ(cells[kFirstEndCells + k], c.first[k]) << c.name << ", column " << k;
            EXPECT_EQ(cells[kSecondEndCells + k], c.second[k]) << c.name << ", column " << k;
        }
    }
}

} // namespace
} // namespace kestrel
