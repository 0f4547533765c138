/*
 * Tests MatchLog's file naming, creation and the ini-style text it writes. Each test builds one
 * fixed std::tm, so the bracketed timestamp in every expected path stays the same, then creates a
 * log under a TempDir. Most tests write sections through the log's writers and compare the file
 * read back with the exact expected text. Creation is checked against name collisions, names with
 * path separators or too many characters, and a missing or blocked Log folder, each of which
 * yields either an open log or an empty or explanatory failure().
 */
#include "match/MatchLog.h"

#include "settings/IniFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

using test::readFile;
using test::TempDir;

// std::tm counts years from 1900 and months from zero; the expected timestamps below depend on
// both offsets.
std::tm july3rd() {
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 6;
    t.tm_mday = 3;
    t.tm_hour = 14;
    t.tm_min = 5;
    t.tm_sec = 9;
    return t;
}

TEST(MatchLogNames, FileNamesAndSections) {
    EXPECT_EQ(MatchLog::fileName("alpha", "beta", july3rd(), false),
              "Log/alpha - beta [2026-07-03 140509].ksl");
    // Passing true puts "!" in front of the file name, inside the Log folder.
    EXPECT_EQ(MatchLog::fileName("alpha", "beta", july3rd(), true),
              "Log/!alpha - beta [2026-07-03 140509].ksl");
    // A section is the end as two digits followed by the shot as two digits: (9, 16) gives "0916".
    EXPECT_EQ(MatchLog::section(0, 15), "0015");
    EXPECT_EQ(MatchLog::section(0, 16), "0016");
    EXPECT_EQ(MatchLog::section(1, 0), "0100");
    EXPECT_EQ(MatchLog::section(9, 16), "0916");
}

TEST(MatchLog, CreatesTheDirectoryAndNeverOverwritesAnEarlierLog) {
    TempDir dir;
    const MatchLog log = MatchLog::create("alpha", "beta", july3rd(), false, dir.path());
    ASSERT_TRUE(log.isOpen());
    EXPECT_EQ(log.path(), dir / "Log/alpha - beta [2026-07-03 140509].ksl");
    log.write("GameInfo", "First", "alpha");
    // A second game started within the same second keeps the first one's log.
    const MatchLog again = MatchLog::create("alpha", "beta", july3rd(), false, dir.path());
    ASSERT_TRUE(again.isOpen());
    // A taken name gets " (2)", then " (3)", so the earlier file and its contents are left alone;
    // the new log stays empty until written.
    EXPECT_EQ(again.path(), dir / "Log/alpha - beta [2026-07-03 140509] (2).ksl");
    EXPECT_EQ(readFile(again.path()), "");
    EXPECT_EQ(readFile(log.path()), "[GameInfo]\nFirst=alpha\n");
    EXPECT_EQ(MatchLog::create("alpha", "beta", july3rd(), false, dir.path()).path(),
              dir / "Log/alpha - beta [2026-07-03 140509] (3).ksl");
}

TEST(MatchLog, NamesThatCannotBecomeAFileGiveNoLog) {
    TempDir dir;
    const std::string longName(600, 'n');
    const char* badNames[] = {"../../escape", "a/b", "x/..", longName.c_str()};
    for (const char* name : badNames) {
        const MatchLog log =
            MatchLog::create(name, longName == name ? name : "b", july3rd(), false, dir.path());
        EXPECT_FALSE(log.isOpen()) << name;
        // A refused name reports no failure, unlike the blocked folder in SaysWhyItCouldNotBeMade,
        // so the two cases can be told apart.
        EXPECT_EQ(log.failure(), "") << name; // the game runs without a log
        log.write("GameInfo", "First", "x");  // harmless
    }
    // Nothing was written anywhere in or above the directory.
    EXPECT_FALSE(
        std::filesystem::exists(dir.path().parent_path() / "escape - b [2026-07-03 140509].ksl"));
    // ".." without a "/" is an ordinary name.
    EXPECT_TRUE(MatchLog::create("a..b", "..", july3rd(), false, dir.path()).isOpen());
}

TEST(MatchLog, SaysWhyItCouldNotBeMade) {
    TempDir dir;
    // A plain file named Log stops the folder step; failure() gives the full log path, then the
    // system's error text.
    test::writeFile(dir / "Log", "a file where the folder should be");
    const MatchLog log = MatchLog::create("alpha", "beta", july3rd(), false, dir.path());
    EXPECT_FALSE(log.isOpen());
    EXPECT_EQ(log.failure(),
              (dir / "Log/alpha - beta [2026-07-03 140509].ksl").string() + ": Not a directory");
    // When the base directory is missing, the failure names the Log folder that could not be made,
    // not the file.
    EXPECT_EQ(MatchLog::create("a", "b", july3rd(), false, dir.path() / "gone").failure(),
              (dir / "gone/Log").string() + ": No such file or directory");
}

TEST(MatchLog, GameLayout) {
    TempDir dir;
    const MatchLog log = MatchLog::create("alpha", "beta", july3rd(), false, dir.path());
    log.writeGameInfo("alpha", -1, "beta", 60000, "0.145000");
    SheetState state = zeroState(1);
    // writePositionAndState picks its section from state.shot, so setting shot to 1 sends the
    // second write to [0001].
    log.writePositionAndState(state);
    log.writeBestShot(0, 0, {0.1f, -2.2f, 1, {}});
    log.writeRunShot(0, 0, {0.1f, -2.25f, 1, {}});
    state.shot = 1;
    state.sideToMove = 1;
    log.writePositionAndState(state);
    // End 0's result goes into section 0016, the slot after its last shot; writeTotalScore adds to
    // that same section.
    log.writeEndResult(0, state, -2);
    log.writeTotalScore(0, {0, 2});
    log.writeGameOver("NORMAL", "alpha", "beta", {0, 2});

    const std::string zeros = [] {
        std::string s = "POSITION";
        for (int i = 0; i < 32; ++i)
            s += " 0.000000";
        return s;
    }();
    const std::string expected = "[GameInfo]\nFirst=alpha\nFirstRemTime=-1\nSecond=beta\n"
                                 "SecondRemTime=60000\nRandom=0.145000\n"
                                 "[0000]\nPOSITION=" +
                                 zeros +
                                 "\nSETSTATE=SETSTATE 0 0 1 0\n"
                                 "BESTSHOT=BESTSHOT 0.100000 -2.200000 1\n"
                                 "RUNSHOT=RUNSHOT 0.100000 -2.250000 1\n"
                                 "[0001]\nPOSITION=" +
                                 zeros +
                                 "\nSETSTATE=SETSTATE 1 0 1 1\n"
                                 "[0016]\nPOSITION=" +
                                 zeros +
                                 "\nSCORE=SCORE -2\nTOTALSCORE=TOTALSCORE 0 2\n"
                                 "[GameOverInfo]\nENDSTATE=NORMAL\nLOSE=alpha\nWIN=beta\n"
                                 "TOTALSOCORE=TOTALSCORE 0 2\n";
    EXPECT_EQ(readFile(log.path()), expected);
}

// WIN and LOSE follow the totals: the leading seat's line comes first, and a draw writes DRAW
// under both keys.
TEST(MatchLog, GameOverOrderByResult) {
    struct Case {
        Totals totals;
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {{3, 1}, "WIN=a", "LOSE=b"},
        {{2, 2}, "WIN=DRAW", "LOSE=DRAW"},
        {{0, 1}, "LOSE=a", "WIN=b"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const MatchLog log = MatchLog::create("a", "b", july3rd(), false, dir.path());
        log.writeGameOver("NORMAL", "a", "b", c.totals);
        const std::string text = readFile(log.path());
        EXPECT_LT(text.find(c.first), text.find(c.second)) << text;
        // std::string::npos is larger than any position, so this check makes sure the later line
        // is present at all.
        EXPECT_NE(text.find(c.second), std::string::npos) << text;
    }
}

} // namespace
} // namespace kestrel
