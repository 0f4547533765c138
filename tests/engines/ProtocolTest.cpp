/*
 * Tests of the protocol helpers: parseMessage splitting a line into a command and its argument
 * words, the lenient number readers, the reading of missing arguments, and the exact text of the
 * BESTSHOT and READYOK replies.
 */
#include "Protocol.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace sample {
namespace {

TEST(Protocol, ParsesCommandWordsAndArguments) {
    struct Case {
        const char* text;
        Command command;
        std::vector<std::string> args;
    };
    // A command word matches without regard to case, but only as a whole word, so GOO and ISREADYX
    // are Unknown. Any run of spaces or tabs separates words, and an unknown command still keeps
    // its arguments.
    const std::vector<Case> cases = {
        {"ISREADY", Command::IsReady, {}},
        {"isready", Command::IsReady, {}},
        {"NewGame", Command::NewGame, {}},
        {"SETSTATE 3 1 10 1", Command::SetState, {"3", "1", "10", "1"}},
        {"  GO   -1\t-1 ", Command::Go, {"-1", "-1"}},
        {"SCORE -2", Command::Score, {"-2"}},
        {"TOTALSCORE 4 5", Command::TotalScore, {"4", "5"}},
        {"GAMEOVER WIN", Command::GameOver, {"WIN"}},
        {"POSITION 1.5 2", Command::Position, {"1.5", "2"}},
        {"GOO 1 2", Command::Unknown, {"1", "2"}},
        {"ISREADYX", Command::Unknown, {}},
        {"", Command::Unknown, {}},
        {"   ", Command::Unknown, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Message m = parseMessage(c.text);
        EXPECT_EQ(m.command, c.command);
        EXPECT_EQ(m.args, c.args);
    }
}

TEST(Protocol, ReadsNumbersLeniently) {
    struct Case {
        const char* word;
        double real;
        int integer;
    };
    // A word is read from its leading number (3abc gives 3, 7,5 gives 7), and inf, nan, hex, an
    // out-of-range value or a word with no number reads as 0. The integer truncates toward zero
    // (-2.75 gives -2) and is held at the int limits.
    const std::vector<Case> cases = {
        {"1.5", 1.5, 1},
        {"-2.75", -2.75, -2},
        {"+4", 4.0, 4},
        {"3abc", 3.0, 3},
        {"abc", 0.0, 0},
        {"", 0.0, 0},
        {"-", 0.0, 0},
        {"1e3", 1000.0, 1000},
        {".5", 0.5, 0},
        {"inf", 0.0, 0},
        {"nan", 0.0, 0},
        {"0x10", 0.0, 0},
        {"1e999", 0.0, 0},
        {"7,5", 7.0, 7},
        {"-0.000001", -0.000001, 0},
        {"99999999999", 99999999999.0, std::numeric_limits<int>::max()},
        {"-99999999999", -99999999999.0, std::numeric_limits<int>::min()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_DOUBLE_EQ(readReal(c.word), c.real);
        EXPECT_EQ(readInt(c.word), c.integer);
    }
}

TEST(Protocol, MissingArgumentsReadAsZero) {
    // Arguments past the end read as 0 instead of failing.
    const Message m = parseMessage("GO 1500");
    EXPECT_EQ(intArg(m, 0), 1500);
    EXPECT_EQ(intArg(m, 1), 0);
    EXPECT_DOUBLE_EQ(realArg(m, 5), 0.0);
}

TEST(Protocol, FormatsTheBestShotAsOneLine) {
    struct Case {
        ShotVector shot;
        const char* text;
    };
    // Coordinates print with six decimals, and any nonzero curl prints as 1, as the 7 in the last
    // row shows.
    const std::vector<Case> cases = {
        {{0.0f, -2.13f, 0, {}}, "BESTSHOT 0.000000 -2.130000 0\n"},
        {{-0.125f, -3.5f, 1, {}}, "BESTSHOT -0.125000 -3.500000 1\n"},
        {{0.1f, -2.0f, 7, {}}, "BESTSHOT 0.100000 -2.000000 1\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatBestShot(c.shot), c.text);
    EXPECT_EQ(kReadyOk, "READYOK\n");
}

} // namespace
} // namespace sample
