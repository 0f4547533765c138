// Shows a match in the window: turns the referee's events into the menu texts, captions,
// labels, score board names, positions, animations and message boxes of the main window.
// Headless, the same presenter drives a HeadlessViewer.
#pragma once

#include "match/MatchEvents.h"
#include "viewer/ClockLabelTimer.h"
#include "viewer/Viewer.h"

#include <array>
#include <atomic>

namespace kestrel {

class MatchPresenter : public MatchListener {
public:
    explicit MatchPresenter(Viewer& viewer);

    void onStartRefused(const StartRefusal& refusal) override;
    void onMatchStarted(const MatchStarted& started) override;
    void onGameStarted(const GameStarted& game) override;
    void onPositionChanged(const SheetState& state) override;
    void onReplyReceived(const ReplyReceived& reply) override;
    void onIllegalShot(const IllegalShot& illegal) override;
    void onShotPlayed(const ShotPlayed& shot) override;
    void onEndScored(const EndScored& end) override;
    void onClockStarted(const ClockChange& clock) override;
    void onClockStopped(const ClockChange& clock) override;
    void onEngineEnded(const EngineEnded& ended) override;
    void onGameOver(const GameOver& over) override;
    void onSeriesOver(const SeriesOver& series) override;
    void onAbortRequested() override;
    void onMatchEnded(const MatchEnded& ended) override;

private:
    void showState(const SheetState& state);
    void restoreMenus();

    Viewer& viewer_;
    ClockLabelTimer clockLabels_;
    // Seats played by the person in the current game: ends are announced to them.
    std::array<std::atomic<bool>, 2> person_{};
};

} // namespace kestrel
