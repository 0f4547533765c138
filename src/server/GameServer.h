// The game server: listens on TCP (IPv6 and IPv4), logs clients in against the accounts,
// pairs waiting clients into games and runs each game on the shared match engine, several at
// once. One thread per connection reads its client; each game has the referee's thread.
#pragma once

#include "model/ShotPhysics.h"
#include "server/AccountStore.h"
#include "server/ClientLink.h"
#include "server/ConnectionLimits.h"
#include "server/Lobby.h"
#include "server/LoginThrottle.h"
#include "server/ServerGame.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <semaphore>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace kestrel::server {

struct ServerOptions {
    std::uint16_t port = 0; // 0: any free port (tests)
    GameRules rules;
    std::size_t maxConnections = 256;
    std::size_t maxPerAddress = 32;
    std::chrono::milliseconds loginDeadline{10000};
    // Password checks at once: each takes 64 MiB while it runs.
    int concurrentLogins = 2;
    ClientLink::Limits limits;
    LoginThrottle::Limits throttle;
};

class GameServer {
public:
    using Print = std::function<void(const std::string&)>;

    GameServer(ServerOptions options, AccountStore& store, const ShotPhysics& physics, Print print);
    // Stops, if run() has not, and waits for everything.
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // Binds and listens; false with the reason when the port cannot be had.
    bool listen(std::string& error);
    // The port listened on.
    std::uint16_t port() const { return port_; }
    // Accepts and serves until stop(); then ends every game as an aborted game ends, closes
    // every connection and returns.
    void run();
    // Any thread, a signal watcher's too.
    void stop();

private:
    struct Connection {
        std::shared_ptr<ClientLink> link;
        std::thread thread;
        std::atomic<bool> done{false};
    };

    void accept(int listener);
    void serve(Connection& connection);
    bool logIn(ClientLink& link, Account& account);
    bool pauseUnlessStopping(std::chrono::milliseconds pause);
    void join(WaitingPlayer player);
    void startGame(Lobby::Pair pair);
    void gameEnded(ServerGame& game);
    void reap();
    void shutDown();

    ServerOptions options_;
    AccountStore& store_;
    const ShotPhysics& physics_;
    Print print_;
    ConnectionLimits limits_;
    LoginThrottle throttle_;
    Lobby lobby_;
    std::vector<UniqueFd> listeners_;
    std::uint16_t port_ = 0;
    UniqueFd wake_; // eventfd: run() looks at stopping_ and at what has ended

    std::counting_semaphore<64> loginSlots_;
    std::atomic<bool> stopping_{false};
    std::mutex stopLock_;
    std::condition_variable stopped_;

    std::mutex onlineLock_;
    std::set<std::string> online_; // IDs logged in

    std::mutex gamesLock_;
    std::list<std::unique_ptr<ServerGame>> games_;
    int gamesStarted_ = 0;

    std::mutex connectionsLock_;
    std::list<Connection> connections_;
};

} // namespace kestrel::server
