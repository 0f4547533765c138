// One game of the server between two logged-in clients, on the shared match engine: the
// referee's rules, clocks and log, with network seats. It records the result in the
// accounts database, prints a line when it starts and ends, and hands its players back.
#pragma once

#include "match/MatchController.h"
#include "server/AccountStore.h"
#include "server/Lobby.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

namespace kestrel::server {

struct GameRules {
    int ends = 10;
    int timeSeconds = 0; // per seat; 0: no limit
    float random = 0.145f;
};

class ServerGame final : private MatchListener {
public:
    // `ended` runs on the game's own thread once the game is over and both players are free.
    ServerGame(int number, Lobby::Pair players, const GameRules& rules, const ShotPhysics& physics,
               AccountStore& store, std::function<void(const std::string&)> print,
               std::function<void(ServerGame&)> ended);
    // Aborts the game if it still runs, and waits for it.
    ~ServerGame() override;
    ServerGame(const ServerGame&) = delete;
    ServerGame& operator=(const ServerGame&) = delete;

    // False, with the reason, when the game could not start (its log cannot be written).
    bool start(std::string& error);
    // Ends the game as an aborted game ends: logged, both told, recorded.
    void abort() { controller_.abortMatch(); }
    bool finished() const { return finished_.load(); }

    const WaitingPlayer& player(int seat) const {
        return seat == 0 ? players_.first : players_.second;
    }

private:
    void onClockStarted(const ClockChange& clock) override;
    void onGameOver(const GameOver& over) override;
    void onMatchEnded(const MatchEnded& ended) override;
    void record(const std::string& outcome, Totals totals, std::optional<int> loserSeat,
                const std::string& logFile);

    int number_;
    Lobby::Pair players_;
    GameRules rules_;
    AccountStore& store_;
    std::function<void(const std::string&)> print_;
    std::function<void(ServerGame&)> ended_;
    std::string started_;
    std::mutex recordLock_;
    bool recorded_ = false;
    std::atomic<bool> finished_{false};
    std::atomic<bool> played_{false}; // the first GO has gone out
    // Last: its thread calls the members above, and it ends first.
    MatchController controller_;
};

} // namespace kestrel::server
