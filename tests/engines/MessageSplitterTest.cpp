/*
 * Tests for MessageSplitter, which cuts a byte stream read in arbitrary chunks into whole
 * messages. Each case feeds its reads in order and gathers every message that feed returns, then
 * asks finish for the unterminated tail. The last two tests probe kMaxMessage at its edge and past
 * it.
 */
#include "MessageSplitter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sample {
namespace {

using namespace std::string_literals;

struct SplitCase {
    const char* name;
    std::vector<std::string> reads;
    std::vector<std::string> messages; // everything completed by the reads, in order
    std::string rest;                  // what finish() hands back at end of input
};

TEST(MessageSplitter, CutsTheStreamIntoMessages) {
    // The s suffix makes each std::string keep its embedded NULs, where a plain literal would stop
    // at the first one. The cases show NUL, CR and LF each ending a message, empty messages being
    // dropped, and a message split across reads being joined.
    const std::vector<SplitCase> cases = {
        {"one message", {"ISREADY\0"s}, {"ISREADY"}, ""},
        {"two in one read",
         {"NEWGAME\0SETSTATE 0 0 10 0\0"s},
         {"NEWGAME", "SETSTATE 0 0 10 0"},
         ""},
        {"split over reads", {"GO -1", " -1\0SCO"s, "RE 2\0"s}, {"GO -1 -1", "SCORE 2"}, ""},
        {"line ends too", {"ISREADY\r\nNEWGAME\n"}, {"ISREADY", "NEWGAME"}, ""},
        {"empty messages skipped", {"\0\0\r\nGO 1 2\0\0"s}, {"GO 1 2"}, ""},
        {"unterminated rest", {"ISREADY\0GAMEOVER WIN"s}, {"ISREADY"}, "GAMEOVER WIN"},
        {"nothing at all", {}, {}, ""},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.name);
        MessageSplitter splitter;
        std::vector<std::string> got;
        for (const std::string& read : c.reads) {
            for (std::string& m : splitter.feed(read))
                got.push_back(std::move(m));
        }
        EXPECT_EQ(got, c.messages);
        EXPECT_EQ(splitter.finish().value_or(""), c.rest);
        EXPECT_FALSE(splitter.finish().has_value()); // finish empties it
    }
}

TEST(MessageSplitter, DropsAnOverlongMessageAndRecoversAtItsEnd) {
    MessageSplitter splitter;
    // A run longer than kMaxMessage yields nothing, and the bytes after it are still discarded up
    // to the next terminator; the message after that NUL comes through whole.
    const std::string flood(MessageSplitter::kMaxMessage + 10, 'x');
    EXPECT_TRUE(splitter.feed(flood).empty());
    EXPECT_TRUE(splitter.feed("yyy").empty());
    const auto after = splitter.feed("\0ISREADY\0"s);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0], "ISREADY");
}

TEST(MessageSplitter, KeepsAMessageOfTheLargestSize) {
    MessageSplitter splitter;
    // Exactly kMaxMessage bytes is accepted, so the limit is inclusive.
    const std::string longest(MessageSplitter::kMaxMessage, 'p');
    const auto got = splitter.feed(longest + '\0');
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].size(), MessageSplitter::kMaxMessage);
}

} // namespace
} // namespace sample
