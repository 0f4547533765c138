// kestrel-client's side of a connection: English lines on the console for what happens,
// a line per game, server messages handed to the client handler (and so to the relay
// engine), and the pause before connecting again.
#pragma once

#include "app/ClientOptions.h"
#include "client/ClientHandler.h"
#include "client/ConnectionEvents.h"
#include "client/GameTally.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace kestrel {

class ClientSession final : public ConnectionEvents {
public:
    static constexpr std::chrono::seconds kFirstPause{1};
    static constexpr std::chrono::seconds kLongestPause{60};

    explicit ClientSession(const ClientOptions& options) : options_(options) {}
    // Where server messages go; set before the first connection.
    void deliverTo(ClientHandler& handler) { handler_ = &handler; }
    // Ends the connection once the games asked for are played; set before the first one.
    void onGamesPlayed(std::function<void()> leave) { leave_ = std::move(leave); }

    bool retryConnect(std::string_view reason) override;
    void connectionOpened() override;
    void serverMessage(std::string_view message) override;
    void connectionClosed() override;

    // Waits the pause before the next attempt, growing it each time; false when stopped.
    bool pauseBeforeRetry();
    // Ends every pause at once, now and later.
    void stop();
    bool stopped() const { return stopped_.load(); }
    bool everConnected() const { return everConnected_.load(); }
    // The server turned the login down: trying again would not help.
    bool refused() const { return refused_.load(); }

private:
    const ClientOptions& options_;
    std::atomic<ClientHandler*> handler_{nullptr};
    GameTally tally_; // the connection's thread only
    std::function<void()> leave_;
    std::atomic<bool> everConnected_{false};
    std::atomic<bool> stopped_{false};
    std::atomic<bool> refused_{false};
    std::mutex pauseLock_;
    std::condition_variable pauseEnded_;
    std::chrono::seconds pause_ = kFirstPause;
};

} // namespace kestrel
