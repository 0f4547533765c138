/*
 * Checks the text helpers of the player protocol on their own, with no engine or pipe involved.
 * messageOf and messagesOf cut what one read delivers into messages. wordsOf splits a message into
 * words, isCommand matches the first word, and parseBestShot turns the words of a BESTSHOT into a
 * shot. The server's outgoing lines are checked for their exact text.
 */
#include "match/Protocol.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrel::protocol {
namespace {

TEST(PlayerMessage, OneMessagePerRead) {
    struct Case {
        std::string bytes;
        std::string message;
    };
    const Case cases[] = {
        {"  bestshot 0.5 -30.25 1\r\nREADYOK", "bestshot 0.5 -30.25 1"},
        {"READYOK\r\n", "READYOK"},
        {"\r\n  READYOK", "READYOK"},
        {std::string("GO\0junk", 7), "GO"},
        {"", ""},
        {"\r\n\r\n", ""},
        {"a\tb c", "a\tb c"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(messageOf(c.bytes), c.message) << c.bytes;
}

// Replies that one read delivers together are each a message; the first is messageOf's.
TEST(PlayerMessage, EveryMessageOfARead) {
    using namespace std::string_literals;
    struct Case {
        std::string bytes;
        std::vector<std::string> messages;
        // Each end is the offset just past a message's last character. In the second case the
        // second message starts at 16, after 14 characters and a CR LF, so it ends at 30. Blank
        // pieces yield no message at all.
        std::vector<std::size_t> ends;
    };
    const Case cases[] = {
        {"READYOK\r\n", {"READYOK"}, {7}},
        {"BESTSHOT 1 2 0\r\nBESTSHOT 3 4 1\r\n", {"BESTSHOT 1 2 0", "BESTSHOT 3 4 1"}, {14, 30}},
        {"A\0  B\nC"s, {"A", "B", "C"}, {1, 5, 7}},
        {" \r\n \0\n"s, {}, {}},
        {"tail without end", {"tail without end"}, {16}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> messages;
        std::vector<std::size_t> ends;
        for (const MessagePiece& piece : messagesOf(c.bytes)) {
            messages.emplace_back(piece.text);
            ends.push_back(piece.end);
        }
        EXPECT_EQ(messages, c.messages) << c.bytes;
        EXPECT_EQ(ends, c.ends) << c.bytes;
        // The comparison is skipped where either side is empty.
        if (!messages.empty() && !messageOf(c.bytes).empty()) {
            EXPECT_EQ(messages.front(), messageOf(c.bytes)) << c.bytes;
        }
    }
}

TEST(PlayerMessage, WordsAndCommands) {
    const auto words = wordsOf("  bestshot   0.5 -30.25  1 ");
    ASSERT_EQ(words.size(), 4u);
    EXPECT_TRUE(isCommand(words[0], kBestShot));
    EXPECT_EQ(words[2], "-30.25");
    EXPECT_EQ(wordsOf("a\tb c").size(), 2u); // a tab is no separator
    EXPECT_TRUE(wordsOf("").empty());
    // Commands match regardless of case, but only as a whole word.
    EXPECT_TRUE(isCommand("ReadyOk", kReadyOk));
    EXPECT_FALSE(isCommand("READYOKAY", kReadyOk));
}

TEST(PlayerMessage, BestShotArguments) {
    struct Case {
        const char* message;
        bool accepted;
        float x, y;
        int curl;
    };
    // Three arguments are needed and any more are ignored. A curl that is not zero reads as 1, and
    // one that is not a number reads as 0. A coordinate is read from its leading number, so abc
    // gives 0 and 1e1z gives 10.
    const Case cases[] = {
        {"BESTSHOT 0.5 -30.25 1", true, 0.5f, -30.25f, 1},
        {"BESTSHOT 0.1 -2.2 7", true, 0.1f, -2.2f, 1},
        {"BESTSHOT 0.1 -2.2 x", true, 0.1f, -2.2f, 0},
        {"BESTSHOT abc 1e1z -0", true, 0.0f, 10.0f, 0},
        {"BESTSHOT 0.1 -2.2 0 extra", true, 0.1f, -2.2f, 0},
        {"BESTSHOT 0.1 -2.2", false, 0, 0, 0},
        {"BESTSHOT", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const auto shot = parseBestShot(wordsOf(c.message));
        ASSERT_EQ(shot.has_value(), c.accepted) << c.message;
        if (!shot)
            continue;
        EXPECT_FLOAT_EQ(shot->x, c.x) << c.message;
        EXPECT_FLOAT_EQ(shot->y, c.y) << c.message;
        EXPECT_EQ(shot->curl, c.curl) << c.message;
    }
}

TEST(ServerMessages, ExactText) {
    // SETSTATE prints the shot, the end, the count passed to zeroState and then the side to move.
    SheetState state = zeroState(10);
    state.shot = 1;
    state.end = 2;
    state.sideToMove = 1;
    state.stones[0][0] = 2.375f;
    state.stones[0][1] = 4.88f;
    EXPECT_EQ(setStateMessage(state), "SETSTATE 1 2 10 1");
    const std::string position = positionMessage(state);
    EXPECT_EQ(position.rfind("POSITION 2.375000 4.880000 0.000000 0.000000 ", 0), 0u);
    // Each of the 32 coordinates adds a space and eight characters, so this length holds only
    // while every value has one digit before the point.
    EXPECT_EQ(position.size(), std::string("POSITION").size() + 32 * 9);
    EXPECT_EQ(goMessage(-1, 60000), "GO -1 60000");
    EXPECT_EQ(scoreMessage(-3), "SCORE -3");
    EXPECT_EQ(totalScoreMessage(2, 4), "TOTALSCORE 2 4");
    EXPECT_EQ(gameOverMessage(GameOverWord::Win), "GAMEOVER WIN");
    EXPECT_EQ(gameOverMessage(GameOverWord::Lose), "GAMEOVER LOSE");
    EXPECT_EQ(gameOverMessage(GameOverWord::Draw), "GAMEOVER DRAW");
    ShotVector shot{0.25f, -2.5f, 5, {}};
    // The curl of 5 is printed as 1.
    EXPECT_EQ(bestShotLine(shot), "BESTSHOT 0.250000 -2.500000 1");
    // A default shot prints as zeros.
    EXPECT_EQ(runShotLine({}), "RUNSHOT 0.000000 0.000000 0");
}

} // namespace
} // namespace kestrel::protocol
