/*
 * Turns match events into what the window shows: menus and captions at a match's start and end,
 * names and clock labels for each game, positions and shot animations, and message boxes. A
 * ClockLabelTimer counts the labels down; clock events start and stop it, and each game start
 * makes it forget its numbers. Changes of position go through showState, so each is followed by a
 * repaint request. person_, set per game, decides whether end scores are announced.
 */
#include "viewer/MatchPresenter.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace kestrel {
namespace {

constexpr const char* kNewGameText = "新しいゲーム(&S)";
constexpr const char* kAbortGameText = "ゲームの中断(&S)";
constexpr const char* kIdleCaption = "Kestrel - 未接続";
constexpr const char* kGameOverCaption = "ゲーム終了";
constexpr const char* kSystemCaption = "システムメッセージ";

std::string format(const char* pattern, auto... args) {
    // The first call measures the text. A negative size, from an encoding error, yields an empty
    // string.
    const int size = std::snprintf(nullptr, 0, pattern, args...);
    std::string text(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    // The extra byte lets snprintf write its null over the string's own terminator, so all size
    // characters are kept.
    std::snprintf(text.data(), text.size() + 1, pattern, args...);
    return text;
}

std::string secondsText(int remainingMs) {
    // -1 means no limit. Other values are truncated, so 90500 shows 90.
    return remainingMs == -1 ? "∞" : std::to_string(remainingMs / 1000);
}

ControlId timeValueLabel(int seat) {
    return seat == 0 ? ControlId::FirstTimeValue : ControlId::SecondTimeValue;
}

// "<loser> の<what>\n<winner's seat> <winner> の勝ちです"
std::string lossText(const GameOver& over, const char* what) {
    // Called only with timeLoser set. A loss by seat 0 names the second player as winner, and a
    // loss by seat 1 names the first.
    return *over.timeLoser == 0 ? format("%s の%s\n後手 %s の勝ちです", over.firstName.c_str(),
                                         what, over.secondName.c_str())
                                : format("%s の%s\n先手 %s の勝ちです", over.secondName.c_str(),
                                         what, over.firstName.c_str());
}

std::string resultText(const GameOver& over) {
    const Totals totals = over.totals;
    // A draw falls through to the line after the switch.
    switch (resultOf(totals)) {
    case GameResult::FirstWins:
        return format("%d点 対 %d点 で\n先手 %s の勝ちです", totals.first, totals.second,
                      over.firstName.c_str());
    case GameResult::Draw:
        break;
    case GameResult::SecondWins:
        return format("%d点 対 %d点 で\n後手 %s の勝ちです", totals.first, totals.second,
                      over.secondName.c_str());
    }
    return format("%d点 対 %d点 で 引き分けです", totals.first, totals.second);
}

} // namespace

MatchPresenter::MatchPresenter(Viewer& viewer) : viewer_(viewer), clockLabels_(viewer) {}

void MatchPresenter::onStartRefused(const StartRefusal& refusal) {
    switch (refusal.reason) {
    case StartRefusal::Reason::StillEnding:
        // This refusal keeps the score board, while the two below clear it before reporting.
        viewer_.messageBox("前のゲームの終了処理が終わっていません", kSystemCaption,
                           MessageButtons::Ok, MessageIcon::Warning);
        return;
    case StartRefusal::Reason::EngineFailed:
        viewer_.clearScoreBoard();
        viewer_.messageBox(format("%sの思考エンジンを起動できませんでした。\n%s\n%s",
                                  refusal.seat == 0 ? "先手" : "後手", refusal.path.c_str(),
                                  refusal.detail.c_str()),
                           "エラー", MessageButtons::Ok, MessageIcon::Error);
        return;
    case StartRefusal::Reason::LogNotWritable:
        viewer_.clearScoreBoard();
        viewer_.messageBox(
            format("ログファイルを作成できませんでした。\n%s", refusal.detail.c_str()), "エラー",
            MessageButtons::Ok, MessageIcon::Error);
        return;
    }
}

void MatchPresenter::onMatchStarted(const MatchStarted& started) {
    viewer_.clearScoreBoard();
    viewer_.state().setScoreCell(kFirstNameCell, started.names[0]);
    viewer_.state().setScoreCell(kSecondNameCell, started.names[1]);
    viewer_.state().gameRunning = 1;
    viewer_.setMenuItemText(kNewGameItem, kAbortGameText);
    viewer_.setMenuItemEnabled(kNetworkItem, false);
    viewer_.setMenuItemEnabled(kEngineItem, false);
    viewer_.setMenuItemEnabled(kOpenLogItem, false);
    for (ControlId button : kReplayButtons)
        viewer_.setControlEnabled(button, false);
    // No replay stays open while a match runs, and the replay buttons were disabled just above.
    viewer_.state().setReplayLogPath({});
    viewer_.setControlText(ControlId::TimeCaption, "思考時間 -");
    viewer_.setControlText(ControlId::FirstTimeCaption, "先手：");
    viewer_.setControlText(ControlId::SecondTimeCaption, "後手：");
    viewer_.setControlText(ControlId::FirstTimeUnit, "[秒]");
    viewer_.setControlText(ControlId::SecondTimeUnit, "[秒]");
}

void MatchPresenter::onGameStarted(const GameStarted& game) {
    // A series shows which game this is, for example 2 of 5; a single game shows the idle caption.
    viewer_.setCaption(game.games > 1 ? format("連続対戦 %d/%d", game.gameNumber, game.games)
                                      : kIdleCaption);
    // After an exchange of seats the board and every message name who sits where now.
    viewer_.state().setScoreCell(kFirstNameCell, game.names[0]);
    viewer_.state().setScoreCell(kSecondNameCell, game.names[1]);
    for (int seat = 0; seat < 2; ++seat) {
        const auto index = static_cast<std::size_t>(seat);
        // Each label starts from the game's limit, or ∞ when there is none.
        viewer_.setControlText(timeValueLabel(seat), secondsText(game.remainingMs[index]));
        // Kept for onEndScored, which announces ends only when a person plays.
        person_[index] = game.person[index];
    }
    // The labels were just set here, so the timer shows its next number even if that number equals
    // one it showed before.
    clockLabels_.forgetShown();
}

// Every change shown is followed by a repaint request: a message box that comes next must
// not stand over the position before the change.
void MatchPresenter::showState(const SheetState& state) {
    viewer_.state().setDisplayState(state);
    viewer_.refreshStatus();
    viewer_.requestRepaint();
}

void MatchPresenter::onPositionChanged(const SheetState& state) {
    showState(state);
}

void MatchPresenter::onReplyReceived(const ReplyReceived& reply) {
    viewer_.consoleWrite(">" + std::string(reply.message) + "\n");
}

void MatchPresenter::onIllegalShot(const IllegalShot& illegal) {
    viewer_.consoleWrite(illegal.notice);
}

void MatchPresenter::onShotPlayed(const ShotPlayed& shot) {
    // The position before the shot is shown so the animation starts from it.
    viewer_.state().setDisplayState(shot.before);
    // At an end's first shot, the side to move is stored as endLeader.
    if (shot.before.shot == 0)
        viewer_.state().endLeader = shot.before.sideToMove;
    viewer_.startShotAnimation(shot.runShot);
    // Blocks the event's thread until the animation ends, so the next event cannot change the
    // position under it.
    viewer_.waitForAnimation();
}

void MatchPresenter::onEndScored(const EndScored& end) {
    // The last end is left to the game-over box, and games between engines get no end boxes.
    if (end.lastEnd || !(person_[0] || person_[1]))
        return;
    // A positive score belongs to the first seat. A score of -2 names the second cell's player
    // with 2 points.
    const std::string text =
        end.score == 0 ? std::string("同点")
                       : format("%s が %d点 取りました",
                                viewer_.state()
                                    .scoreCell(end.score > 0 ? kFirstNameCell : kSecondNameCell)
                                    .c_str(),
                                std::abs(end.score));
    // Ends are counted from 0, so end 0 is titled 第1エンド.
    viewer_.messageBox(text, format("第%dエンド", end.end + 1), MessageButtons::Ok,
                       MessageIcon::Information);
}

void MatchPresenter::onClockStarted(const ClockChange& clock) {
    clockLabels_.start(clock.seat, clock.remainingMs, clock.startTick);
}

void MatchPresenter::onClockStopped(const ClockChange&) {
    clockLabels_.stop();
}

void MatchPresenter::onEngineEnded(const EngineEnded& ended) {
    viewer_.consoleWrite(format("ENGINE ENDED: %s (%s), %s.\n", ended.name.c_str(),
                                ended.seat == 0 ? "first" : "second", ended.reason.c_str()));
}

void MatchPresenter::onGameOver(const GameOver& over) {
    // A set timeLoser means the game was lost on time or by an engine ending, not on points.
    if (over.timeLoser) {
        // Stopping the timer first keeps it from rewriting the loser's label afterwards.
        clockLabels_.stop();
        std::string text;
        if (over.loss == GameOver::Loss::EngineEnded) {
            text = lossText(over, "思考エンジンが終了しました");
        } else {
            if (over.loss == GameOver::Loss::ThinkingTime)
                viewer_.setControlText(timeValueLabel(*over.timeLoser), "0");
            text = lossText(over, "時間切れ");
        }
        viewer_.messageBox(text, kGameOverCaption, MessageButtons::Ok, MessageIcon::Information);
        return;
    }
    // In a series only the series' end is announced.
    if (!over.inSeries)
        viewer_.messageBox(resultText(over), kGameOverCaption, MessageButtons::Ok,
                           MessageIcon::Information);
}

void MatchPresenter::onSeriesOver(const SeriesOver& series) {
    const SeriesCounters& c = series.counters;
    // Wins are counted per name, A and B, not per seat.
    viewer_.messageBox(
        format("連続対戦が終了しました\n %s の勝利: %d\n引き分け: %d\n %s の勝利: %d",
               series.nameA.c_str(), c.winsA, c.draws, series.nameB.c_str(), c.winsB),
        kGameOverCaption, MessageButtons::Ok, MessageIcon::Information);
    viewer_.setCaption(kIdleCaption);
}

void MatchPresenter::onAbortRequested() {
    // The running flag is cleared before the box, since showing a box can block.
    viewer_.state().gameRunning = 0;
    viewer_.messageBox("ゲームを中断しました", kSystemCaption, MessageButtons::Ok,
                       MessageIcon::Information);
}

void MatchPresenter::onMatchEnded(const MatchEnded& ended) {
    // Stops the clock labels and restores the menus disabled at the start, then shows the final
    // position.
    clockLabels_.stop();
    viewer_.state().gameRunning = 0;
    restoreMenus();
    showState(ended.finalState);
}

void MatchPresenter::restoreMenus() {
    // Undoes the menu changes made in onMatchStarted; the replay buttons are not touched.
    viewer_.setMenuItemText(kNewGameItem, kNewGameText);
    viewer_.setMenuItemEnabled(kNetworkItem, true);
    viewer_.setMenuItemEnabled(kEngineItem, true);
    viewer_.setMenuItemEnabled(kOpenLogItem, true);
}

} // namespace kestrel
