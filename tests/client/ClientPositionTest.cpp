// What POSITION, SETSTATE, GAMEOVER, SCORE and SETRAND lines do to the position shown.
#include "client/ClientFixture.h"

#include <limits>
#include <map>

namespace kestrel::test {
namespace {

// Builds the number part of a line: count integers from first, each preceded by a space, so
// numbers(3) is " 1 2 3" and numbers(2, 5) is " 5 6".
std::string numbers(int count, int first = 1) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += " " + std::to_string(first + i);
    return text;
}

class ClientPosition : public ClientTest {};

// Each pair of numbers moves the next stone in order, and an odd trailing number is dropped. The
// count of pairs becomes the shot, with side equal to its parity: four numbers give shot 2 and
// side 0, and three give shot 1 and side 1. When every stone gets a pair, shot and side keep their
// earlier 7 and 1.
TEST_F(ClientPosition, StonesShotAndSideFromTheNumbersGiven) {
    struct Case {
        std::string line;
        std::map<int, std::pair<float, float>> moved; // stone -> new place
        int shot;
        int side;
    };
    // Thirty-two digits, which the reader drops as too long instead of reading as a large value.
    const std::string overLong(32, '7');
    // Expected places when every stone gets a pair: stone i at (2i+1, 2i+2), which matches the ith
    // pair of numbers(32).
    std::map<int, std::pair<float, float>> all;
    for (int i = 0; i < kStoneCount; ++i)
        all[i] = {static_cast<float>(2 * i + 1), static_cast<float>(2 * i + 2)};
    // Before each line: shot 7, second player to move.
    const Case cases[] = {
        {"POSITION 1 2 3 4", {{0, {1, 2}}, {1, {3, 4}}}, 2, 0},
        {"POSITION 1 2 3", {{0, {1, 2}}}, 1, 1},
        {"POSITION", {}, 0, 0},
        {"POSITION" + numbers(32), all, 7, 1},
        {"POSITION" + numbers(34), all, 7, 1},
        {"POSITION" + numbers(30),
         [&] {
             // The 30-number line gives only 15 pairs, so stone 15 keeps its marked place and the
             // shot becomes 15, with side 1.
             auto some = all;
             some.erase(15);
             return some;
         }(),
         15, 1},
        {"position 1.5 -2.25e1x", {{0, {1.5f, -22.5f}}}, 1, 1},
        {"   POSITION    5   6 ", {{0, {5, 6}}}, 1, 1},
        {"POSITION 1 2 abc 4", {{0, {1, 2}}, {1, {0, 4}}}, 2, 0},
        // An over-long number is missing, and the reading stops there.
        {"POSITION 1 2 " + overLong + " 4", {{0, {1, 2}}}, 1, 1},
        {"POSITION 1 2\r\nPOSITION 3 4 5 6", {{0, {1, 2}}}, 1, 1},
        {"POSITION 1 2\t3 4", {{0, {1, 2}}}, 1, 1},
        {std::string("POSITION 1 2\0 3 4", 17), {{0, {1, 2}}}, 1, 1},
    };
    // Every case runs once as a server line and once as a local line, and both must give the same
    // result.
    for (const Case& c : cases) {
        for (bool fromServer : {false, true}) {
            SCOPED_TRACE(c.line + (fromServer ? " (server)" : " (local)"));
            // Shot and side are forced to 7 and 1, so a value left unchanged can be told apart
            // from one set to 0.
            SheetState before = markedState();
            before.shot = 7;
            before.sideToMove = 1;
            viewer.state().setDisplayState(before);
            // Exactly one repaint is required, even for a bare POSITION that moves nothing and
            // sets shot 0.
            const int repaints = viewer.repaintCount();
            if (fromServer)
                serverLine(c.line);
            else
                localLine(c.line);

            // Only the stones listed in the case move; every other stone must keep its marked
            // place.
            SheetState expected = before;
            for (const auto& [stone, place] : c.moved) {
                expected.stones[stone][0] = place.first;
                expected.stones[stone][1] = place.second;
            }
            const SheetState after = shown();
            for (int i = 0; i < kStoneCount; ++i) {
                EXPECT_EQ(after.stones[i][0], expected.stones[i][0]) << "stone " << i;
                EXPECT_EQ(after.stones[i][1], expected.stones[i][1]) << "stone " << i;
            }
            EXPECT_EQ(after.shot, c.shot);
            EXPECT_EQ(after.sideToMove, c.side);
            EXPECT_EQ(after.end, before.end);
            // The status text must be rebuilt from the new shot and side, exactly as statusLine
            // renders them.
            EXPECT_EQ(viewer.state().statusText(), statusLine(after));
            EXPECT_EQ(viewer.repaintCount(), repaints + 1);
        }
    }
}

// A line cut at its first break can be empty, as "\nPOSITION 1 2" is. A command word of 32
// characters is not read, and a tab does not end the word. In each of these cases nothing changes
// and nothing repaints.
TEST_F(ClientPosition, LinesWithoutACommandWordChangeNothing) {
    const std::string cases[] = {
        "",
        "   ",
        "\nPOSITION 1 2",
        "\r\n",
        std::string(32, 'P') + " 1 2",
        "POSITION\t1 2", // the tab joins the command to its first number
    };
    for (const std::string& line : cases) {
        for (bool fromServer : {false, true}) {
            SCOPED_TRACE(line);
            const SheetState before = markedState();
            viewer.state().setDisplayState(before);
            const int repaints = viewer.repaintCount();
            if (fromServer)
                serverLine(line);
            else
                localLine(line);
            const SheetState after = shown();
            EXPECT_EQ(after.shot, before.shot);
            EXPECT_EQ(after.stones[0][0], before.stones[0][0]);
            // Zero repaints shows the line was ignored outright, not applied as a no-op.
            EXPECT_EQ(viewer.repaintCount(), repaints);
        }
    }
}

// SETSTATE reads shot, end, last end and side in that order. It is applied only when all four
// numbers are read; with fewer, the values, the status text and the repaint count stay as before.
TEST_F(ClientPosition, SetStateNeedsAllFourNumbers) {
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    // Numbers are read loosely: "abc 1x 3.9 -0" gives 0, 1, 3, 0. A word that is no number counts
    // as 0, junk after the digits is ignored, 3.9 is cut to 3 and -0 is 0. A 32-digit fourth
    // number counts as missing.
    struct Case {
        std::string line;
        bool applied;
        int shot, end, lastEnd, side;
        std::string status;
    };
    // Before each line: shot 4, end 1, 10 ends, first player to move.
    const Case cases[] = {
        {"SETSTATE 1 2 10 1", true, 1, 2, 10, 1, "第 3エンド　黄 -  2投目"},
        {"SETSTATE 3 2 8", false, 4, 1, 10, 0, "第 2エンド　赤 -  5投目"},
        {"SETSTATE", false, 4, 1, 10, 0, "第 2エンド　赤 -  5投目"},
        {"setstate 0 0 6 7", true, 0, 0, 6, 1, "第 1エンド　黄 -  1投目"},
        {"SETSTATE 16 4 8 0", true, 16, 4, 8, 0, "第 5エンド終了"},
        {"SETSTATE abc 1x 3.9 -0", true, 0, 1, 3, 0, "第 2エンド　赤 -  1投目"},
        {"SETSTATE 1 2 3 " + std::string(32, '1'), false, 4, 1, 10, 0, "第 2エンド　赤 -  5投目"},
        // Absurd numbers are stored as they come (saturated to 32 bits); what shows them
        // stays within its bounds.
        {"SETSTATE -5 99999999999 99999999999 0", true, -5, kMax, kMax, 0,
         "　　　　　　　ゲーム終了"},
        {"SETSTATE 99999999999 -99999999999 3 1", true, kMax, kMin, 3, 1,
         "第-2147483647エンド終了"},
    };
    for (const Case& c : cases) {
        for (bool fromServer : {false, true}) {
            SCOPED_TRACE(c.line + (fromServer ? " (server)" : " (local)"));
            SheetState before = markedState();
            before.shot = 4;
            before.end = 1;
            viewer.state().setDisplayState(before);
            // The status is built for the starting state first, so a refused line can be checked
            // against that text and not an empty one.
            viewer.refreshStatus();
            const int repaints = viewer.repaintCount();
            if (fromServer)
                serverLine(c.line);
            else
                localLine(c.line);
            const SheetState after = shown();
            EXPECT_EQ(after.shot, c.shot);
            EXPECT_EQ(after.end, c.end);
            EXPECT_EQ(after.lastEnd, c.lastEnd);
            EXPECT_EQ(after.sideToMove, c.side);
            // SETSTATE never moves a stone.
            EXPECT_EQ(after.stones[3][0], before.stones[3][0]);
            // The shown end is the stored end plus one: end kMin shows as -2147483647. Shot 16
            // gives the end-over text, and end kMax gives the game-over text.
            EXPECT_EQ(viewer.state().statusText(), c.status);
            EXPECT_EQ(viewer.repaintCount(), repaints + (c.applied ? 1 : 0));
        }
    }
}

// A server GAMEOVER sets the end to the last end, so 3 becomes 8, and leaves the shot at 5. The
// same line given locally leaves end 3.
TEST_F(ClientPosition, ServerGameOverEndsTheGameShown) {
    SheetState before = markedState();
    before.end = 3;
    before.lastEnd = 8;
    before.shot = 5;
    viewer.state().setDisplayState(before);
    const int repaints = viewer.repaintCount();
    serverLine("GAMEOVER WIN");
    EXPECT_EQ(shown().end, 8);
    EXPECT_EQ(shown().shot, 5);
    EXPECT_EQ(viewer.state().statusText(), "　　　　　　　ゲーム終了");
    EXPECT_EQ(viewer.repaintCount(), repaints + 1);

    // From anywhere else it is not the viewer's to act on.
    viewer.state().setDisplayState(before);
    localLine("GAMEOVER WIN");
    EXPECT_EQ(shown().end, 3);
}

// A server SCORE writes its number into the current end's entry. With no number nothing changes
// and nothing repaints, while a non-number writes 0 and repaints. Large numbers saturate to kMax
// up to 1023 digits, but 1024 digits are ignored without a repaint. An end outside 0..9 gets no
// entry written, yet the line still repaints.
TEST_F(ClientPosition, ServerScoreGoesIntoTheCurrentEnd) {
    constexpr int kMax = std::numeric_limits<int>::max();
    struct Case {
        int end;
        std::string line;
        int expectedEntry; // score[end] afterwards, when end is 0..9
        bool repaint;
    };
    const Case cases[] = {
        {2, "SCORE -3", -3, true},
        {0, "score 2", 2, true},
        {9, "SCORE 1", 1, true},
        {2, "SCORE", 0, false},
        {2, "SCORE abc", 0, true},
        {2, "SCORE 99999999999", kMax, true},
        {2, "SCORE " + std::string(1023, '4'), kMax, true},
        {2, "SCORE " + std::string(1024, '4'), 0, false},
        {10, "SCORE 5", 0, true},
        {-1, "SCORE 5", 0, true},
        {kMax, "SCORE 5", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.end) + ": " + c.line.substr(0, 40));
        SheetState before = markedState();
        before.end = c.end;
        viewer.state().setDisplayState(before);
        const int repaints = viewer.repaintCount();
        serverLine(c.line);
        const SheetState after = shown();
        // Every other entry must stay 0, so a write into a neighbouring or out-of-range slot is
        // caught.
        for (int k = 0; k < kMaxEnds; ++k)
            EXPECT_EQ(after.score[k], k == c.end ? c.expectedEntry : 0) << "end " << k;
        EXPECT_EQ(viewer.repaintCount(), repaints + (c.repaint ? 1 : 0));
    }

    // A SCORE typed or relayed is not applied.
    SheetState before = markedState();
    before.end = 1;
    viewer.state().setDisplayState(before);
    localLine("SCORE 4");
    EXPECT_EQ(shown().score[1], 0);
}

// SETRAND, srand and SetRandom each set the value and print it with six decimals. A missing or
// 32-digit number, or a longer word such as SETRANDOMX, leaves 0.75 and prints nothing.
TEST_F(ClientPosition, SetRandomSetsTheValueAndSaysSo) {
    struct Case {
        std::string line;
        float value;
        std::string console;
    };
    const Case cases[] = {
        {"SETRAND abc", 0.0f, "乱数の値を 0.000000 に設定しました\n"},
        {"SETRAND 0.25", 0.25f, "乱数の値を 0.250000 に設定しました\n"},
        {"srand -1.5e0x", -1.5f, "乱数の値を -1.500000 に設定しました\n"},
        {"SetRandom 2", 2.0f, "乱数の値を 2.000000 に設定しました\n"},
        {"SETRAND", 0.75f, ""},
        {"SETRAND " + std::string(32, '1'), 0.75f, ""},
        {"SETRANDOMX 1", 0.75f, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // A fresh viewer and handler for each case, so the console holds only this line's output.
        HeadlessViewer fresh;
        ClientHandler own(fresh, physics, server, relay, {dir.path(), fixedTime});
        fresh.state().setRandomValue(0.75f);
        own.handleClientLine(c.line, false);
        EXPECT_EQ(fresh.state().randomValue(), c.value);
        EXPECT_EQ(fresh.console(), c.console);
    }
}

// The same command from the server changes neither the value nor the console.
TEST_F(ClientPosition, SetRandomFromTheServerIsNotApplied) {
    viewer.state().setRandomValue(0.75f);
    serverLine("SETRAND 0.5");
    EXPECT_EQ(viewer.state().randomValue(), 0.75f);
    EXPECT_EQ(viewer.console(), "");
}

} // namespace
} // namespace kestrel::test
