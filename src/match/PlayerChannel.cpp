#include "match/PlayerChannel.h"

#include "match/Protocol.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>

namespace kestrel {

std::unique_ptr<PlayerChannel> PlayerChannel::start(const std::string& path, TrafficLog& log,
                                                    std::string& error) {
    UniqueFd wake(::eventfd(0, EFD_CLOEXEC));
    if (!wake.valid()) {
        error = "cannot start \"" + path + "\": no event descriptor";
        return nullptr;
    }
    std::unique_ptr<ChildProcess> child = ChildProcess::start(path, error);
    if (!child)
        return nullptr;
    // An engine that never reads would otherwise block our send once its pipe is full, and
    // sends run under the match lock. Only our end is non-blocking; the engine's is not.
    int flags = ::fcntl(child->stdinFd(), F_GETFL);
    if (flags < 0 || ::fcntl(child->stdinFd(), F_SETFL, flags | O_NONBLOCK) < 0) {
        error = "cannot start \"" + path + "\": cannot prepare its input pipe";
        return nullptr;
    }
    return std::make_unique<PlayerChannel>(Key{}, std::move(child), std::move(wake), log);
}

PlayerChannel::PlayerChannel(Key, std::unique_ptr<ChildProcess> child, UniqueFd wake,
                             TrafficLog& log)
    : child_(std::move(child)), wake_(std::move(wake)), log_(log) {}

int PlayerChannel::send(std::string_view message) {
    std::this_thread::sleep_for(kSendDelay);
    std::string bytes;
    bytes.reserve(message.size() + 1);
    bytes.append(message).push_back('\0');
    ssize_t written;
    do {
        written = ::write(writeFd(), bytes.data(), bytes.size());
    } while (written < 0 && errno == EINTR);
    log_.append(TrafficLog::sendEntry(writeFd(), message));
    return written < 0 ? -1 : static_cast<int>(written);
}

int PlayerChannel::read(std::string& message) {
    message.clear();
    pollfd fds[2] = {{readFd(), POLLIN, 0}, {wake_.get(), POLLIN, 0}};
    for (;;) {
        int ready = ::poll(fds, 2, -1);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return -1;
        if (fds[1].revents != 0)
            return 0;
        if (fds[0].revents != 0)
            break;
    }
    char buffer[kMaxMessage];
    ssize_t got;
    do {
        got = ::read(readFd(), buffer, sizeof buffer);
    } while (got < 0 && errno == EINTR);
    if (got <= 0) {
        noteDropped();
        return got < 0 ? -1 : 0;
    }

    std::string_view bytes(buffer, static_cast<std::size_t>(got));
    logReply(bytes, static_cast<std::size_t>(got));
    message = protocol::messageOf(bytes);
    return static_cast<int>(got);
}

void PlayerChannel::logReply(std::string_view bytes, std::size_t bytesRead) {
    // The log takes the bytes as a C string (up to a NUL, which engines may send as the
    // server does), CR and LF included.
    const std::string entry = TrafficLog::recvEntry(readFd(), bytes.substr(0, bytes.find('\0')));
    std::lock_guard lock(budgetLock_);
    const ReplyLogBudget::Decision decision =
        budget_.admit(entry.size() + 1, bytesRead, ReplyLogBudget::Clock::now());
    if (decision.droppedBefore > 0)
        log_.append(TrafficLog::dropEntry(readFd(), decision.droppedBefore));
    if (decision.log)
        log_.append(entry);
}

void PlayerChannel::noteDropped() {
    std::lock_guard lock(budgetLock_);
    if (const std::size_t dropped = budget_.takeDropped(); dropped > 0)
        log_.append(TrafficLog::dropEntry(readFd(), dropped));
}

void PlayerChannel::terminate() {
    child_->terminate();
    noteDropped();
    std::uint64_t one = 1;
    [[maybe_unused]] ssize_t ignored = ::write(wake_.get(), &one, sizeof one);
}

} // namespace kestrel
