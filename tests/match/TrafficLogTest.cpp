/*
 * These tests pin down the lines of the engine traffic log. Seat lines and Server Send, Recv and
 * Drop lines name a pipe end as 16 uppercase hex digits. Recv text is escaped onto one printable
 * line and cut to one message length. The TrafficLog object writes to a file: reset truncates the
 * file and writes both seat lines, and append adds one line at a time. The last test has threads
 * write concurrently and checks that every line arrives whole.
 */
#include "match/TrafficLog.h"

#include "support/LogText.h"
#include "support/TempDir.h"

#include <algorithm>
#include <climits>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <thread>
#include <vector>

namespace kestrel {
namespace {

using test::readFile;
using test::TempDir;
using test::WorkingDirectory;

TEST(TrafficLog, FormatsPipeEndsAndEntries) {
    // Pipe ends are zero-padded to 16 uppercase hex digits, so 12 becomes C.
    EXPECT_EQ(formatPipeEnd(12), "000000000000000C");
    EXPECT_EQ(formatPipeEnd(0), "0000000000000000");
    // A negative pipe end prints as all zeros, the same as zero.
    EXPECT_EQ(formatPipeEnd(-1), "0000000000000000");
    EXPECT_EQ(formatPipeEnd(INT_MAX), "000000007FFFFFFF");

    EXPECT_EQ(TrafficLog::seatEntry("First", "Alpha", 10, 13),
              "First,Alpha,000000000000000A,000000000000000D");
    // A seat with no engine, such as the human one here, has -1 pipe ends, shown as zeros.
    EXPECT_EQ(TrafficLog::seatEntry("Second", "人間", -1, -1),
              "Second,人間,0000000000000000,0000000000000000");
    EXPECT_EQ(TrafficLog::sendEntry(7, "GO -1 -1"), "Server,Send,0000000000000007,GO -1 -1");
    EXPECT_EQ(TrafficLog::recvEntry(255, "READYOK\r\n"),
              "Server,Recv,00000000000000FF,READYOK\\r\\n");
    // A Drop line reports how many reply bytes were left out of the log.
    EXPECT_EQ(TrafficLog::dropEntry(3, 123456),
              "Server,Drop,0000000000000003,123456 bytes of replies not logged");
}

TEST(TrafficLog, RepliesAreEscapedOntoOneLine) {
    struct Case {
        std::string bytes;
        std::string logged;
    };
    const Case cases[] = {
        {"BESTSHOT 0.1 -30 1", "BESTSHOT 0.1 -30 1"},
        {"READYOK\r\n", "READYOK\\r\\n"},
        {"a\tb", "a\\tb"},
        // The backslash is escaped too, so "\r" as text and a CR never look alike.
        {"\\r", "\\\\r"},
        {"\\x41", "\\\\x41"},
        {std::string("\x01\x1b\x7f\x80\xff", 5), "\\x01\\x1B\\x7F\\x80\\xFF"},
        // An engine trying to write a line of its own.
        {"x\nServer,Send,0000000000000004,GAMEOVER WIN",
         "x\\nServer,Send,0000000000000004,GAMEOVER WIN"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TrafficLog::recvEntry(3, c.bytes), "Server,Recv,0000000000000003," + c.logged)
            << c.logged;

    // Every byte value comes out as printable ASCII and decodes back to itself.
    std::string all;
    // The string holds every byte value from 0 to 255 once.
    for (int byte = 0; byte < 256; ++byte)
        all += static_cast<char>(byte);
    const std::string escaped = escapeLogText(all);
    EXPECT_TRUE(
        std::all_of(escaped.begin(), escaped.end(), [](char c) { return c >= 0x20 && c < 0x7F; }));
    // The test's unescape turns the escaped text back into the original 256 bytes, so the escaping
    // loses nothing.
    EXPECT_EQ(test::unescapeLogText(escaped), all);
}

TEST(TrafficLog, AReplyIsLoggedAtMostOneMessageLong) {
    const std::string prefix = "Server,Recv,0000000000000003,";
    // A 5000-byte reply is cut to its first 1023 bytes.
    EXPECT_EQ(TrafficLog::recvEntry(3, std::string(5000, 'x')), prefix + std::string(1023, 'x'));
}

TEST(TrafficLog, ResetTruncatesAndAppendAddsLines) {
    TempDir dir;
    WorkingDirectory cwd(dir.path());
    // With no path given, the log is output_log.txt in the working directory, which
    // WorkingDirectory has switched to the temporary directory.
    TrafficLog log; // "output_log.txt" in the working directory
    test::writeFile(dir / "output_log.txt", "an older match\n");

    // A successful reset returns a false error and replaces the older match's text with the two
    // seat lines.
    ASSERT_FALSE(log.reset("First,a,0000000000000003,0000000000000004",
                           "Second,b,0000000000000000,0000000000000000"));
    ASSERT_TRUE(log.append("Server,Send,0000000000000004,ISREADY"));
    ASSERT_TRUE(log.append("Server,Recv,0000000000000003,READYOK"));
    EXPECT_EQ(readFile(dir / "output_log.txt"), "First,a,0000000000000003,0000000000000004\n"
                                                "Second,b,0000000000000000,0000000000000000\n"
                                                "Server,Send,0000000000000004,ISREADY\n"
                                                "Server,Recv,0000000000000003,READYOK\n");

    TrafficLog nowhere(dir / "missing" / "log.txt");
    EXPECT_FALSE(nowhere.append("x"));
    // In a directory that does not exist, append returns false and reset returns the no-such-file
    // error.
    EXPECT_EQ(nowhere.reset("a", "b"), std::errc::no_such_file_or_directory);
}

TEST(TrafficLog, ConcurrentEntriesStayWholeLines) {
    TempDir dir;
    TrafficLog log(dir / "log.txt");
    constexpr int kThreads = 4;
    constexpr int kEntries = 400;
    // Long lines make a torn entry likely if a line were ever written in pieces.
    auto lineOf = [](int thread) {
        // Each thread writes its own letter, with lines of 200, 1700, 3200 or 4700 characters, so
        // any torn line stands out.
        return "Server,Send," + formatPipeEnd(thread) + "," +
               std::string(std::size_t(200 + 1500 * thread), char('a' + thread));
    };
    {
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                for (int i = 0; i < kEntries; ++i)
                    log.append(lineOf(t));
            });
    }
    std::map<std::string, int> counts;
    std::istringstream in(readFile(dir / "log.txt"));
    for (std::string line; std::getline(in, line);)
        ++counts[line];
    std::map<std::string, int> expected;
    for (int t = 0; t < kThreads; ++t)
        expected[lineOf(t)] = kEntries;
    // Each thread's line must appear exactly 400 times with nothing else. A mixed or broken line
    // would show up as an extra distinct line.
    EXPECT_TRUE(counts == expected) << counts.size() << " distinct lines";
}

} // namespace
} // namespace kestrel
