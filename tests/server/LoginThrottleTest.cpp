// Failed logins from one address: a few free, then doubling delays up to a cap, forgotten
// after a quiet period or a success, with a bounded table.
#include "server/LoginThrottle.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace kestrel {
namespace {

using namespace std::chrono_literals;
using Clock = LoginThrottle::Clock;

// A fixed instant far from the clock's epoch. The throttle takes the time as an argument, so every
// test replays exact instants without waiting.
const Clock::time_point kStart = Clock::time_point() + 1000h;

// Records the given number of failures, all at one instant; a count of zero records none.
void failTimes(LoginThrottle& throttle, const std::string& address, int times,
               Clock::time_point now = kStart) {
    for (int i = 0; i < times; ++i)
        throttle.failed(address, now);
}

TEST(LoginThrottle, ThreeFreeFailuresThenDoublingDelaysUpToTheCap) {
    struct Step {
        int failures;
        std::chrono::milliseconds delay;
    };
    // Counts are cumulative. Three failures are free; the fourth through eighth entries give 1 s,
    // 2 s, 4 s, 8 s and 16 s, doubling each time. Eight would give 32 s and is capped at 30 s, and
    // a count of 200 stays at the cap.
    const Step steps[] = {{0, 0s}, {1, 0s},  {2, 0s},  {3, 1s},  {4, 2s},   {5, 4s},
                          {6, 8s}, {7, 16s}, {8, 30s}, {9, 30s}, {200, 30s}};
    LoginThrottle throttle;
    int failures = 0;
    for (const Step& step : steps) {
        // Only the difference from the previous step is added, so failures accumulate across
        // steps.
        failTimes(throttle, "203.0.113.7", step.failures - failures);
        failures = step.failures;
        EXPECT_EQ(throttle.delayFor("203.0.113.7", kStart), step.delay)
            << "after " << failures << " failures";
    }
    EXPECT_EQ(throttle.delayFor("203.0.113.8", kStart), 0s) << "another address";
}

TEST(LoginThrottle, ASuccessStartsTheAddressAfresh) {
    LoginThrottle throttle;
    failTimes(throttle, "a", 6);
    failTimes(throttle, "b", 6);
    // succeeded clears only "a"; "b" keeps its six failures, which give 8 s. "a" then needs three
    // new failures before any delay, and the size of 2 shows it was entered again.
    throttle.succeeded("a");
    EXPECT_EQ(throttle.delayFor("a", kStart), 0s);
    EXPECT_EQ(throttle.delayFor("b", kStart), 8s);
    failTimes(throttle, "a", 2);
    EXPECT_EQ(throttle.delayFor("a", kStart), 0s);
    failTimes(throttle, "a", 1);
    EXPECT_EQ(throttle.delayFor("a", kStart), 1s);
    EXPECT_EQ(throttle.size(), 2u);
}

TEST(LoginThrottle, AnAddressQuietForFifteenMinutesIsForgotten) {
    LoginThrottle throttle;
    failTimes(throttle, "a", 5);
    // Five failures give 4 s up to 1 ms before the quiet period ends. At exactly 15 minutes after
    // the last failure the entry is gone, and the size of 0 shows delayFor itself removed it.
    EXPECT_EQ(throttle.delayFor("a", kStart + 15min - 1ms), 4s);
    EXPECT_EQ(throttle.delayFor("a", kStart + 15min), 0s);
    EXPECT_EQ(throttle.size(), 0u);

    // Counting starts again: three free failures, not a continuation.
    failTimes(throttle, "a", 5, kStart);
    // The five failures at kStart are 20 minutes old by now, so these three start a fresh count:
    // three failures give 1 s, not the 8 s that eight would give.
    failTimes(throttle, "a", 3, kStart + 20min);
    EXPECT_EQ(throttle.delayFor("a", kStart + 20min), 1s);

    // Each failure starts the quiet period again.
    failTimes(throttle, "a", 1, kStart + 30min);
    // The fourth failure at 30 minutes restarts the quiet period, so at 44 minutes the count of
    // four still stands and gives 2 s.
    EXPECT_EQ(throttle.delayFor("a", kStart + 44min), 2s);
}

TEST(LoginThrottle, AFloodOfAddressesForgetsTheLongestQuietFirst) {
    LoginThrottle throttle;
    failTimes(throttle, "old", 5);
    failTimes(throttle, "kept", 5);
    int flood = 0;
    for (; flood < 9998; ++flood)
        throttle.failed("flood-" + std::to_string(flood), kStart + 1s);
    // old, kept and 9998 flood addresses fill the table's 10000 entries.
    EXPECT_EQ(throttle.size(), 10000u);
    // Refreshing kept makes it the most recent entry of the first fill.
    throttle.failed("kept", kStart + 2s);
    // Replaces everything but "kept", which failed last.
    for (; flood < 9998 + 9999; ++flood)
        throttle.failed("flood-" + std::to_string(flood), kStart + 3s);
    // Each new address at a full table evicts the entry with the oldest last failure. That is old
    // first, then the 9998 floods from one second in, 9999 evictions in all, which leaves kept
    // with its six failures.
    EXPECT_EQ(throttle.size(), 10000u);
    EXPECT_EQ(throttle.delayFor("old", kStart + 3s), 0s);
    EXPECT_EQ(throttle.delayFor("kept", kStart + 3s), 8s);

    // One more new address evicts kept, now the oldest entry, so its delay drops to 0.
    throttle.failed("flood-" + std::to_string(flood), kStart + 3s);
    EXPECT_EQ(throttle.size(), 10000u);
    EXPECT_EQ(throttle.delayFor("kept", kStart + 3s), 0s);
}

TEST(LoginThrottle, ThreadsShareOneTable) {
    LoginThrottle throttle;
    constexpr int kThreads = 4;
    constexpr int kAddresses = 50;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&throttle, t] {
            for (int a = 0; a < kAddresses; ++a) {
                const std::string address = std::to_string(t) + "/" + std::to_string(a);
                // Each thread's last touch of "shared" is succeeded, so whatever the interleaving,
                // that entry is gone at the end. Only the 200 per-thread addresses remain, each
                // with three failures giving 1 s.
                throttle.failed("shared", kStart);
                failTimes(throttle, address, 3);
                static_cast<void>(throttle.delayFor(address, kStart));
                throttle.succeeded("shared");
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(throttle.size(), std::size_t{kThreads * kAddresses});
    for (int t = 0; t < kThreads; ++t) {
        for (int a = 0; a < kAddresses; ++a)
            ASSERT_EQ(throttle.delayFor(std::to_string(t) + "/" + std::to_string(a), kStart), 1s);
    }
}

} // namespace
} // namespace kestrel
