/*
 * Implements the link between one client socket and the server's threads. send() may run on any
 * thread: it appends the message and its NUL to a queue under sendLock_ and writes what the socket
 * takes without blocking. next() runs on the link's own thread and cuts received blocks into
 * NUL-ended pieces for the framing. When no whole message is buffered, it polls the socket and the
 * eventfd and flushes the queue whenever the socket can take more. close() may run on any thread:
 * it marks the link closed, shuts the socket down and signals the eventfd, so that a waiting
 * next() returns Closed. attach(), deliver() and reportEnd() pass messages and the end of the
 * connection to a game's inbox under attachLock_, which is separate from the sending lock.
 */
#include "server/ClientLink.h"

#include "client/ServerWords.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <string_view>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace kestrel::server {
using namespace network;
namespace {

// Bytes asked of one recv; block_ holds that read until next() has fed all of it to the framing.
constexpr std::size_t kReceiveBlock = 4096;

} // namespace

ClientLink::ClientLink(UniqueFd socket, std::string address, Limits limits)
    : socket_(std::move(socket)), wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
      address_(std::move(address)), limits_(limits), framing_(limits.maxMessage) {}

ClientLink::~ClientLink() = default;

// Adds one to the eventfd counter, so that a poll in next() returns; the result is not checked,
// since any nonzero counter already makes the eventfd readable.
void ClientLink::wake() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(wake_.get(), &one, sizeof one);
}

bool ClientLink::send(std::string_view message) {
    bool overflow = false;
    {
        std::lock_guard guard(sendLock_);
        if (closed_.load())
            return false;
        queued_.append(message).push_back('\0');
        flushLocked();
        // Measured after the flush, so only bytes the socket refused count against maxQueuedBytes.
        overflow = queued_.size() > limits_.maxQueuedBytes;
        if (!overflow && !queued_.empty())
            wake(); // the reading thread waits for the socket to take the rest
    }
    // close() is called after the guard is released, because it takes sendLock_ itself and
    // std::mutex is not recursive.
    if (overflow) {
        close("it does not read what it is sent");
        return false;
    }
    return true;
}

// True when the queue empties, or when the socket is only full for now; false when send fails
// otherwise or returns 0.
bool ClientLink::flushLocked() {
    while (!queued_.empty()) {
        const ssize_t sent =
            ::send(socket_.get(), queued_.data(), queued_.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (sent > 0) {
            // Takes off the front what the socket accepted, so that queued_ always starts at the
            // first unsent byte.
            queued_.erase(0, static_cast<std::size_t>(sent));
            continue;
        }
        if (sent < 0 && errno == EINTR)
            continue;
        // Full for now (the reading thread tries again when the socket can take more), or
        // broken (its next receive tells).
        return sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
    return true;
}

// On an ioctl failure the waiting bytes count as zero. When this equals a message's endMark, for
// example 120 and 120, no byte has arrived after that message.
std::uint64_t ClientLink::receivedMark() const {
    int waiting = 0;
    if (::ioctl(socket_.get(), FIONREAD, &waiting) != 0 || waiting < 0)
        waiting = 0;
    return bytesRead_.load() + static_cast<std::uint64_t>(waiting);
}

void ClientLink::close(std::string reason) {
    {
        std::lock_guard guard(sendLock_);
        // Only the first close acts; the reasons of later calls are dropped.
        if (closed_.exchange(true))
            return;
        closeReason_ = std::move(reason);
        // What is queued is given up; what the socket took is still delivered before the end.
        queued_.clear();
    }
    ::shutdown(socket_.get(), SHUT_RDWR);
    wake();
}

std::string ClientLink::closeReason() const {
    std::lock_guard guard(sendLock_);
    return closeReason_;
}

ClientLink::Read ClientLink::next(std::string& message, std::uint64_t& endMark,
                                  std::optional<std::chrono::milliseconds> timeout) {
    const auto deadline =
        timeout ? std::optional(std::chrono::steady_clock::now() + *timeout) : std::nullopt;
    for (;;) {
        // Messages already received come first, one NUL-ended piece at a time, so that each
        // has its end mark and nothing after an over-long one that ends the link is taken.
        const std::uint64_t blockStart = bytesRead_.load() - block_.size();
        while (blockUsed_ < block_.size()) {
            const std::string_view rest = std::string_view(block_).substr(blockUsed_);
            const std::size_t nul = rest.find('\0');
            // A piece runs up to and including the NUL, or to the end of the block when no NUL is
            // left.
            const std::size_t piece = nul == std::string_view::npos ? rest.size() : nul + 1;
            const std::size_t droppedBefore = framing_.dropped();
            std::vector<std::string> ended = framing_.feed(rest.substr(0, piece));
            blockUsed_ += piece;
            // A piece counts as over-long when the framing's dropped() count rose while feeding
            // it; with maxOverlong 8, the ninth closes the link.
            if (framing_.dropped() != droppedBefore && ++overlong_ > limits_.maxOverlong) {
                send(kTooManyLongMessages);
                close("it sent too many over-long messages");
                return Read::Closed;
            }
            if (!ended.empty()) {
                message = std::move(ended.front());
                endMark = blockStart + blockUsed_;
                return Read::Message;
            }
        }
        // Checked only after the buffered bytes, so complete messages received before a close are
        // still returned.
        if (closed_.load())
            return Read::Closed;

        // A wait of -1 never times out.
        int waitMs = -1;
        if (deadline) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                *deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return Read::TimedOut;
            waitMs = static_cast<int>(left.count());
        }
        bool wantOut = false;
        {
            std::lock_guard guard(sendLock_);
            wantOut = !queued_.empty();
        }
        // POLLOUT is asked for only while bytes are queued; a writable socket would otherwise end
        // every poll at once.
        pollfd fds[2] = {{wake_.get(), POLLIN, 0},
                         {socket_.get(), static_cast<short>(POLLIN | (wantOut ? POLLOUT : 0)), 0}};
        const int ready = ::poll(fds, 2, waitMs);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            close(std::string("poll failed: ") + std::strerror(errno));
            return Read::Closed;
        }
        // A poll can return 0 only with a deadline; the next pass finds it past and returns
        // TimedOut.
        if (ready == 0)
            continue; // the deadline is looked at above
        if (fds[0].revents & POLLIN) {
            std::uint64_t drained = 0;
            // Drained, so that the next poll does not return at once for an old wake.
            while (::read(wake_.get(), &drained, sizeof drained) > 0) {
            }
        }
        if (fds[1].revents & POLLOUT) {
            std::lock_guard guard(sendLock_);
            flushLocked();
        }
        if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) {
            block_.resize(kReceiveBlock);
            const ssize_t got = ::recv(socket_.get(), block_.data(), block_.size(), 0);
            // Clearing keeps block_ to counted bytes only, which blockStart relies on.
            if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
                block_.clear();
                blockUsed_ = 0;
                continue;
            }
            if (got <= 0) {
                block_.clear();
                blockUsed_ = 0;
                close(got == 0 ? "it closed the connection"
                               : std::string("receive failed: ") + std::strerror(errno));
                return Read::Closed;
            }
            block_.resize(static_cast<std::size_t>(got));
            blockUsed_ = 0;
            bytesRead_ += static_cast<std::uint64_t>(got);
        }
    }
}

// A link that has already ended tells the game at once, so that the game does not wait on a seat
// that is gone.
void ClientLink::attach(MatchInbox& inbox, int player) {
    std::lock_guard guard(attachLock_);
    inbox_ = &inbox;
    player_ = player;
    if (endReported_ || closed_.load())
        inbox.push(
            {InboxItem::Kind::SeatEnded, player, "the client has gone: " + closeReason(), 0});
}

void ClientLink::detach(const MatchInbox& inbox) {
    std::lock_guard guard(attachLock_);
    if (inbox_ == &inbox)
        inbox_ = nullptr;
}

// The check and the push share attachLock_, so detach() cannot clear inbox_ between them.
bool ClientLink::deliver(std::string message, std::uint64_t endMark) {
    std::lock_guard guard(attachLock_);
    if (!inbox_)
        return false;
    inbox_->push({InboxItem::Kind::Reply, player_, std::move(message), endMark});
    return true;
}

void ClientLink::reportEnd() {
    std::lock_guard guard(attachLock_);
    if (endReported_)
        return;
    // Set even with no inbox attached, so that a later attach() still reports the end.
    endReported_ = true;
    if (inbox_)
        inbox_->push(
            {InboxItem::Kind::SeatEnded, player_, "the client has gone: " + closeReason(), 0});
}

} // namespace kestrel::server
