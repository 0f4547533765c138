// The referee's small units on their own: the thinking clock, the handshake, the series score
// and the inbox.
#include "match/Handshake.h"
#include "match/MatchInbox.h"
#include "match/SeriesScore.h"
#include "match/ThinkingClock.h"

#include <gtest/gtest.h>

#include <thread>

namespace kestrel {
namespace {

using namespace std::chrono_literals;

// The clock is charged only for stop minus start, and the balance carries over from one run to the
// next.
TEST(ThinkingClock, ChargesOnlyTheTimeBetweenStartAndStop) {
    ThinkingClock clock(5000);
    EXPECT_FALSE(clock.running());
    EXPECT_EQ(clock.left(100), std::nullopt); // not thinking: nothing to count
    clock.start(1000);
    // 4700 is the 5000 limit less the 300 ms since the start at 1000.
    EXPECT_EQ(clock.left(1300), 4700);
    clock.stop(1300);
    EXPECT_EQ(clock.remainingMs(), 4700);
    clock.start(9000);
    // The second run starts from the 4700 left, and 13700 minus 9000 uses all of it.
    EXPECT_EQ(clock.left(13700), 0);
    clock.stop(13750); // answered in the last instant: below zero, the game goes on
    // 13750 minus 9000 is 4750, which is 50 more than the 4700 that was left.
    EXPECT_EQ(clock.remainingMs(), -50);
    // reset() restores the full limit and leaves the clock stopped.
    clock.reset();
    EXPECT_EQ(clock.remainingMs(), 5000);
    EXPECT_FALSE(clock.running());
}

TEST(ThinkingClock, Edges) {
    struct Case {
        const char* what;
        int limit;
        std::uint32_t start, stop;
        int remainingAfter;
    };
    // The wrap case spans 0x200, that is 512 ticks, which leaves 2000 minus 512. The tick-0 case
    // expects 601, one more than 1000 minus 400. Where 1000 minus 1001 would give -1, -2 is
    // expected instead.
    const Case cases[] = {
        {"no limit is never charged", kNoTimeLimit, 10, 99999, kNoTimeLimit},
        {"across the counter's wrap", 2000, 0xFFFFFF00u, 0x00000100u, 1488},
        {"a start at tick 0 still runs", 1000, 0, 400, 601},
        // A stop that would land on -1 would read as "no limit" ever after.
        {"never lands on the no-limit value", 1000, 5000, 6001, -2},
    };
    for (const Case& c : cases) {
        ThinkingClock clock(c.limit);
        clock.start(c.start);
        EXPECT_TRUE(clock.running()) << c.what;
        clock.stop(c.stop);
        EXPECT_EQ(clock.remainingMs(), c.remainingAfter) << c.what;
    }
    // A clock built without a limit reports no count, even while it runs.
    ThinkingClock unlimited;
    unlimited.start(5);
    EXPECT_EQ(unlimited.left(100000), std::nullopt);
    EXPECT_EQ(unlimited.allowanceLeft(5, 100000), std::nullopt);
    // allowanceLeft takes the start and the current tick directly, so it gives 3000 less the 2000
    // between 100 and 2100 on a clock that was never started.
    EXPECT_EQ(ThinkingClock(3000).allowanceLeft(100, 2100), 1000);
}

TEST(Handshake, ReadyOnceEveryEngineHasAnswered) {
    Handshake handshake;
    // Each flag marks its seat as a person, and since() reports 500, the tick the wait began, for
    // each seat.
    handshake.begin({false, false}, 500);
    EXPECT_TRUE(handshake.awaiting(0));
    EXPECT_EQ(handshake.since(1), 500u);
    // readyOk() is true only on the answer that completes the handshake, so seat 1 alone gives
    // false.
    EXPECT_FALSE(handshake.readyOk(1));
    EXPECT_FALSE(handshake.readyOk(1)); // a second READYOK changes nothing
    EXPECT_FALSE(handshake.complete());
    EXPECT_TRUE(handshake.readyOk(0));
    EXPECT_FALSE(handshake.readyOk(0)); // completes once only
    EXPECT_FALSE(handshake.awaiting(0));

    // A person is ready at once and never waited for; a start at tick 0 still counts.
    handshake.begin({true, false}, 0);
    EXPECT_FALSE(handshake.awaiting(0));
    EXPECT_TRUE(handshake.awaiting(1));
    // forget() drops a seat from the wait without any READYOK from it.
    handshake.forget(1);
    EXPECT_FALSE(handshake.awaiting(1));
    // With every seat a person, the handshake is complete as soon as it begins.
    handshake.begin({true, true}, 7);
    EXPECT_TRUE(handshake.complete());
}

TEST(SeriesScore, CountsPerPlayerWhateverTheSeats) {
    struct Case {
        const char* what;
        Totals totals;
        bool exchanged;
        std::optional<int> loser;
        SeriesCounters expected;
    };
    // Totals are listed by seat, and with exchanged set the first seat is player B, so {5, 2}
    // gives B five points. A loser seat decides the win whatever the totals, while the points are
    // still counted as scored: in the fourth case A leads 4 to 0 and B wins. Expected counters
    // read winsA, winsB, draws, pointsA, pointsB.
    const Case cases[] = {
        {"A first wins", {3, 1}, false, std::nullopt, {1, 0, 0, 3, 1}},
        {"B first wins 5 to 2", {5, 2}, true, std::nullopt, {0, 1, 0, 2, 5}},
        {"a draw", {2, 2}, true, std::nullopt, {0, 0, 1, 2, 2}},
        {"the leader runs out of time", {4, 0}, false, 0, {0, 1, 0, 4, 0}},
        {"B first loses on time", {0, 0}, true, 0, {1, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SeriesCounters counters;
        countGame(counters, c.totals, c.exchanged, c.loser);
        EXPECT_EQ(counters.winsA, c.expected.winsA) << c.what;
        EXPECT_EQ(counters.winsB, c.expected.winsB) << c.what;
        EXPECT_EQ(counters.draws, c.expected.draws) << c.what;
        EXPECT_EQ(counters.pointsA, c.expected.pointsA) << c.what;
        EXPECT_EQ(counters.pointsB, c.expected.pointsB) << c.what;
        // Each case counts exactly one game on fresh counters.
        EXPECT_EQ(counters.gamesPlayed(), 1) << c.what;
    }
}

TEST(MatchInbox, KeepsOrderAndAnAbortOvertakesWhatWaits) {
    MatchInbox inbox;
    InboxItem item;
    // An empty inbox gives up once the timeout has passed.
    EXPECT_EQ(inbox.wait(1ms, item), MatchInbox::Outcome::TimedOut);
    for (const char* text : {"one", "two"})
        inbox.push({InboxItem::Kind::Reply, 0, text, 0});
    // A wait with no timeout takes the oldest item first, which leaves "two" queued.
    ASSERT_EQ(inbox.wait(std::nullopt, item), MatchInbox::Outcome::Item);
    EXPECT_EQ(item.text, "one");
    inbox.abort();
    EXPECT_TRUE(inbox.aborted());
    // After abort(), every wait reports Aborted even though "two" still waits, and a long timeout
    // does not delay the answer.
    EXPECT_EQ(inbox.wait(std::nullopt, item), MatchInbox::Outcome::Aborted);
    EXPECT_EQ(inbox.wait(1h, item), MatchInbox::Outcome::Aborted);
}

TEST(MatchInbox, AWaitEndsWhenAnotherThreadPuts) {
    MatchInbox inbox;
    // The push may land before or after the wait starts, and either way the wait takes the item.
    std::thread feeder([&] { inbox.push({InboxItem::Kind::SeatEnded, 1, "gone", 0}); });
    InboxItem item;
    // Without a timeout this returns only because the item came.
    ASSERT_EQ(inbox.wait(std::nullopt, item), MatchInbox::Outcome::Item);
    EXPECT_EQ(item.kind, InboxItem::Kind::SeatEnded);
    EXPECT_EQ(item.player, 1);
    feeder.join();
}

} // namespace
} // namespace kestrel
