// The physics speed test started by SPEED and SPEEDTEST.
#include "client/ClientFixture.h"

#include <regex>

namespace kestrel::test {
namespace {

class SpeedTestCommand : public ClientTest {};

// Each case gets its own viewer, physics counter and handler, so counts and console text never
// carry over between cases. The table shows the count rules: "3x" is read as 3, and a missing,
// zero, negative or non-numeric count falls back to 1000 trials. The lower-case "speedtest" shows
// the command name is matched regardless of case.
TEST_F(SpeedTestCommand, RunsTheCountAskedFor) {
    struct Case {
        std::string line;
        int trials;
    };
    const Case cases[] = {
        {"SPEED 5", 5},        {"speedtest 3x", 3}, {"SPEED", 1000},
        {"SPEEDTEST 0", 1000}, {"SPEED abc", 1000}, {"SPEED -2", 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        HeadlessViewer fresh;
        CountingPhysics counted;
        const SheetState before = markedState();
        fresh.state().setDisplayState(before);
        {
            ClientHandler own(fresh, counted, server, relay, {dir.path(), fixedTime});
            own.handleClientLine(c.line, false);
            own.waitForSpeedTests();
        }
        EXPECT_EQ(counted.simulations.load(), c.trials);
        // regex_match must cover the whole console, so the report must be exactly the trial-count
        // line and the time line, with nothing else printed.
        const std::regex report("試行回数：" + std::to_string(c.trials) + "\n実行時間：[0-9]+ms\n");
        EXPECT_TRUE(std::regex_match(fresh.console(), report)) << fresh.console();
        // The viewer is left alone.
        EXPECT_EQ(fresh.state().displayState().stones[0][0], before.stones[0][0]);
        // Zero repaints and animations show that the trials run apart from the displayed sheet.
        EXPECT_EQ(fresh.repaintCount(), 0);
        EXPECT_EQ(fresh.animationCount(), 0);
    }
}

TEST_F(SpeedTestCommand, NotWhileARelayEngineIsInUse) {
    // With the relay marked as running, SPEED is refused without a word: no simulation runs and
    // the console stays empty.
    relay.running = true;
    localLine("SPEED 5");
    handler.waitForSpeedTests();
    EXPECT_EQ(physics.simulations.load(), 0);
    EXPECT_EQ(viewer.console(), "");
}

TEST(SpeedTest, EachTrialStartsFromTheSamePosition) {
    // A recording stand-in: every trial must see an empty sheet and the tee shot.
    class Recording final : public ShotPhysics {
    public:
        mutable std::vector<SheetState> seen;
        mutable std::vector<float> randoms;
        std::int32_t simulation(SheetState& state, const ShotVector& shot, float random,
                                ShotVector* runShot, std::int32_t steps) const override {
            seen.push_back(state);
            randoms.push_back(random);
            EXPECT_EQ(runShot, nullptr);
            EXPECT_EQ(steps, -1);
            EXPECT_EQ(shot.y, teeShot.y);
            // These writes make the per-trial checks below fail if a trial were handed the state
            // the previous trial left, instead of a fresh start.
            state.shot = 1; // what a real run leaves behind
            state.stones[0][0] = 2.0f;
            return 0;
        }
        std::int32_t simulationEx(SheetState&, const ShotVector&, float, ShotVector*, float*,
                                  std::int32_t, std::int32_t) const override {
            return 0;
        }
        ShotVector createShot(const ShotTarget& target) const override {
            teeTarget = target;
            return teeShot;
        }
        mutable ShotTarget teeTarget{};
        ShotVector teeShot{0.1f, -29.5f, 0, {}};
    } recording;
    std::string console;
    runSpeedTest(
        recording, [&](std::string_view text) { console += text; }, 3);
    // The target handed to createShot. Each simulation call also checks shot.y against teeShot, so
    // every trial throws the shot returned here.
    EXPECT_EQ(recording.teeTarget.x, 2.375f);
    EXPECT_EQ(recording.teeTarget.y, 4.88f);
    EXPECT_EQ(recording.teeTarget.curl, 0);
    ASSERT_EQ(recording.seen.size(), 3u);
    for (const SheetState& state : recording.seen) {
        EXPECT_EQ(state.shot, 0);
        EXPECT_EQ(state.end, 0);
        EXPECT_EQ(state.lastEnd, 0);
        EXPECT_EQ(state.sideToMove, 0);
        EXPECT_EQ(state.stones[0][0], 0.0f);
    }
    // Every trial gets a random value of 0, so all three trials are the same throw.
    for (float random : recording.randoms)
        EXPECT_EQ(random, 0.0f);
}

// With int's maximum as the trial count the run cannot finish on its own. The test only returns if
// destroying the thread stops it, and the count check shows it stopped early.
TEST(SpeedTest, DestroyingStopsALongTestEarly) {
    CountingPhysics counted;
    {
        SpeedTestThread test(
            counted, [](std::string_view) {}, std::numeric_limits<int>::max());
    }
    EXPECT_LT(counted.simulations.load(), std::numeric_limits<int>::max());
}

} // namespace
} // namespace kestrel::test
