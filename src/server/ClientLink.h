// One client's TCP connection to the game server: NUL-ended messages in, one thread reading
// them; messages out from any thread without waiting (what the socket cannot take at once
// waits in a bounded queue that the reading thread flushes; a client that lets it grow past
// the bound is disconnected). Messages longer than the protocol allows are dropped whole,
// and a client that keeps sending them is disconnected.
#pragma once

#include "client/ServerFraming.h"
#include "match/MatchInbox.h"
#include "match/UniqueFd.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace kestrel::server {

class ClientLink {
public:
    struct Limits {
        std::size_t maxMessage = 1023;
        int maxOverlong = 8;
        std::size_t maxQueuedBytes = 256 * 1024;
    };

    ClientLink(UniqueFd socket, std::string address, Limits limits);
    ~ClientLink();
    ClientLink(const ClientLink&) = delete;
    ClientLink& operator=(const ClientLink&) = delete;

    // The peer's address without its port: the unit of the per-address limits.
    const std::string& address() const { return address_; }

    // Queues the message and its NUL and sends what the socket takes now. False when the
    // link is closed, or has just been closed for a queue past its bound.
    bool send(std::string_view message);

    enum class Read { Message, TimedOut, Closed };
    // The next complete message; only the link's own thread calls it. Flushes the queue while
    // it waits. `endMark` gets the bytes received up to the message's end.
    Read next(std::string& message, std::uint64_t& endMark,
              std::optional<std::chrono::milliseconds> timeout);
    // Bytes received so far, counting those waiting unread in the socket.
    std::uint64_t receivedMark() const;

    // Ends the connection: the reading thread's next() returns Closed. Any thread.
    void close(std::string reason);
    bool closed() const { return closed_.load(); }
    std::string closeReason() const;

    // While a game holds the client, its messages go to that game's inbox as `player`'s, and
    // the end of the connection too. attach() on a closed link reports the end at once.
    void attach(MatchInbox& inbox, int player);
    // Releases the client from the game of `inbox`; a game that holds it since is not
    // touched (the seat of a finished game may go after the client's next game began).
    void detach(const MatchInbox& inbox);
    // Hands a message to the attached game; false when no game holds the client.
    bool deliver(std::string message, std::uint64_t endMark);
    // Tells the attached game that the connection has ended; the link's own thread, once.
    void reportEnd();

private:
    bool flushLocked(); // with sendLock_ held
    void wake();

    UniqueFd socket_;
    UniqueFd wake_; // eventfd: the reading thread looks again at the queue and the close flag
    std::string address_;
    Limits limits_;
    std::atomic<bool> closed_{false};

    mutable std::mutex sendLock_;
    std::string queued_;
    std::string closeReason_;

    // The reading thread's own state.
    ServerFraming framing_;
    int overlong_ = 0;
    std::string block_;
    std::size_t blockUsed_ = 0;
    std::atomic<std::uint64_t> bytesRead_{0};

    std::mutex attachLock_;
    MatchInbox* inbox_ = nullptr;
    int player_ = 0;
    bool endReported_ = false;
};

} // namespace kestrel::server
