/*
 * These tests check thinking-time limits. A limit given in seconds becomes milliseconds in each
 * GO, with the first seat's time first and -1 for a seat that has no limit. A seat that runs out
 * of time loses with TIMEOVER, and the loss appears in the log, in the GAMEOVER results and in the
 * window's controls. goMessages picks the GO commands out of what an engine was sent, so the tests
 * can read the time each seat had left. Other cases cover a human first shot, which starts no
 * clock, and an engine that never finishes its handshake.
 */
#include "match/Protocol.h"
#include "support/MatchFixture.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

using namespace std::chrono_literals;
using test::FakeEngine;
using test::kPlayer;

class ThinkingTimeTest : public test::MatchFixture {
protected:
    std::vector<std::string> goMessages(const std::string& name) {
        // Only messages starting with "GO " and a space count, which keeps the two time fields.
        std::vector<std::string> goes;
        for (const std::string& message : sentTo(name))
            if (message.rfind("GO ", 0) == 0)
                goes.push_back(message);
        return goes;
    }
};

TEST_F(ThinkingTimeTest, SilentSeatLosesOnTime) {
    // alpha completes the handshake but never plays, so its 1-second clock runs out on the first
    // shot.
    FakeEngine alpha(dir_, "alpha", "on ISREADY reply READYOK\n");
    FakeEngine beta(dir_, "beta", kPlayer);
    NewGameSettings settings = engines(alpha, beta);
    settings.firstTime = 1;
    MatchController controller(test::physics(), presenter_);
    std::optional<int> timeLoser;
    MatchEvents events;
    events.gameOver = [&](const MatchEvents::GameOver& over) { timeLoser = over.timeLoser; };
    controller.setEvents(events);
    ASSERT_TRUE(controller.startMatch(settings));
    ASSERT_TRUE(finished(controller));

    EXPECT_EQ(timeLoser, 0);
    EXPECT_EQ(sentTo("alpha").back(), "GAMEOVER LOSE");
    EXPECT_EQ(sentTo("beta").back(), "GAMEOVER WIN");
    for (const std::string& message : sentTo("alpha"))
        EXPECT_EQ(message.find("TOTALSCORE"), std::string::npos);
    // alpha received one GO: 1000 ms for itself and -1 for beta.
    EXPECT_EQ(goMessages("alpha"), std::vector<std::string>{"GO 1000 -1"});
    EXPECT_EQ(logValue("GameOverInfo", "ENDSTATE"), "TIMEOVER");
    EXPECT_EQ(logValue("GameOverInfo", "WIN"), "beta");
    EXPECT_EQ(logValue("GameOverInfo", "LOSE"), "alpha");
    // The key name "TOTALSOCORE" is used as the log writes it, and it holds the zero score.
    EXPECT_EQ(logValue("GameOverInfo", "TOTALSOCORE"), "TOTALSCORE 0 0");
    EXPECT_EQ(logValue("GameInfo", "FirstRemTime"), "1000");
    ASSERT_FALSE(viewer_.messages().empty());
    EXPECT_EQ(viewer_.messages().back().text, "alpha の時間切れ\n後手 beta の勝ちです");
    EXPECT_EQ(viewer_.messages().back().caption, "ゲーム終了");
    // The first seat's clock shows 0 after running out, and the seat with no limit shows ∞.
    EXPECT_EQ(viewer_.state().controlText(ControlId::FirstTimeValue), "0");
    EXPECT_EQ(viewer_.state().controlText(ControlId::SecondTimeValue), "∞");
    EXPECT_EQ(viewer_.state().controlText(ControlId::TimeCaption), "思考時間 -");
    EXPECT_EQ(viewer_.state().controlText(ControlId::FirstTimeCaption), "先手：");
    EXPECT_EQ(viewer_.state().controlText(ControlId::SecondTimeCaption), "後手：");
    EXPECT_EQ(viewer_.state().controlText(ControlId::SecondTimeUnit), "[秒]");
}

TEST_F(ThinkingTimeTest, SecondSeatRunningOutNamesTheFirstAsWinner) {
    FakeEngine alpha(dir_, "alpha", kPlayer);
    FakeEngine beta(dir_, "beta", "on ISREADY reply READYOK\n");
    NewGameSettings settings = engines(alpha, beta);
    // Only the second seat has a limit, so beta's silence costs it the game and alpha wins.
    settings.secondTime = 1;
    MatchController controller(test::physics(), presenter_);
    ASSERT_TRUE(controller.startMatch(settings));
    ASSERT_TRUE(finished(controller));
    EXPECT_EQ(sentTo("alpha").back(), "GAMEOVER WIN");
    EXPECT_EQ(sentTo("beta").back(), "GAMEOVER LOSE");
    EXPECT_EQ(viewer_.messages().back().text, "beta の時間切れ\n先手 alpha の勝ちです");
    EXPECT_EQ(logValue("GameOverInfo", "WIN"), "alpha");
}

TEST_F(ThinkingTimeTest, ThinkingIsChargedToTheMoverOnly) {
    // alpha thinks 300 ms over its first stone; beta answers at once and has no limit.
    FakeEngine alpha(dir_, "alpha",
                     "on ISREADY reply READYOK\n"
                     "on GO#1 delay 300\n"
                     "on GO reply BESTSHOT 0.05 -2.2 0\n");
    FakeEngine beta(dir_, "beta", kPlayer);
    NewGameSettings settings = engines(alpha, beta);
    settings.firstTime = 5;
    MatchController controller(test::physics(), presenter_);
    ASSERT_TRUE(controller.startMatch(settings));
    ASSERT_TRUE(finished(controller));

    const auto alphaGoes = goMessages("alpha");
    // One end has eight stones per seat, so alpha received eight GOs.
    ASSERT_EQ(alphaGoes.size(), 8u);
    EXPECT_EQ(alphaGoes[0], "GO 5000 -1");
    const auto words = protocol::wordsOf(alphaGoes[1]);
    const int left = std::stoi(std::string(words[1]));
    // The upper bound is alpha's 5000 ms minus the 300 ms it spent on its first stone.
    EXPECT_LE(left, 4700);
    EXPECT_GT(left, 2000); // generous: only the 300 ms of thinking and some overhead
    EXPECT_EQ(words[2], "-1");
    // beta's GO carries alpha's reduced time too, and -1 for itself every time.
    for (const std::string& go : goMessages("beta"))
        EXPECT_EQ(protocol::wordsOf(go)[2], "-1") << go;
    // Between alpha's first shot and its second GO, only beta thinks, and beta is not charged. So
    // beta's first GO carries the same times as alpha's second GO.
    EXPECT_EQ(goMessages("beta")[0], alphaGoes[1]);
    EXPECT_EQ(logValue("GameOverInfo", "ENDSTATE"), "NORMAL");
}

TEST_F(ThinkingTimeTest, TwoHumansFirstShotIsUntimed) {
    // These settings name no engines, so both seats are played by hand.
    NewGameSettings settings;
    settings.ends = 1;
    settings.firstTime = 1;
    settings.secondTime = 1;
    settings.firstName = "a";
    settings.secondName = "b";
    MatchController controller(test::physics(), presenter_);
    ASSERT_TRUE(controller.startMatch(settings));
    // No GO preceded the first shot, so no clock runs: the game waits past the limit.
    EXPECT_FALSE(controller.waitUntilFinished(1500ms));
    // This line is the first seat's shot, entered as a human would.
    controller.submitHumanLine("BESTSHOT 2.375 4.88 0");
    // From now on the second seat's clock runs (its GO went to nobody) and runs out.
    ASSERT_TRUE(finished(controller));
    // Nobody answers for b, so the second seat's clock runs out and b loses.
    EXPECT_EQ(logValue("GameOverInfo", "LOSE"), "b");
}

} // namespace
} // namespace kestrel

namespace kestrel {
namespace {

TEST_F(ThinkingTimeTest, EngineThatNeverAnswersIsReadyLosesWhenItHasALimit) {
    test::FakeEngine alpha(dir_, "alpha", test::kPlayer);
    // An empty script never answers ISREADY.
    test::FakeEngine beta(dir_, "beta", ""); // never answers
    NewGameSettings settings = engines(alpha, beta);
    // beta's limit also covers the handshake, so the silent handshake ends in a loss on time.
    settings.secondTime = 1;
    MatchController controller(test::physics(), presenter_);
    ASSERT_TRUE(controller.startMatch(settings));
    ASSERT_TRUE(finished(controller));
    EXPECT_EQ(sentTo("alpha").back(), "GAMEOVER WIN");
    EXPECT_EQ(sentTo("beta").back(), "GAMEOVER LOSE");
    EXPECT_EQ(logValue("GameOverInfo", "ENDSTATE"), "TIMEOVER");
    EXPECT_EQ(logValue("GameOverInfo", "LOSE"), "beta");
    // No POSITION was logged under "0000", so play never began.
    EXPECT_FALSE(logValue("0000", "POSITION"));
}

TEST_F(ThinkingTimeTest, SilentHandshakeWithoutLimitWaits) {
    test::FakeEngine alpha(dir_, "alpha", test::kPlayer);
    test::FakeEngine beta(dir_, "beta", "");
    NewGameSettings settings = engines(alpha, beta);
    // beta has no limit, so its silent handshake can go on forever and only the abort ends the
    // match.
    settings.firstTime = 1; // alpha answers; beta has no limit
    MatchController controller(test::physics(), presenter_);
    ASSERT_TRUE(controller.startMatch(settings));
    EXPECT_FALSE(controller.waitUntilFinished(1500ms));
    controller.abortMatch();
    ASSERT_TRUE(finished(controller));
    // An aborted game writes no ENDSTATE.
    EXPECT_FALSE(logValue("GameOverInfo", "ENDSTATE"));
}

} // namespace
} // namespace kestrel
