// The local match server: New Game, the start handshake, every shot, every change of end,
// game over and abort, series of games and the thinking clocks. It holds the live state,
// calls the physics, drives the viewer and writes the match log.
#pragma once

#include "match/MatchRecord.h"
#include "match/TrafficLog.h"
#include "model/ShotPhysics.h"
#include "settings/NewGameSettings.h"
#include "settings/SettingsFile.h"
#include "viewer/Viewer.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace kestrel {

// What a headless tool wants to hear about; every callback runs with matchLock held.
struct MatchEvents {
    // An end was completed: its index from 0, its score and the game's totals so far.
    std::function<void(int end, int score, Totals totals)> endCompleted;
    // A game ended: "NORMAL" or "TIMEOVER", the seats' names and totals, its log.
    struct GameOver {
        std::string endState;
        std::string firstName, secondName;
        Totals totals;
        std::string logPath;
        int gameNumber = 1;
        // For "TIMEOVER": the seat that lost, and whether its engine had ended (otherwise its
        // time ran out).
        std::optional<int> timeLoser;
        bool engineEnded = false;
    };
    std::function<void(const GameOver&)> gameOver;
    // A shot broke a rule and the null shot was played in its place: the seat, its name,
    // the end and shot (from 0) and the notice the console shows.
    struct IllegalShot {
        int seat = 0;
        std::string name;
        int end = 0;
        int shot = 0;
        std::string notice;
    };
    std::function<void(const IllegalShot&)> illegalShot;
    // An engine has ended (its output closed, or its process ended) while its game ran: `seat`
    // in the current game, its name and why. In an untimed game it is out of the game and
    // loses it; a timed seat loses when its clock runs out, as any silent engine does.
    std::function<void(int seat, const std::string& name, const std::string& reason)> engineEnded;
    // A series ended: players A and B with their counters, and the summary file.
    struct SeriesOver {
        std::string nameA, nameB;
        SeriesCounters counters;
        std::string summaryPath;
    };
    std::function<void(const SeriesOver&)> seriesOver;
};

class MatchController {
public:
    MatchController(Viewer& viewer, const ShotPhysics& physics,
                    SettingsFile settings = SettingsFile(),
                    std::filesystem::path trafficLogFile = TrafficLog::kDefaultFile);
    // Aborts a running match and waits for every task of the controller.
    ~MatchController();
    MatchController(const MatchController&) = delete;
    MatchController& operator=(const MatchController&) = delete;

    void setEvents(MatchEvents events);

    // New Game with confirmed settings. Returns false, after telling the user why, when an
    // engine cannot be started or the previous match is still being wound up.
    bool startMatch(const NewGameSettings& settings);
    // New Game while a match runs: ends it (and any remaining games of its series).
    void abortMatch();
    // A line of the person at the screen, handed to the reply handler as a seat-less reply.
    // Returns once the line has been handed over.
    void submitHumanLine(std::string_view line);

    // Kills and reaps every engine of the current match without taking matchLock, so that a
    // shutdown never waits for a handler that may itself be waiting for the window.
    void killEngines();

    bool matchActive() const { return matchActive_.load(); }
    // Waits until no match is active (false on time-out). For tools and tests.
    bool waitUntilFinished(std::chrono::milliseconds timeout);

private:
    using Lock = std::unique_lock<std::recursive_mutex>;

    void spawn(std::function<void()> task);
    void reapFinishedTasks();

    void gameStartTask();
    void settleReadyMarks(MatchRecord& match);
    void readerTask(std::shared_ptr<PlayerChannel> channel);
    void handleReply(std::string_view bytes, PlayerChannel* from, std::uint64_t endMark = 0);
    void engineEnded(PlayerChannel* channel, const std::string& reason);
    void declareEndedEngineOut(int gameNumber);
    void handleReadyOk(MatchRecord& match, int seat);
    void handleBestShot(MatchRecord& match, const std::vector<std::string_view>& words);
    void runShot(MatchRecord& match, const ShotVector& delivery, Lock& lock);
    void startPlay(MatchRecord& match);
    void gameOverAfterLastEnd(MatchRecord& match, Lock& lock);
    void seriesGameEnded(MatchRecord& match, Lock& lock);
    void startNextGame(MatchRecord& match);
    void gameOverStep(bool abort);

    void watchdogTask(std::array<int, 2> initialRemaining, unsigned generation);
    void showRemaining(int seat, int seconds);
    void timeOut(int loser);
    void declareLoss(MatchRecord& match, int loser, const std::string& text, Lock& lock);

    int send(MatchRecord& match, int seat, const std::string& message);
    void sendToBoth(MatchRecord& match, const std::string& message);
    void sendGo(MatchRecord& match);
    void stopClock(PlayerSlot& slot);
    void showState(const SheetState& state);
    std::string seatName(int seat) const;
    std::string engineEndedText(int loser) const;
    void restoreMenus();

    Viewer& viewer_;
    const ShotPhysics& physics_;
    SettingsFile settings_;
    TrafficLog traffic_;

    std::recursive_mutex matchLock_;
    std::unique_ptr<MatchRecord> match_; // the current match; guarded by matchLock_
    std::atomic<bool> matchActive_{false};
    std::atomic<unsigned> generation_{0};
    std::mutex finishedLock_;
    std::condition_variable finished_;
    MatchEvents events_;
    int gameNumber_ = 1;

    struct Task {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::mutex tasksLock_;
    std::vector<Task> tasks_;

    std::mutex humanOrderLock_;
    std::condition_variable humanTurn_;
    std::uint64_t nextHumanTicket_ = 0;
    std::uint64_t servedHumanTicket_ = 0;

    std::mutex enginesLock_;
    std::vector<std::weak_ptr<PlayerChannel>> liveEngines_;
};

} // namespace kestrel
