/*
 * These tests check the byte budget that limits how many engine replies reach the log in each
 * period. Each call to admit takes the cost of the log entry, the number of reply bytes read and
 * the time. Its decision says whether to log the reply and how many bytes of earlier dropped
 * replies to report first. takeDropped drains whatever drop count is still waiting. Together the
 * tests show that the budget caps logging per period and that every dropped byte is reported
 * exactly once.
 */
#include "match/ReplyLogBudget.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

using namespace std::chrono_literals;
using Clock = ReplyLogBudget::Clock;
constexpr std::size_t kBudget = ReplyLogBudget::kBytesPerPeriod;

TEST(ReplyLogBudget, AFloodCostsOnePeriodsBudgetAndOneNote) {
    ReplyLogBudget budget;
    const Clock::time_point start{};
    std::size_t logged = 0, read = 0, noted = 0;
    // Ten periods of a flood of full-length replies, a hundred times what one may log.
    for (int period = 0; period < 10; ++period) {
        std::size_t loggedThisPeriod = 0, notesThisPeriod = 0;
        for (int reply = 0; reply < 6400; ++reply) {
            const auto now = start + period * ReplyLogBudget::kPeriod + reply * 100us;
            // Each reply costs 1060 bytes against the budget and stands for 1023 bytes read.
            // droppedBefore is counted in those 1023-byte units, so logged bytes plus noted bytes
            // must equal the bytes read.
            const ReplyLogBudget::Decision decision = budget.admit(1060, 1023, now);
            read += 1023;
            if (decision.droppedBefore > 0) {
                noted += decision.droppedBefore;
                ++notesThisPeriod;
            }
            if (decision.log) {
                logged += 1023;
                loggedThisPeriod += 1060;
            }
        }
        // A period fills up to within one entry of the budget but never beyond it.
        EXPECT_LE(loggedThisPeriod, kBudget) << period;
        EXPECT_GT(loggedThisPeriod, kBudget - 1060) << period;
        // The first reply of each later period carries the previous period's drops as a single
        // note. Period 0 has nothing earlier to report.
        EXPECT_EQ(notesThisPeriod, period == 0 ? 0u : 1u) << period;
    }
    // The drops from the last period are only collected here, and a second take finds nothing
    // left.
    noted += budget.takeDropped();
    EXPECT_EQ(budget.takeDropped(), 0u);
    // Nothing is lost without a note.
    EXPECT_EQ(logged + noted, read);
}

TEST(ReplyLogBudget, OnceAPeriodDropsItDropsUntilItsEnd) {
    ReplyLogBudget budget;
    const Clock::time_point start{};
    EXPECT_TRUE(budget.admit(kBudget - 10, 1, start).log);
    // This 20-byte entry would overshoot, so it is dropped. Its 7 bytes go into the pending count.
    EXPECT_FALSE(budget.admit(20, 7, start + 1ms).log);
    // A small reply would fit, but the stretch of dropped replies stays unbroken.
    EXPECT_FALSE(budget.admit(5, 3, start + 2ms).log);
    // The first admit of the next period reports the 7 + 3 = 10 dropped bytes and logs again.
    const ReplyLogBudget::Decision next = budget.admit(20, 4, start + ReplyLogBudget::kPeriod);
    EXPECT_EQ(next.droppedBefore, 10u);
    EXPECT_TRUE(next.log);
}

TEST(ReplyLogBudget, AnEngineThatPlaysTheGameLosesNothing) {
    ReplyLogBudget budget;
    const Clock::time_point start{};
    for (int reply = 0; reply < 1000; ++reply) {
        // Small replies sent 10 ms apart stay inside every period's budget, so none are dropped or
        // noted.
        const ReplyLogBudget::Decision decision = budget.admit(60, 24, start + reply * 10ms);
        EXPECT_TRUE(decision.log);
        EXPECT_EQ(decision.droppedBefore, 0u);
    }
    EXPECT_EQ(budget.takeDropped(), 0u);
}

} // namespace
} // namespace kestrel
