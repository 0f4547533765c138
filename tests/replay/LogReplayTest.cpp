// The log replay over logs written by real matches: opening, stepping both ways, the ends
// of the log, 再生 with its animation, and logs that are damaged or not logs at all.
#include "replay/LogReplay.h"

#include "client/ClientLinks.h"
#include "replay/ShotAnimation.h"
#include "support/MatchFixture.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

using test::FakeEngine;
using test::kPlayer;

// A viewer whose animations run the real playback at once and, as the window does, step the
// replay when they end.
class ReplayViewer final : public HeadlessViewer {
public:
    ~ReplayViewer() override { joinAnimations(); }
    std::function<void()> replayNext;
    std::atomic<int> played{0};

protected:
    void playShotAnimation(const ShotVector& shot, const SheetState& from) override {
        ShotAnimationHooks hooks;
        std::uint32_t tick = 0;
        hooks.clock = [&tick] { return tick += 1000; }; // every frame is due at once
        hooks.replayNext = replayNext;
        ++played;
        runShotAnimation(*this, test::physics(), shot, from, hooks);
    }
};

class Relay final : public RelayEngine {
public:
    std::atomic<bool> running{false};
    bool inUse() const override { return running; }
    void write(std::string_view) override {}
};

// Logs of real matches, made once: a two-end game, an aborted game and a series' second game.
class LogReplayTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        logs_ = new test::TempDir;
        test::WorkingDirectory cwd(logs_->path());
        HeadlessViewer viewer;
        MatchPresenter presenter(viewer);
        MatchController controller(test::physics(), presenter);
        FakeEngine alpha(*logs_, "alpha", kPlayer);
        FakeEngine beta(*logs_, "beta",
                        "on ISREADY reply READYOK\n"
                        "on GO reply BESTSHOT -0.1 -2.3 1\n");
        NewGameSettings settings;
        settings.ends = 2;
        settings.firstEngine = alpha.path();
        settings.secondEngine = beta.path();
        ASSERT_TRUE(controller.startMatch(settings));
        ASSERT_TRUE(controller.waitUntilFinished(std::chrono::seconds(60)));
        gameLog_ = test::gameLogIn(logs_->path());
        std::filesystem::rename(gameLog_, logs_->path() / "game.ksl");
        gameLog_ = logs_->path() / "game.ksl";

        FakeEngine slow(*logs_, "slow",
                        "on ISREADY reply READYOK\n"
                        "on GO#3 delay 100000\n"
                        "on GO reply BESTSHOT 0.05 -2.2 0\n");
        settings.secondEngine = slow.path();
        ASSERT_TRUE(controller.startMatch(settings));
        ASSERT_TRUE(slow.waitForMessages(4 + 2 + 1 + 2 + 2 + 1 + 2 + 2 + 1));
        controller.abortMatch();
        ASSERT_TRUE(controller.waitUntilFinished(std::chrono::seconds(60)));
        abortedLog_ = test::gameLogIn(logs_->path());
        std::filesystem::rename(abortedLog_, logs_->path() / "aborted.ksl");
        abortedLog_ = logs_->path() / "aborted.ksl";

        // A series of two one-end games with the seats exchanged: the second game's log.
        settings.ends = 1;
        settings.secondEngine = beta.path();
        settings.games = 2;
        settings.changePlayer = 1;
        ASSERT_TRUE(controller.startMatch(settings));
        ASSERT_TRUE(controller.waitUntilFinished(std::chrono::seconds(60)));
        for (const auto& entry : std::filesystem::directory_iterator(logs_->path() / "Log"))
            if (entry.path().filename().string().rfind("beta - alpha", 0) == 0)
                seriesLog_ = entry.path();
        ASSERT_FALSE(seriesLog_.empty());
    }
    static void TearDownTestSuite() {
        delete logs_;
        logs_ = nullptr;
    }

    LogReplayTest() {
        viewer_.replayNext = [this] { replay_.next(); };
        for (ControlId button : kReplayButtons)
            viewer_.setControlEnabled(button, false);
    }

    SheetState shown() const { return viewer_.state().displayState(); }
    std::pair<int, int> at() const { return {shown().end, shown().shot}; }
    bool enabled(ControlId id) const { return viewer_.state().controlEnabled(id); }
    // The stones of the log's POSITION at a cursor, as the client handler reads them.
    std::string positionAt(const std::filesystem::path& log, int end, int shot) const {
        return LogReplay::readValue(log, end, shot, "POSITION");
    }
    std::string stonesShown() const {
        std::string text = "POSITION";
        char number[32];
        for (const auto& stone : shown().stones)
            for (float v : stone) {
                std::snprintf(number, sizeof number, " %f", static_cast<double>(v));
                text += number;
            }
        return text;
    }

    static test::TempDir* logs_;
    static std::filesystem::path gameLog_;
    static std::filesystem::path abortedLog_;
    static std::filesystem::path seriesLog_;

    ReplayViewer viewer_;
    NoServer server_;
    Relay relay_;
    ClientHandler client_{viewer_, test::physics(), server_, relay_};
    int standardSpeedChosen_ = 0;
    LogReplay replay_{viewer_, client_, [this] {
                          ++standardSpeedChosen_;
                          viewer_.state().setDrawSpeed(1.0f);
                      }};
};

test::TempDir* LogReplayTest::logs_ = nullptr;
std::filesystem::path LogReplayTest::gameLog_;
std::filesystem::path LogReplayTest::abortedLog_;
std::filesystem::path LogReplayTest::seriesLog_;

TEST_F(LogReplayTest, OpeningShowsTheFirstPositionNamesAndScores) {
    replay_.open(gameLog_);
    EXPECT_EQ(viewer_.state().replayLogPath(), gameLog_.string());
    EXPECT_EQ(at(), std::make_pair(0, 0));
    EXPECT_EQ(shown().lastEnd, 2);
    EXPECT_EQ(viewer_.state().scoreCell(kFirstNameCell), "alpha");
    EXPECT_EQ(viewer_.state().scoreCell(kSecondNameCell), "beta");
    for (int end = 0; end < 2; ++end) {
        const std::string score = LogReplay::readValue(gameLog_, end, 16, "SCORE");
        EXPECT_EQ("SCORE " + std::to_string(shown().score[end]), score) << end;
    }
    EXPECT_FALSE(enabled(ControlId::ReplayPrevious));
    EXPECT_FALSE(enabled(ControlId::ReplayFirst));
    EXPECT_TRUE(enabled(ControlId::ReplayNext));
    EXPECT_TRUE(enabled(ControlId::ReplayLast));
    EXPECT_TRUE(enabled(ControlId::ReplayPlay));

    // Again after stepping through another log: the same opening, none of its scores.
    replay_.open(abortedLog_);
    replay_.nextEnd();
    replay_.open(gameLog_);
    EXPECT_EQ(at(), std::make_pair(0, 0));
    EXPECT_FALSE(enabled(ControlId::ReplayPrevious));
    EXPECT_TRUE(enabled(ControlId::ReplayNext));
}

TEST_F(LogReplayTest, ForwardThroughEveryShotAndBack) {
    replay_.open(gameLog_);
    std::vector<std::pair<int, int>> visited;
    while (enabled(ControlId::ReplayNext)) {
        replay_.next();
        visited.push_back(at());
        EXPECT_EQ(stonesShown(), positionAt(gameLog_, at().first, at().second))
            << at().first << "," << at().second;
        ASSERT_LT(visited.size(), 100u);
    }
    // (0,1) .. (0,16), (1,0) .. (1,16): every place of both ends.
    ASSERT_EQ(visited.size(), 33u);
    EXPECT_EQ(visited[15], std::make_pair(0, 16));
    EXPECT_EQ(visited[16], std::make_pair(1, 0)); // > from (e,16) goes to (e+1,0)
    EXPECT_EQ(visited.back(), std::make_pair(1, 16));
    EXPECT_FALSE(enabled(ControlId::ReplayLast));
    EXPECT_FALSE(enabled(ControlId::ReplayPlay));

    replay_.prevEnd(); // (1,16) -> (1,0)
    EXPECT_EQ(at(), std::make_pair(1, 0));
    EXPECT_TRUE(enabled(ControlId::ReplayNext));
    replay_.prev(); // < from (e,0) goes to (e-1,16)
    EXPECT_EQ(at(), std::make_pair(0, 16));
    replay_.prevEnd(); // (0,16) -> (0,0)
    EXPECT_EQ(at(), std::make_pair(0, 0));
    EXPECT_FALSE(enabled(ControlId::ReplayPrevious));
    EXPECT_FALSE(enabled(ControlId::ReplayFirst));
    EXPECT_EQ(stonesShown(), positionAt(gameLog_, 0, 0));
}

TEST_F(LogReplayTest, EndJumps) {
    replay_.open(gameLog_);
    replay_.nextEnd(); // to the second end's opening
    EXPECT_EQ(at(), std::make_pair(1, 0));
    for (int i = 0; i < 3; ++i)
        replay_.next();
    EXPECT_EQ(at(), std::make_pair(1, 3));
    replay_.prevEnd(); // << at (e,3) goes to (e,0)...
    EXPECT_EQ(at(), std::make_pair(1, 0));
    replay_.prevEnd(); // ...and again to (e-1,0)
    EXPECT_EQ(at(), std::make_pair(0, 0));
    replay_.nextEnd();
    replay_.nextEnd(); // in the last end: its final position
    EXPECT_EQ(at(), std::make_pair(1, 16));
    EXPECT_EQ(stonesShown(), positionAt(gameLog_, 1, 16));
    EXPECT_FALSE(enabled(ControlId::ReplayNext));
}

TEST_F(LogReplayTest, AnAbortedGameEndsAtItsLastRecordedPosition) {
    replay_.open(abortedLog_);
    replay_.nextEnd();
    // The game stopped while the slow engine thought over its third stone: (0,5) was shown.
    EXPECT_EQ(at(), std::make_pair(0, 5));
    EXPECT_EQ(stonesShown(), positionAt(abortedLog_, 0, 5));
    EXPECT_FALSE(enabled(ControlId::ReplayNext));
    EXPECT_FALSE(enabled(ControlId::ReplayLast));
    EXPECT_FALSE(enabled(ControlId::ReplayPlay));
    EXPECT_TRUE(enabled(ControlId::ReplayPrevious));
}

TEST_F(LogReplayTest, ASeriesGameWithTheSeatsExchanged) {
    replay_.open(seriesLog_);
    EXPECT_EQ(viewer_.state().scoreCell(kFirstNameCell), "beta");
    EXPECT_EQ(viewer_.state().scoreCell(kSecondNameCell), "alpha");
    EXPECT_EQ(shown().lastEnd, 1);
    replay_.nextEnd(); // the only end is the last: straight to its result
    EXPECT_EQ(at(), std::make_pair(0, 16));
    EXPECT_EQ(stonesShown(), positionAt(seriesLog_, 0, 16));
    EXPECT_FALSE(enabled(ControlId::ReplayNext));
    EXPECT_EQ("SCORE " + std::to_string(shown().score[0]),
              LogReplay::readValue(seriesLog_, 0, 16, "SCORE"));
}

TEST_F(LogReplayTest, PlayAnimatesOneShotThenShowsWhereItStopped) {
    replay_.open(gameLog_);
    viewer_.state().setDrawSpeed(0.0f);
    replay_.play();
    // The animation steps the replay before it counts as ended.
    viewer_.waitForAnimation();
    EXPECT_EQ(at(), std::make_pair(0, 1));
    EXPECT_EQ(viewer_.played.load(), 1);
    EXPECT_EQ(stonesShown(), positionAt(gameLog_, 0, 1));
    EXPECT_EQ(standardSpeedChosen_, 0);

    // With shots hidden 再生 first switches to the standard speed, then plays.
    viewer_.state().setDrawSpeed(-1.0f);
    replay_.play();
    viewer_.waitForAnimation();
    EXPECT_EQ(at(), std::make_pair(0, 2));
    EXPECT_EQ(standardSpeedChosen_, 1);
    EXPECT_EQ(viewer_.played.load(), 2);
}

TEST_F(LogReplayTest, PlayWhereNoShotWasThrownStepsLikeNext) {
    replay_.open(gameLog_);
    replay_.nextEnd();
    replay_.prev(); // (0,16): the end's result, no RUNSHOT
    ASSERT_EQ(at(), std::make_pair(0, 16));
    replay_.play();
    EXPECT_EQ(at(), std::make_pair(1, 0));
    EXPECT_EQ(viewer_.played.load(), 0);
}

// With a relay engine running, a local RUNSHOT is not acted on: nothing moves.
TEST_F(LogReplayTest, PlayWithARelayEngineShowsNothing) {
    replay_.open(gameLog_);
    relay_.running = true;
    replay_.play();
    EXPECT_EQ(viewer_.played.load(), 0);
    EXPECT_EQ(at(), std::make_pair(0, 0));
}

TEST_F(LogReplayTest, NothingHappensWithoutAnOpenLog) {
    replay_.open(gameLog_);
    viewer_.state().setReplayLogPath({}); // a match or a connection ended the replay
    replay_.next();
    replay_.nextEnd();
    replay_.play();
    EXPECT_EQ(at(), std::make_pair(0, 0));
    EXPECT_EQ(viewer_.played.load(), 0);
}

// Damaged logs and files that are no logs: the replay shows what it can, stays within the
// display state and never writes the file.
TEST_F(LogReplayTest, BadFiles) {
    const std::string position = LogReplay::readValue(gameLog_, 0, 3, "POSITION");
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"binary garbage", std::string("\x7f"
                                       "ELF\0\x01\x02[0000]\xff\xfe",
                                       14)},
        {"truncated mid-line", "[GameInfo]\nFirst=a\n[0000]\nPOSITION=POSITION 0.1"},
        {"absurd counters", "[0000]\nPOSITION=" + position +
                                "\nSETSTATE=SETSTATE -5 99 99 1\n[9900]\nPOSITION=" + position +
                                "\n[9916]\nSCORE=SCORE 7\n"},
        {"a score missing after the first end",
         "[0000]\nSETSTATE=SETSTATE 0 0 10 0\n[0016]\nSCORE=SCORE 2\n[0216]\nSCORE=SCORE 3\n"},
        {"duplicated sections and an over-long name",
         "[GameInfo]\nFirst=" + std::string(5000, 'n') + "\n[0000]\nPOSITION=" + position +
             "\n[0000]\nPOSITION=POSITION 1 1\n[0001]\nPOSITION=" + position + "\n"},
        {"a name that is not UTF-8", "[GameInfo]\nFirst=\xff\xfe\x80\n"},
    };
    for (const Case& c : cases) {
        const std::filesystem::path file = logs_->path() / "bad.ksl";
        test::writeFile(file, c.text);
        const auto written = std::filesystem::last_write_time(file);
        replay_.open(file);
        for (int i = 0; i < 40; ++i)
            replay_.next();
        replay_.nextEnd();
        for (int i = 0; i < 40; ++i)
            replay_.prev();
        replay_.prevEnd();
        replay_.play();
        EXPECT_EQ(test::readFile(file), c.text) << c.what;
        EXPECT_EQ(std::filesystem::last_write_time(file), written) << c.what;
        EXPECT_LE(viewer_.state().scoreCell(kFirstNameCell).size(), 1023u) << c.what;
    }
    // The SCORE loop stops at the first end without a score.
    test::writeFile(logs_->path() / "bad.ksl", cases[3].text);
    replay_.open(logs_->path() / "bad.ksl");
    EXPECT_EQ(shown().score[0], 2);
    EXPECT_EQ(shown().score[2], 0);
}

} // namespace
} // namespace kestrel
