/*
 * Reports connection events on the console and paces reconnection. serverMessage runs on the
 * connection's thread: it prints server errors, stops the session on a refused login, feeds the
 * game tally, and then passes the message to the handler. pauseBeforeRetry and stop share a mutex
 * and a condition variable, so stop cuts a pause short. The pause doubles with each retry up to
 * kLongestPause and returns to kFirstPause once a connection opens.
 */
#include "app/ClientSession.h"

#include "client/ServerWords.h"

#include <algorithm>
#include <cstdio>

namespace kestrel {

namespace {

// Puts brackets back around an address that contains a colon: "::1" with port 10000 gives
// "[::1]:10000".
std::string serverText(const ConnectRequest& request) {
    const bool v6 = request.address.find(':') != std::string::npos;
    return (v6 ? "[" + request.address + "]" : request.address) + ":" +
           std::to_string(request.port);
}

} // namespace

bool ClientSession::retryConnect(std::string_view reason) {
    std::printf("kestrel-client: cannot connect to %s: %.*s\n",
                serverText(options_.request).c_str(), static_cast<int>(reason.size()),
                reason.data());
    std::fflush(stdout);
    // True only with --reconnect and after a full pause that stop did not cut short.
    return options_.reconnect && pauseBeforeRetry();
}

void ClientSession::connectionOpened() {
    everConnected_ = true;
    {
        std::lock_guard guard(pauseLock_);
        // A working connection resets the pause, so the next failure waits 1 s again.
        pause_ = kFirstPause;
    }
    std::printf("kestrel-client: connected to %s as %s\n", serverText(options_.request).c_str(),
                options_.request.id.c_str());
    std::fflush(stdout);
}

void ClientSession::serverMessage(std::string_view message) {
    if (options_.verbose) {
        std::printf("%.*s\n", static_cast<int>(message.size()), message.data());
        std::fflush(stdout);
    }
    // The server's own word before it closes: shown, and for a refused login the end.
    if (message.rfind("ERROR ", 0) == 0) {
        std::printf("kestrel-client: the server says: %.*s\n", static_cast<int>(message.size()),
                    message.data());
        std::fflush(stdout);
        // Only these two refusals end the session; other errors are just shown.
        if (message == network::kLoginRefused || message == network::kAlreadyLoggedIn) {
            refused_ = true;
            stop();
        }
    }
    // The tally sees every message. Once the game limit is reached the message is not passed to
    // the handler.
    if (const auto game = tally_.message(message)) {
        std::printf("%s\n", summaryLine(*game).c_str());
        std::fflush(stdout);
        if (options_.games > 0 && tally_.gamesEnded() >= options_.games) {
            // Gone before the next game's ISREADY reaches the engine.
            stop();
            if (leave_)
                leave_();
            return;
        }
    }
    if (ClientHandler* handler = handler_.load())
        handler->handleClientLine(message, true);
}

void ClientSession::connectionClosed() {
    std::printf("kestrel-client: connection to %s closed\n", serverText(options_.request).c_str());
    std::fflush(stdout);
}

bool ClientSession::pauseBeforeRetry() {
    std::unique_lock lock(pauseLock_);
    const std::chrono::seconds pause = pause_;
    // Successive pauses are 1, 2, 4, 8, 16, 32, 60, 60 s.
    pause_ = std::min(pause_ * 2, kLongestPause);
    pauseEnded_.wait_for(lock, pause, [this] { return stopped_.load(); });
    return !stopped_.load();
}

void ClientSession::stop() {
    {
        std::lock_guard guard(pauseLock_);
        // Set under the lock, so a waiter cannot miss it between testing the predicate and
        // blocking.
        stopped_ = true;
    }
    pauseEnded_.notify_all();
}

} // namespace kestrel
