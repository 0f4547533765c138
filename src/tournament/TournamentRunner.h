// Plays a tournament's games, several at once: each game has its own engines, clocks, match
// log and referee; each concurrent place its own traffic log. A finished game is handed on as
// a result; a game cut short by stop() is not a result.
#pragma once

#include "match/MatchController.h"
#include "match/PlayerChannel.h"
#include "tournament/ResultsFile.h"
#include "tournament/Schedule.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace kestrel::tournament {

class TournamentRunner {
public:
    // `concurrency` games at once. `pauseBeforeSend` is the pause before every message to an
    // engine (the protocol's 10 ms; 0 for engines that do not need it).
    TournamentRunner(const ShotPhysics& physics, TournamentPlan plan, std::string fingerprint,
                     int concurrency,
                     std::chrono::milliseconds pauseBeforeSend = PlayerChannel::kSendDelay);

    // Plays `games` and calls `finished` with each result, one call at a time, in the order
    // the games end; `finished` returns false to stop the run (the games still running are
    // aborted). Returns once every game has ended or the run was stopped.
    void run(const std::vector<ScheduledGame>& games,
             const std::function<bool(const PlayedGame&)>& finished);

    // Stops the run from any thread (an interrupt): running games are aborted.
    void stop();
    bool stopped() const { return stopped_.load(); }

    // The traffic log of concurrent place `slot` (from 0).
    static std::filesystem::path trafficLogOf(int slot);

private:
    std::optional<PlayedGame> play(MatchController& controller, const ScheduledGame& game);

    const ShotPhysics& physics_;
    TournamentPlan plan_;
    std::string fingerprint_;
    int concurrency_;
    std::chrono::milliseconds pause_;
    std::atomic<bool> stopped_{false};
    std::mutex lock_; // the queue, the controllers and the calls of `finished`
    std::vector<MatchController*> controllers_;
};

} // namespace kestrel::tournament
