// Starts, feeds and ends local matches: the front that the window, kestrel-match and the
// server share. It seats the players, creates the logs and hands the match to a Referee,
// which runs it on its own thread and tells the listeners what happens.
#pragma once

#include "match/MatchEvents.h"
#include "match/PlayerSeat.h"
#include "match/Referee.h"
#include "match/TrafficLog.h"
#include "model/ShotPhysics.h"
#include "settings/NewGameSettings.h"
#include "settings/SettingsFile.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

namespace kestrel {

class PlayerChannel;

// Whether startMatch started the match, and if not, why.
struct StartResult {
    std::optional<StartRefusal> refusal;
    explicit operator bool() const { return !refusal; }
};

class MatchController {
public:
    MatchController(const ShotPhysics& physics, MatchListener& listener,
                    SettingsFile settings = SettingsFile(),
                    std::filesystem::path trafficLogFile = TrafficLog::kDefaultFile);
    // Aborts a running match and waits for it.
    ~MatchController();
    MatchController(const MatchController&) = delete;
    MatchController& operator=(const MatchController&) = delete;

    // Callbacks heard besides the listener (tools, tests). Before startMatch.
    void setEvents(MatchEvents events);
    // The pause before each message to an engine, for the matches started from now on: the
    // protocol's 10 ms unless the engines are known to need none.
    void setSendPause(std::chrono::milliseconds pause) { sendPause_ = pause; }

    // New Game with confirmed settings. A refusal is also told to the listeners.
    StartResult startMatch(const NewGameSettings& settings);
    // A match whose players are already seated (network clients): seat s is `seats[s]` when
    // given, else as `settings` say. The seats go with the match.
    StartResult startMatch(const NewGameSettings& settings,
                           std::array<std::unique_ptr<PlayerSeat>, 2> seats);
    // New Game while a match runs: ends it (and any remaining games of its series).
    void abortMatch();
    // A line of the person at the screen, for the seat the person holds. Returns at once.
    void submitHumanLine(std::string_view line);

    // Kills and reaps every engine of the current match without waiting for it, so that a
    // shutdown never waits for a step that may itself be waiting for the window.
    void killEngines();

    bool matchActive() const { return matchActive_.load(); }
    // Waits until no match is active (false on time-out). For tools and tests.
    bool waitUntilFinished(std::chrono::milliseconds timeout);

private:
    class Listeners : public MatchListener {
    public:
        std::vector<MatchListener*> all;
        void onStartRefused(const StartRefusal& e) override;
        void onMatchStarted(const MatchStarted& e) override;
        void onGameStarted(const GameStarted& e) override;
        void onPositionChanged(const SheetState& e) override;
        void onReplyReceived(const ReplyReceived& e) override;
        void onIllegalShot(const IllegalShot& e) override;
        void onShotPlayed(const ShotPlayed& e) override;
        void onEndScored(const EndScored& e) override;
        void onClockStarted(const ClockChange& e) override;
        void onClockStopped(const ClockChange& e) override;
        void onEngineEnded(const EngineEnded& e) override;
        void onGameOver(const GameOver& e) override;
        void onSeriesOver(const SeriesOver& e) override;
        void onAbortRequested() override;
        void onMatchEnded(const MatchEnded& e) override;
    };

    StartResult refuse(StartRefusal refusal);
    void finished();

    const ShotPhysics& physics_;
    SettingsFile settings_;
    TrafficLog traffic_;
    MatchEvents callbacks_;
    Listeners listeners_;

    std::mutex refereeLock_; // guards referee_ and engines_
    std::unique_ptr<Referee> referee_;
    std::vector<std::weak_ptr<PlayerChannel>> engines_;
    std::chrono::milliseconds sendPause_{10};
    std::atomic<bool> matchActive_{false};
    std::mutex finishedLock_;
    std::condition_variable finished_;
};

} // namespace kestrel
