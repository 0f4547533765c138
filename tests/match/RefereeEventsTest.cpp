// What the referee tells its fronts, heard without any window: the events of a game in
// order, and refusals returned as values.
#include "support/MatchFixture.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <mutex>

namespace kestrel {
namespace {

using test::FakeEngine;
using test::kPlayer;

// Every event as one short line, in the order heard.
class EventLog : public MatchListener {
public:
    std::vector<std::string> lines() const {
        std::lock_guard guard(lock_);
        return lines_;
    }
    std::optional<StartRefusal> refusal;
    std::optional<GameOver> over;

    void onStartRefused(const StartRefusal& e) override {
        refusal = e;
        add("refused");
    }
    void onMatchStarted(const MatchStarted& e) override {
        add("match " + e.names[0] + " " + e.names[1]);
    }
    void onGameStarted(const GameStarted& e) override {
        add("game " + std::to_string(e.gameNumber) + "/" + std::to_string(e.games));
    }
    void onPositionChanged(const SheetState&) override { add("position"); }
    void onReplyReceived(const ReplyReceived& e) override {
        add("reply " + std::to_string(e.seat) + " " + std::string(e.message));
    }
    void onShotPlayed(const ShotPlayed& e) override { add("shot " + std::to_string(e.seat)); }
    void onEndScored(const EndScored& e) override {
        add("end " + std::to_string(e.end) + (e.lastEnd ? " last" : ""));
    }
    void onClockStarted(const ClockChange& e) override {
        add("clock " + std::to_string(e.seat) + " " + std::to_string(e.remainingMs));
    }
    void onClockStopped(const ClockChange& e) override { add("stop " + std::to_string(e.seat)); }
    void onGameOver(const GameOver& e) override {
        over = e;
        add("over " + e.endState);
    }
    void onMatchEnded(const MatchEnded& e) override { add(e.aborted ? "ended aborted" : "ended"); }

private:
    void add(std::string line) {
        std::lock_guard guard(lock_);
        lines_.push_back(std::move(line));
    }
    mutable std::mutex lock_;
    std::vector<std::string> lines_;
};

class RefereeEventsTest : public test::MatchFixture {};

// Two fake engines run the kPlayer script to play a full one-game match, and the listener records
// every event it hears.
TEST_F(RefereeEventsTest, AGameBetweenEnginesInOrder) {
    FakeEngine alpha(dir_, "alpha", kPlayer);
    FakeEngine beta(dir_, "beta", kPlayer);
    EventLog events;
    MatchController controller(test::physics(), events);
    ASSERT_TRUE(controller.startMatch(engines(alpha, beta)));
    ASSERT_TRUE(finished(controller));

    // These are the opening events of the match: the match start with both names, game 1 of 1, the
    // first position, and then each seat's READYOK.
    std::vector<std::string> expected = {"match alpha beta", "game 1/1", "position",
                                         "reply 0 READYOK", "reply 1 READYOK"};
    std::vector<std::string> lines = events.lines();
    // The log needs more than five lines before lines[3] and lines[4] can be read and swapped. The
    // match itself must also go beyond its handshake.
    ASSERT_GT(lines.size(), 5u);
    // The two READYOKs may come in either order.
    if (lines[3] == "reply 1 READYOK")
        std::swap(lines[3], lines[4]);
    // Sixteen shots make one end, eight stones a seat, with the seats taking turns from seat 0.
    // For example, shot 3 goes to seat 1. Each shot produces five events: the clock starts, the
    // reply arrives, the clock stops, the shot is played, and the position changes.
    for (int shot = 0; shot < 16; ++shot) {
        const int seat = shot % 2 == 0 ? 0 : 1; // the first seat leads an end without a score
        // The fixture's settings set no time limit, so every clock starts with -1 remaining.
        expected.push_back("clock " + std::to_string(seat) + " -1");
        expected.push_back("reply " + std::to_string(seat) + " BESTSHOT 0.05 -2.2 0");
        expected.push_back("stop " + std::to_string(seat));
        expected.push_back("shot " + std::to_string(seat));
        expected.push_back("position");
    }
    // The single end is end 0 and is flagged as the last one. It is followed by the normal game
    // over and the end of the match.
    expected.insert(expected.end(), {"end 0 last", "over NORMAL", "ended"});
    EXPECT_EQ(lines, expected);
    ASSERT_TRUE(events.over);
    EXPECT_EQ(events.over->firstName, "alpha");
    // The path carried by GameOver, joined to the test directory, must name the same file as the
    // fixture's log path.
    EXPECT_EQ(dir_.path() / events.over->logPath, logPath());
    // A match of one game is not reported as part of a series.
    EXPECT_FALSE(events.over->inSeries);
    // Nothing of the window's words: the referee has no viewer to write to.
    EXPECT_EQ(viewer_.console(), "");
    EXPECT_TRUE(viewer_.messages().empty());
}

TEST_F(RefereeEventsTest, RefusalsComeBackAsValues) {
    FakeEngine alpha(dir_, "alpha", kPlayer);
    EventLog events;
    MatchController controller(test::physics(), events);
    NewGameSettings settings = engines(alpha, alpha);
    // The second seat points at a file that does not exist, so the start is refused for seat 1 and
    // no engine plays.
    settings.secondEngine = (dir_ / "missing").string();
    const StartResult result = controller.startMatch(settings);
    // A refused start converts to false, and the refusal's reason, seat, path and detail travel
    // inside the returned value.
    ASSERT_FALSE(result);
    ASSERT_TRUE(result.refusal);
    EXPECT_EQ(result.refusal->reason, StartRefusal::Reason::EngineFailed);
    EXPECT_EQ(result.refusal->seat, 1);
    EXPECT_EQ(result.refusal->path, settings.secondEngine);
    EXPECT_FALSE(result.refusal->detail.empty());
    ASSERT_TRUE(events.refusal); // and the listeners hear it
    // The listener hears the refusal and nothing else: no match start follows it.
    EXPECT_EQ(events.lines(), std::vector<std::string>{"refused"});
}

TEST_F(RefereeEventsTest, AnAbortWhileWaitingEndsTheMatchAtOnce) {
    // alpha answers the handshake but never answers GO, so the game stalls on its first shot.
    FakeEngine alpha(dir_, "alpha", "on ISREADY reply READYOK\n");
    FakeEngine beta(dir_, "beta", kPlayer);
    EventLog events;
    MatchController controller(test::physics(), events);
    ASSERT_TRUE(controller.startMatch(engines(alpha, beta)));
    // The poll waits for seat 0's clock to start, which shows the referee is now waiting for
    // alpha's shot.
    ASSERT_TRUE(test::waitUntil([&] {
        const auto lines = events.lines();
        return std::find(lines.begin(), lines.end(), "clock 0 -1") != lines.end();
    }));
    controller.abortMatch();
    ASSERT_TRUE(finished(controller));
    EXPECT_EQ(events.lines().back(), "ended aborted");
    // An aborted match sends no GameOver event; only the aborted match end reaches the listener.
    EXPECT_FALSE(events.over);
    // alpha is still sent GAMEOVER as its last command, even though the game was aborted.
    EXPECT_EQ(sentCommands("alpha").back(), "GAMEOVER");
}

} // namespace
} // namespace kestrel
