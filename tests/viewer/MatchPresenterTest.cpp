// The window's words for what the referee reports, fed event by event to a headless viewer.
#include "viewer/MatchPresenter.h"
#include "match/TickClock.h"
#include "support/WaitUntil.h"
#include "viewer/HeadlessViewer.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

// Builds a normally ended game with alpha in the first seat and beta in the second, so the result
// text follows from the totals alone.
GameOver gameOver(Totals totals) {
    GameOver over;
    over.endState = "NORMAL";
    over.firstName = "alpha";
    over.secondName = "beta";
    over.totals = totals;
    return over;
}

// Builds a time-over loss by seat `loser`, where 0 is the first seat and 1 the second. The totals
// of 2 to 0 favour the first seat, yet the cases below name the winner from the loser, so the loss
// decides the text rather than the points. engineEnded is set only for an engine-ended loss.
GameOver lostBy(int loser, GameOver::Loss loss) {
    GameOver over = gameOver({2, 0});
    over.endState = "TIMEOVER";
    over.timeLoser = loser;
    over.loss = loss;
    over.engineEnded = loss == GameOver::Loss::EngineEnded;
    return over;
}

class MatchPresenterTest : public ::testing::Test {
protected:
    // Reads the newest recorded box, so call it only after the presenter has shown at least one.
    std::string lastText() const { return viewer_.messages().back().text; }

    HeadlessViewer viewer_;
    MatchPresenter presenter_{viewer_};
};

TEST_F(MatchPresenterTest, GameResults) {
    struct Case {
        GameOver over;
        const char* text;
    };
    GameOver inSeries = gameOver({1, 0});
    inSeries.inSeries = true;
    // A draw has no line break. A win puts the points on one line and the winning seat and name on
    // the next. A time or engine loss names the loser first, then gives the other seat the win.
    const Case cases[] = {
        {gameOver({3, 1}), "3点 対 1点 で\n先手 alpha の勝ちです"},
        {gameOver({2, 2}), "2点 対 2点 で 引き分けです"},
        {gameOver({0, 4}), "0点 対 4点 で\n後手 beta の勝ちです"},
        {lostBy(0, GameOver::Loss::ThinkingTime), "alpha の時間切れ\n後手 beta の勝ちです"},
        {lostBy(1, GameOver::Loss::HandshakeTime), "beta の時間切れ\n先手 alpha の勝ちです"},
        {lostBy(0, GameOver::Loss::EngineEnded),
         "alpha の思考エンジンが終了しました\n後手 beta の勝ちです"},
        {lostBy(1, GameOver::Loss::EngineEnded),
         "beta の思考エンジンが終了しました\n先手 alpha の勝ちです"},
    };
    for (const Case& c : cases) {
        presenter_.onGameOver(c.over);
        EXPECT_EQ(lastText(), c.text);
        EXPECT_EQ(viewer_.messages().back().caption, "ゲーム終了");
    }
    // A game of a series that is played out is not announced; the series' end is.
    const std::size_t boxes = viewer_.messages().size();
    presenter_.onGameOver(inSeries);
    EXPECT_EQ(viewer_.messages().size(), boxes);
    // Once the series is over, the summary counts each player's wins and the draws, and the title
    // goes back to the unconnected one.
    presenter_.onSeriesOver({"alpha", "beta", {2, 1, 1, 9, 7}, "Log/!x.ksl"});
    EXPECT_EQ(lastText(), "連続対戦が終了しました\n alpha の勝利: 2\n引き分け: 1\n beta の勝利: 1");
    EXPECT_EQ(viewer_.state().caption(), "Kestrel - 未接続");
}

// A handshake timeout leaves the loser's time label as it was, while running out of thinking time
// sets it to 0.
TEST_F(MatchPresenterTest, ARunOutClockShowsZeroAHandshakeDoesNot) {
    viewer_.setControlText(ControlId::FirstTimeValue, "1");
    presenter_.onGameOver(lostBy(0, GameOver::Loss::HandshakeTime));
    EXPECT_EQ(viewer_.state().controlText(ControlId::FirstTimeValue), "1");
    presenter_.onGameOver(lostBy(0, GameOver::Loss::ThinkingTime));
    EXPECT_EQ(viewer_.state().controlText(ControlId::FirstTimeValue), "0");
}

// A remaining time of -1 shows as ∞, and 60000 ms shows as 60 seconds. Ends are numbered from 0 in
// the calls and from 1 in captions. A positive score credits the first name, a negative one
// credits the second name with its size, and 0 reads as a tie. The call with the final flag set
// adds no box.
TEST_F(MatchPresenterTest, EndsAreAnnouncedToAPersonOnly) {
    GameStarted game;
    game.names = {"花子", "beta"};
    game.remainingMs = {-1, 60000};
    presenter_.onMatchStarted({{"花子", "beta"}, 1});
    presenter_.onGameStarted(game);
    EXPECT_EQ(viewer_.state().controlText(ControlId::FirstTimeValue), "∞");
    EXPECT_EQ(viewer_.state().controlText(ControlId::SecondTimeValue), "60");
    presenter_.onEndScored({0, 2, {2, 0}, false});
    EXPECT_TRUE(viewer_.messages().empty()); // two engines: nobody to tell

    game.person = {true, false};
    presenter_.onGameStarted(game);
    presenter_.onEndScored({0, 2, {2, 0}, false});
    presenter_.onEndScored({1, -1, {2, 1}, false});
    presenter_.onEndScored({2, 0, {2, 1}, false});
    presenter_.onEndScored({3, 1, {3, 1}, true}); // the game's result says it
    const auto boxes = viewer_.messages();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].caption, "第1エンド");
    EXPECT_EQ(boxes[0].text, "花子 が 2点 取りました");
    EXPECT_EQ(boxes[1].text, "beta が 1点 取りました");
    EXPECT_EQ(boxes[2].caption, "第3エンド");
    EXPECT_EQ(boxes[2].text, "同点");
}

// The names in the game's start replace those of the match in the score cells: b, given first
// here, lands in the first-name cell.
TEST_F(MatchPresenterTest, MenusCaptionsAndTheRunningFlag) {
    presenter_.onMatchStarted({{"a", "b"}, 3});
    EXPECT_EQ(viewer_.state().gameRunning, 1);
    EXPECT_EQ(viewer_.state().menuItemText(kNewGameItem), "ゲームの中断(&S)");
    EXPECT_FALSE(viewer_.state().menuItemEnabled(kOpenLogItem));
    EXPECT_EQ(viewer_.state().controlText(ControlId::TimeCaption), "思考時間 -");
    GameStarted game;
    game.gameNumber = 2;
    game.games = 3;
    game.names = {"b", "a"};
    presenter_.onGameStarted(game);
    EXPECT_EQ(viewer_.state().caption(), "連続対戦 2/3");
    EXPECT_EQ(viewer_.state().scoreCell(kFirstNameCell), "b");

    // Aborting clears the running flag at once. Only the match's end puts the new-game text back
    // and enables opening a log.
    presenter_.onAbortRequested();
    EXPECT_EQ(viewer_.state().gameRunning, 0);
    EXPECT_EQ(lastText(), "ゲームを中断しました");
    EXPECT_EQ(viewer_.messages().back().caption, "システムメッセージ");
    presenter_.onMatchEnded({true, zeroState(1), {}});
    EXPECT_EQ(viewer_.state().menuItemText(kNewGameItem), "新しいゲーム(&S)");
    EXPECT_TRUE(viewer_.state().menuItemEnabled(kOpenLogItem));

    // An engine that fails to start gets a message naming its seat, path and the system error on
    // separate lines. A default-constructed refusal gives the text that the previous game's
    // shutdown has not finished.
    presenter_.onStartRefused({StartRefusal::Reason::EngineFailed, 1, "/x/engine", "No such file"});
    EXPECT_EQ(lastText(), "後手の思考エンジンを起動できませんでした。\n/x/engine\nNo such file");
    EXPECT_EQ(viewer_.messages().back().caption, "エラー");
    presenter_.onStartRefused({StartRefusal::Reason::LogNotWritable, 0, {}, "Log/a: denied"});
    EXPECT_EQ(lastText(), "ログファイルを作成できませんでした。\nLog/a: denied");
    presenter_.onStartRefused({});
    EXPECT_EQ(lastText(), "前のゲームの終了処理が終わっていません");
}

// Replies are echoed behind '>', and an illegal-shot notice is copied as it stands. An engine's
// end names the engine, its seat in words and the reason, followed by a period.
TEST_F(MatchPresenterTest, TheConsoleEchoesRepliesAndNotices) {
    presenter_.onReplyReceived({1, "READYOK"});
    presenter_.onIllegalShot({0, "a", 0, 0, "ILLEGAL SHOT: The shot is too strong.\n", false});
    presenter_.onEngineEnded({1, "beta", "its process exited with status 3"});
    EXPECT_EQ(viewer_.console(),
              ">READYOK\nILLEGAL SHOT: The shot is too strong.\n"
              "ENGINE ENDED: beta (second), its process exited with status 3.\n");
}

// The label counts down by itself while the clock runs, and stands still once it stops.
TEST_F(MatchPresenterTest, TheRunningClockCountsDownInItsLabel) {
    // 1.4 s left of which 1.2 s are used: the label shows 1 at once, and 0 when it is used up.
    presenter_.onClockStarted({1, 1400, tickCount() - 1200});
    // With 200 ms left, the label must reach 0 within waitUntil's polling time.
    ASSERT_TRUE(test::waitUntil(
        [&] { return viewer_.state().controlText(ControlId::SecondTimeValue) == "0"; }));
    presenter_.onClockStarted({0, 5000, tickCount()});
    ASSERT_TRUE(test::waitUntil(
        [&] { return viewer_.state().controlText(ControlId::FirstTimeValue) == "5"; }));
    // The label is overwritten after the clock stops, so any later tick would show up as a change
    // of this text.
    presenter_.onClockStopped({0, 5000, 0});
    viewer_.setControlText(ControlId::FirstTimeValue, "stopped");
    presenter_.onClockStarted({0, -1, tickCount()}); // no limit: nothing to count
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(viewer_.state().controlText(ControlId::FirstTimeValue), "stopped");
}

} // namespace
} // namespace kestrel
