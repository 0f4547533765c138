// The results file: lines that survive a crash, and lines that do not.
#include "tournament/ResultsFile.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace kestrel::tournament {
namespace {

// Builds a result whose strings hold a quote, a newline and bytes that are not UTF-8, to show the
// line format carries them through; pair is game / 2, so games 0 and 1 form pair 0.
PlayedGame sample(int game) {
    PlayedGame r;
    r.plan = "0123456789abcdef";
    r.game = game;
    r.pair = game / 2;
    r.first = "alpha \"the first\"\n";
    r.second = std::string("b\xff\xfe", 3); // not UTF-8
    r.ends = {1, -2, 0};
    r.firstTotal = 1;
    r.secondTotal = 2;
    r.winner = "second";
    r.log = "Log/a - b [2026-12-16 101010].ksl";
    r.started = "2026-12-16T10:10:10";
    r.finished = "2026-12-16T10:11:10";
    return r;
}

TEST(TournamentResultsFile, LinesRoundTripAndStayOneLine) {
    test::TempDir dir;
    const auto file = dir / "results.jsonl";
    std::string error;
    for (int game = 0; game < 3; ++game)
        ASSERT_TRUE(appendResult(file, sample(game), error)) << error;
    const std::string text = test::readFile(file);
    // Exactly three newlines: the one inside the first engine's name must be escaped, not written
    // raw.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
    const auto loaded = loadResults(file, error);
    ASSERT_TRUE(loaded) << error;
    ASSERT_EQ(loaded->results.size(), 3u);
    // wholeBytes is the length of the complete lines; with no torn tail it is the whole file.
    EXPECT_EQ(loaded->wholeBytes, text.size());
    const PlayedGame& back = loaded->results[2];
    EXPECT_EQ(back.game, 2);
    EXPECT_EQ(back.first, "alpha \"the first\"\n");
    EXPECT_EQ(back.ends, (std::vector<int>{1, -2, 0}));
    EXPECT_EQ(back.secondTotal, 2);
    EXPECT_EQ(back.winner, "second");
    EXPECT_EQ(back.log, sample(2).log);
}

TEST(TournamentResultsFile, ATornLastLineIsDroppedABadLineBeforeItIsAnError) {
    test::TempDir dir;
    const auto file = dir / "results.jsonl";
    const std::string whole = toJsonLine(sample(0)) + toJsonLine(sample(1));
    const std::string torn = toJsonLine(sample(2));
    // Half a third line imitates a crash mid-write: the load keeps the two whole lines, and
    // dropTornTail cuts the file back to their length so the next append starts on a fresh line.
    test::writeFile(file, whole + torn.substr(0, torn.size() / 2));
    std::string error;
    auto loaded = loadResults(file, error);
    ASSERT_TRUE(loaded) << error;
    EXPECT_EQ(loaded->results.size(), 2u);
    EXPECT_EQ(loaded->wholeBytes, whole.size());
    ASSERT_TRUE(dropTornTail(file, loaded->wholeBytes, error)) << error;
    EXPECT_EQ(test::readFile(file), whole);
    ASSERT_TRUE(appendResult(file, sample(2), error));
    EXPECT_EQ(loadResults(file, error)->results.size(), 3u);

    // A line that is not a result, followed by more: not a crash's doing, so not dropped.
    test::writeFile(file, toJsonLine(sample(0)) + "{\"game\": 1}\n" + toJsonLine(sample(2)));
    // The bad line has a whole line after it, so the load fails, and the error names that line.
    EXPECT_FALSE(loadResults(file, error));
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;

    // No file yet: no results.
    loaded = loadResults(dir / "none.jsonl", error);
    // A missing file loads as an empty list, not as an error.
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->results.empty());
}

} // namespace
} // namespace kestrel::tournament
