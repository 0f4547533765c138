#include "match/PlayerChannel.h"

#include "support/FakeEngine.h"
#include "support/LogText.h"
#include "support/TempDir.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <vector>

namespace kestrel {
namespace {

using namespace std::string_literals;
using test::FakeEngine;
using test::readFile;
using test::TempDir;
namespace fs = std::filesystem;

constexpr std::chrono::seconds kHangGuard{20};

// Runs `work` on another thread. If it hangs, the test fails and `channel` (if any) is
// terminated to release it; if even that does not help, the run ends.
template <class Work>
auto finishesWithin(PlayerChannel* channel, Work work, std::chrono::seconds limit = kHangGuard) {
    auto done = std::async(std::launch::async, std::move(work));
    if (done.wait_for(limit) != std::future_status::ready) {
        ADD_FAILURE() << "a channel operation did not return within " << limit.count() << " s";
        if (channel)
            channel->terminate();
        if (done.wait_for(limit) != std::future_status::ready) {
            std::fprintf(stderr, "a channel operation hangs\n");
            std::abort();
        }
    }
    return done.get();
}

struct Started {
    TempDir dir;
    TrafficLog log{dir / "output_log.txt"};
    std::unique_ptr<FakeEngine> engine;
    std::unique_ptr<PlayerChannel> channel;

    explicit Started(const std::string& script, bool execEngine = true) {
        engine = std::make_unique<FakeEngine>(dir, "engine.sh", script, execEngine);
        std::string error;
        channel = PlayerChannel::start(engine->path(), log, error);
        EXPECT_NE(channel, nullptr) << error;
    }
    std::string logText() const { return readFile(log.file()); }
    std::string send(const std::string& text) const {
        return "Server,Send," + formatPipeEnd(channel->writeFd()) + "," + text + "\n";
    }
    std::string recv(const std::string& bytes) const {
        return "Server,Recv," + formatPipeEnd(channel->readFd()) + "," + bytes + "\n";
    }
};

TEST(PlayerChannel, SendsTextAndNulAndLogsIt) {
    Started s("");
    ASSERT_NE(s.channel, nullptr);
    EXPECT_EQ(s.channel->send("ISREADY"), 8);
    EXPECT_EQ(s.channel->send("GO -1 -1"), 9);
    EXPECT_EQ(s.channel->send(""), 1);
    ASSERT_TRUE(s.engine->waitForMessages(3));
    EXPECT_EQ(s.engine->received(), "ISREADY\0GO -1 -1\0\0"s);
    EXPECT_EQ(s.logText(), s.send("ISREADY") + s.send("GO -1 -1") + s.send(""));
}

TEST(PlayerChannel, ReadsOneMessagePerReadCutAtLineEnd) {
    struct Case {
        std::string reply; // as the engine writes it, escapes unresolved
        std::string bytes; // what one read gets
        std::string message;
        std::string logged; // escaped, as the traffic log shows it
    };
    const std::string longLine(1023, 'L');
    const std::vector<Case> cases = {
        {"READYOK\\r\\n", "READYOK\r\n", "READYOK", "READYOK\\r\\n"},
        {"BESTSHOT 1 2 0\\nREADYOK\\n", "BESTSHOT 1 2 0\nREADYOK\n", "BESTSHOT 1 2 0",
         "BESTSHOT 1 2 0\\nREADYOK\\n"},
        {"bestshot 0.5 -30.25 1\\rmore", "bestshot 0.5 -30.25 1\rmore", "bestshot 0.5 -30.25 1",
         "bestshot 0.5 -30.25 1\\rmore"},
        // An engine that ends its messages with NUL as the server does.
        {"READYOK\\0junk", "READYOK\0junk"s, "READYOK", "READYOK"},
        // Leading blanks and line ends are skipped before the cut.
        {"\\r\\n  READYOK", "\r\n  READYOK", "READYOK", "\\r\\n  READYOK"},
        {"\\xff\\x01\\x7fbin",
         "\xff\x01\x7f"s
         "bin",
         "\xff\x01\x7f"s
         "bin",
         "\\xFF\\x01\\x7Fbin"},
        // A line of its own in the traffic log is what the escaping denies an engine.
        {"x\\nFirst,forged,0000000000000000,0000000000000000",
         "x\nFirst,forged,0000000000000000,0000000000000000", "x",
         "x\\nFirst,forged,0000000000000000,0000000000000000"},
        {"back\\\\slash", "back\\slash", "back\\slash", "back\\\\slash"},
        {longLine, longLine, longLine, longLine},
    };
    std::string script;
    for (std::size_t i = 0; i < cases.size(); ++i)
        script += "on GO#" + std::to_string(i + 1) + " reply " + cases[i].reply + "\n";
    Started s(script);
    ASSERT_NE(s.channel, nullptr);

    std::string expectedLog;
    for (const Case& c : cases) {
        s.channel->send("GO -1 -1");
        std::string message = "stale";
        int got = finishesWithin(s.channel.get(), [&] { return s.channel->read(message); });
        EXPECT_EQ(got, int(c.bytes.size())) << c.reply;
        EXPECT_EQ(message, c.message) << c.reply;
        expectedLog += s.send("GO -1 -1") + s.recv(c.logged);
    }
    EXPECT_EQ(s.logText(), expectedLog);
}

TEST(PlayerChannel, OverlongOutputArrivesInPiecesOfAtMost1023Bytes) {
    Started s("on GO burst 1500 x\n");
    ASSERT_NE(s.channel, nullptr);
    s.channel->send("GO -1 -1");
    std::string message;
    // One write of 1500 bytes is in the pipe as a whole before the first read sees it.
    EXPECT_EQ(finishesWithin(s.channel.get(), [&] { return s.channel->read(message); }), 1023);
    EXPECT_EQ(message, std::string(1023, 'x'));
    EXPECT_EQ(finishesWithin(s.channel.get(), [&] { return s.channel->read(message); }), 477);
    EXPECT_EQ(message, std::string(477, 'x'));
}

TEST(PlayerChannel, AFloodKeepsTheLogInLinesAndNotesWhatItDrops) {
    // Line ends, control bytes and backslashes in every reply; no NUL, so each read is
    // logged whole or counted whole.
    const std::string reply = "BESTSHOT 1 2 0\r\n" + std::string(700, 'f') + "\x01\\\n";
    constexpr long kReplies = 3000;
    Started s("on @start flood " + std::to_string(kReplies) + " BESTSHOT 1 2 0\\r\\n" +
              std::string(700, 'f') +
              "\\x01\\\\\\n\n"
              "on @start exit 0\n");
    ASSERT_NE(s.channel, nullptr);
    std::string message;
    std::size_t read = 0;
    for (;;) {
        const int got = finishesWithin(s.channel.get(), [&] { return s.channel->read(message); });
        ASSERT_GE(got, 0);
        if (got == 0)
            break;
        read += static_cast<std::size_t>(got);
    }
    ASSERT_EQ(read, reply.size() * kReplies);

    const std::string recvPrefix = "Server,Recv," + formatPipeEnd(s.channel->readFd()) + ",";
    const std::string dropPrefix = "Server,Drop," + formatPipeEnd(s.channel->readFd()) + ",";
    const std::string dropSuffix = " bytes of replies not logged";
    std::size_t logged = 0, noted = 0;
    std::istringstream lines(s.logText());
    for (std::string line; std::getline(lines, line);) {
        ASSERT_TRUE(std::all_of(line.begin(), line.end(), [](char c) {
            return c >= 0x20 && c < 0x7F;
        })) << line;
        if (line.rfind(recvPrefix, 0) == 0) {
            const std::string bytes = test::unescapeLogText(line.substr(recvPrefix.size()));
            EXPECT_LE(bytes.size(), PlayerChannel::kMaxMessage);
            logged += bytes.size();
        } else {
            ASSERT_EQ(line.rfind(dropPrefix, 0), 0u) << line;
            ASSERT_GT(line.size(), dropPrefix.size() + dropSuffix.size()) << line;
            ASSERT_EQ(line.substr(line.size() - dropSuffix.size()), dropSuffix) << line;
            noted += std::stoul(line.substr(dropPrefix.size()));
        }
    }
    // Whatever the log left out, it said so.
    EXPECT_EQ(logged + noted, read);
}

TEST(PlayerChannel, EngineThatExitsGivesEndOfChannel) {
    Started s("on ISREADY exit 0\n");
    ASSERT_NE(s.channel, nullptr);
    s.channel->send("ISREADY");
    std::string message = "stale";
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(finishesWithin(s.channel.get(), [&] { return s.channel->read(message); }), 0);
        EXPECT_EQ(message, "");
    }
    // Writing to the dead engine fails instead of killing this process with SIGPIPE.
    EXPECT_EQ(s.channel->send("GO -1 -1"), -1);
    EXPECT_EQ(s.logText(), s.send("ISREADY") + s.send("GO -1 -1")); // an empty read logs nothing
    const pid_t pid = s.channel->pid();
    s.channel->terminate();
    EXPECT_TRUE(s.channel->hasExited());
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

// A reader thread blocked in read() while this thread sends; terminate() releases it. With
// `execEngine` false the engine runs under a shell that stays, so killing the started
// process does not close the output pipe: only the channel's own wake-up can end the read.
class BlockedRead : public testing::TestWithParam<bool> {};

TEST_P(BlockedRead, EndsOnTerminate) {
    const bool execEngine = GetParam();
    if (!execEngine) { // the shell's orphaned child then comes to us, and we reap it below
        ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    }
    {
        Started s("on ISREADY reply READYOK\n", execEngine);
        ASSERT_NE(s.channel, nullptr);
        std::mutex mutex;
        std::condition_variable changed;
        std::vector<std::string> messages;
        int last = 1;
        std::jthread reader([&] {
            for (;;) {
                std::string message;
                int got = s.channel->read(message);
                std::lock_guard lock(mutex);
                last = got;
                changed.notify_all();
                if (got <= 0)
                    break;
                messages.push_back(message);
            }
        });
        EXPECT_EQ(s.channel->send("ISREADY"), 8);
        {
            std::unique_lock lock(mutex);
            changed.wait_for(lock, kHangGuard, [&] { return !messages.empty(); });
            EXPECT_EQ(messages, std::vector<std::string>{"READYOK"});
        }
        // The reader is now waiting for more.
        s.channel->terminate();
        {
            std::unique_lock lock(mutex);
            if (!changed.wait_for(lock, kHangGuard, [&] { return last <= 0; })) {
                std::fprintf(stderr, "read() stayed blocked after terminate()\n");
                std::abort();
            }
            EXPECT_EQ(last, 0);
        }
        std::string message;
        EXPECT_EQ(s.channel->read(message), 0);
    }
    // With the channel gone an orphaned engine sees the end of its input and exits.
    finishesWithin(nullptr, [] {
        int status = 0;
        while (::waitpid(-1, &status, 0) > 0 || errno == EINTR) {
        }
        return 0;
    });
}

INSTANTIATE_TEST_SUITE_P(PlayerChannel, BlockedRead, testing::Values(true, false),
                         [](const auto& param) { return param.param ? "Exec" : "ShellStays"; });

TEST(PlayerChannel, EngineThatStopsReadingDoesNotBlockSends) {
    Started s("on @start delay 100000\n"); // never reads its input
    ASSERT_NE(s.channel, nullptr);
    const std::string message(1000, 'P');
    int failed = finishesWithin(s.channel.get(), [&] {
        // A pipe holds 64 KiB by default; give up well beyond that.
        for (int i = 0; i < 1000; ++i)
            if (s.channel->send(message) < 0)
                return i;
        return -1;
    });
    EXPECT_GT(failed, 0);
}

std::vector<std::string> openDescriptors(pid_t pid, std::vector<std::string>& targets) {
    std::vector<std::string> fds;
    for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd")) {
        fds.push_back(entry.path().filename().string());
        std::error_code ignored;
        targets.push_back(fs::read_symlink(entry.path(), ignored).string());
    }
    return fds;
}

TEST(PlayerChannel, EngineSeesNothingButItsOwnStreams) {
    TempDir dir;
    TrafficLog log(dir / "output_log.txt");
    FakeEngine first(dir, "first.sh", "on ISREADY reply READYOK\n");
    FakeEngine second(dir, "second.sh", "on ISREADY reply READYOK\n");
    std::string error;
    auto one = PlayerChannel::start(first.path(), log, error);
    ASSERT_NE(one, nullptr) << error;
    auto two = PlayerChannel::start(second.path(), log, error);
    ASSERT_NE(two, nullptr) << error;
    // Once it answers, the wrapper has become the engine itself.
    two->send("ISREADY");
    std::string message;
    ASSERT_EQ(finishesWithin(two.get(), [&] { return two->read(message); }), 7);

    std::vector<std::string> targets;
    std::vector<std::string> fds = openDescriptors(two->pid(), targets);
    ASSERT_GE(fds.size(), 3u);
    for (std::size_t i = 0; i < fds.size(); ++i) {
        if (fds[i] == "0" || fds[i] == "1") {
            EXPECT_EQ(targets[i].rfind("pipe:", 0), 0u) << fds[i] << " -> " << targets[i];
        } else if (fds[i] != "2") { // the engine's own record file is the only other one
            EXPECT_EQ(fs::path(targets[i]), second.recordFile()) << fds[i] << " -> " << targets[i];
        }
    }

    // SIGPIPE is ignored here, but the engine gets the default back.
    std::ifstream status("/proc/" + std::to_string(two->pid()) + "/status");
    std::string line;
    while (std::getline(status, line) && line.rfind("SigIgn:", 0) != 0) {
    }
    ASSERT_FALSE(line.empty());
    unsigned long long ignored = std::stoull(line.substr(7), nullptr, 16);
    EXPECT_EQ(ignored & (1ull << (SIGPIPE - 1)), 0u) << line;
}

} // namespace
} // namespace kestrel
