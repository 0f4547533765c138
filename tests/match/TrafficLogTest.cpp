#include "match/TrafficLog.h"

#include "support/TempDir.h"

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
    EXPECT_EQ(formatPipeEnd(12), "000000000000000C");
    EXPECT_EQ(formatPipeEnd(0), "0000000000000000");
    EXPECT_EQ(formatPipeEnd(-1), "0000000000000000");
    EXPECT_EQ(formatPipeEnd(INT_MAX), "000000007FFFFFFF");

    EXPECT_EQ(TrafficLog::seatEntry("First", "Alpha", 10, 13),
              "First,Alpha,000000000000000A,000000000000000D");
    EXPECT_EQ(TrafficLog::seatEntry("Second", "人間", -1, -1),
              "Second,人間,0000000000000000,0000000000000000");
    EXPECT_EQ(TrafficLog::sendEntry(7, "GO -1 -1"), "Server,Send,0000000000000007,GO -1 -1");
    EXPECT_EQ(TrafficLog::recvEntry(255, "READYOK\r\n"),
              "Server,Recv,00000000000000FF,READYOK\r\n");
}

TEST(TrafficLog, ResetTruncatesAndAppendAddsLines) {
    TempDir dir;
    WorkingDirectory cwd(dir.path());
    TrafficLog log; // "output_log.txt" in the working directory
    test::writeFile(dir / "output_log.txt", "an older match\n");

    ASSERT_TRUE(log.reset("First,a,0000000000000003,0000000000000004",
                          "Second,b,0000000000000000,0000000000000000"));
    ASSERT_TRUE(log.append("Server,Send,0000000000000004,ISREADY"));
    ASSERT_TRUE(log.append("Server,Recv,0000000000000003,READYOK\r\n"));
    EXPECT_EQ(readFile(dir / "output_log.txt"), "First,a,0000000000000003,0000000000000004\n"
                                                "Second,b,0000000000000000,0000000000000000\n"
                                                "Server,Send,0000000000000004,ISREADY\n"
                                                "Server,Recv,0000000000000003,READYOK\r\n\n");

    TrafficLog nowhere(dir / "missing" / "log.txt");
    EXPECT_FALSE(nowhere.append("x"));
}

TEST(TrafficLog, ConcurrentEntriesStayWholeLines) {
    TempDir dir;
    TrafficLog log(dir / "log.txt");
    constexpr int kThreads = 4;
    constexpr int kEntries = 400;
    // Long lines make a torn entry likely if a line were ever written in pieces.
    auto lineOf = [](int thread) {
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
    EXPECT_TRUE(counts == expected) << counts.size() << " distinct lines";
}

} // namespace
} // namespace kestrel
