// The connection to a game server: one thread connects (asking whether to retry while it
// fails), logs in and receives, cutting the stream into NUL-ended messages. Sends come from
// any thread, each message in one piece. Nothing here blocks a caller for long: connecting
// and receiving wake for disconnect() and for the destructor, and a send to a server that
// stopped reading gives up after kSendTimeout.
#pragma once

#include "client/ClientLinks.h"
#include "client/ConnectRequest.h"
#include "client/ConnectionEvents.h"
#include "match/UniqueFd.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <string_view>
#include <thread>

namespace kestrel {

class ServerConnection final : public ServerLink {
public:
    static constexpr std::size_t kReceiveBlock = 1024;
    static constexpr std::chrono::seconds kSendTimeout{10};
    // After the server has closed its side, each empty receive is answered with two NUL bytes
    // (a send that fails ends the connection); this pause keeps that from spinning.
    static constexpr std::chrono::seconds kClosedServerPause{1};

    explicit ServerConnection(ConnectionEvents& events);
    // Ends the connection and waits for its thread.
    ~ServerConnection() override;
    ServerConnection(const ServerConnection&) = delete;
    ServerConnection& operator=(const ServerConnection&) = delete;

    // Starts connecting on a thread of its own. False, and nothing started, while an earlier
    // connection's thread is still running.
    bool connect(ConnectRequest request);
    // The disconnect command: LOGOUT, the socket closed, connectionClosed(). The thread ends
    // on its own soon after. Also stops a connection still being attempted.
    void disconnect();
    // True until the thread of the last connect() has finished.
    bool running() const { return running_.load(); }
    // Waits for the thread of the last connect() (it ends with the connection).
    void wait();

    // ServerLink
    bool connected() const override { return connected_.load(); }
    void send(std::string_view text) override;

private:
    void run(ConnectRequest request);
    // Connects a fresh socket; false when it failed (`reason` says why) or was stopped.
    bool connectOnce(const ConnectRequest& request, std::string& reason);
    void receive();
    bool sendBytes(std::string_view bytes);
    // Waits up to `timeout` for `fd` to become ready for `events`; false if stopped first.
    bool waitFor(int fd, short events, int timeoutMs) const;
    bool stopRequested() const;
    void closeSocket();

    ConnectionEvents& events_;
    std::atomic<bool> connected_{false};
    std::atomic<bool> running_{false};
    UniqueFd stop_; // eventfd: readable while a stop is requested
    // Guards the socket against a close while another thread sends on it.
    std::mutex socketLock_;
    UniqueFd socket_;
    std::thread thread_;
};

} // namespace kestrel
