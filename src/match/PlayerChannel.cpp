/*
 * Runs an engine as a child process and talks to it over pipes. start makes an eventfd for
 * wakeups, the child, an optional pidfd, and a non-blocking write end. send writes each message
 * with a NUL after the configured pause. readBytes polls the output, the eventfd and the pidfd,
 * reads one chunk, advances the received-byte count under readLock_, and logs the chunk through a
 * budget that may drop entries. read and readAll split the chunk into messages, readAll tagging
 * each with its end offset in the stream. terminate stops the child and signals the eventfd so
 * that a blocked read returns 0.
 */
#include "match/PlayerChannel.h"

#include "match/Protocol.h"
#include "match/TickClock.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace kestrel {

std::unique_ptr<PlayerChannel> PlayerChannel::start(const std::string& path, TrafficLog& log,
                                                    std::string& error) {
    // The counter starts at 0, so poll sees nothing on it until terminate writes; EFD_CLOEXEC
    // keeps it out of the engine's process.
    UniqueFd wake(::eventfd(0, EFD_CLOEXEC));
    if (!wake.valid()) {
        error = "cannot start \"" + path + "\": no event descriptor";
        return nullptr;
    }
    std::unique_ptr<ChildProcess> child = ChildProcess::start(path, error);
    if (!child)
        return nullptr;
    // Tells a read that the engine has ended even while a process it started keeps its output
    // open. Without it (a kernel before 5.3) the end of the output alone tells.
    UniqueFd exited(static_cast<int>(::syscall(SYS_pidfd_open, child->pid(), 0)));
    // An engine that never reads would otherwise block our send once its pipe is full, and
    // sends run under the match lock. Only our end is non-blocking; the engine's is not.
    int flags = ::fcntl(child->stdinFd(), F_GETFL);
    if (flags < 0 || ::fcntl(child->stdinFd(), F_SETFL, flags | O_NONBLOCK) < 0) {
        error = "cannot start \"" + path + "\": cannot prepare its input pipe";
        return nullptr;
    }
    return std::make_unique<PlayerChannel>(Key{}, std::move(child), std::move(wake),
                                           std::move(exited), log);
}

PlayerChannel::PlayerChannel(Key, std::unique_ptr<ChildProcess> child, UniqueFd wake,
                             UniqueFd exited, TrafficLog& log)
    : child_(std::move(child)), wake_(std::move(wake)), exited_(std::move(exited)), log_(log) {}

int PlayerChannel::send(std::string_view message, std::uint64_t* receivedBefore,
                        std::uint32_t* writtenAt) {
    if (sendPause_.count() > 0)
        std::this_thread::sleep_for(sendPause_);
    std::string bytes;
    bytes.reserve(message.size() + 1);
    // A message goes out followed by its NUL: "GO" is 3 bytes.
    bytes.append(message).push_back('\0');
    // The mark is taken before writing, so a reply that ends at or below it was already sent or
    // waiting before this message went out.
    if (receivedBefore)
        *receivedBefore = receivedMark();
    if (writtenAt)
        *writtenAt = tickCount();
    ssize_t written;
    do {
        // On the non-blocking pipe, a full buffer makes write fail with EAGAIN instead of waiting;
        // the caller gets -1, or a short count for a partial write.
        written = ::write(writeFd(), bytes.data(), bytes.size());
    } while (written < 0 && errno == EINTR);
    // The message is logged whatever the write did.
    log_.append(TrafficLog::sendEntry(writeFd(), message));
    return written < 0 ? -1 : static_cast<int>(written);
}

int PlayerChannel::readBytes(std::string& bytes, std::uint64_t& startMark) {
    bytes.clear();
    pollfd fds[3] = {{readFd(), POLLIN, 0}, {wake_.get(), POLLIN, 0}, {exited_.get(), POLLIN, 0}};
    // Without a pidfd only the output and the wake descriptor are polled, and fds[2] is never
    // looked at.
    const nfds_t watched = exited_.valid() ? 3 : 2;
    for (;;) {
        // No timeout: only output, a wake or the process's end ends the wait.
        int ready = ::poll(fds, watched, -1);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return -1;
        // The wake is checked first, so terminate wins over output that is still pending.
        if (fds[1].revents != 0)
            return 0;
        // What the engine wrote before it ended is still read; only then is it gone.
        if (fds[0].revents != 0)
            break;
        if (fds[2].revents != 0)
            return 0;
    }
    char buffer[kMaxMessage];
    ssize_t got;
    {
        std::lock_guard guard(readLock_);
        // startMark is the stream offset of the chunk's first byte. Because bytesRead_ grows under
        // the same lock, receivedMark counts each byte exactly once, as read or as pending.
        startMark = bytesRead_;
        do {
            got = ::read(readFd(), buffer, sizeof buffer);
        } while (got < 0 && errno == EINTR);
        if (got > 0)
            bytesRead_ += static_cast<std::uint64_t>(got);
    }
    // 0 is end of file (the engine closed its output) and a negative value is an error; either way
    // the pending drop count is logged.
    if (got <= 0) {
        noteDropped();
        return got < 0 ? -1 : 0;
    }

    bytes.assign(buffer, static_cast<std::size_t>(got));
    logReply(bytes, static_cast<std::size_t>(got));
    return static_cast<int>(got);
}

int PlayerChannel::read(std::string& message) {
    std::string bytes;
    std::uint64_t startMark = 0;
    const int got = readBytes(bytes, startMark);
    message = protocol::messageOf(bytes);
    return got;
}

int PlayerChannel::readAll(std::vector<Received>& messages) {
    messages.clear();
    std::string bytes;
    std::uint64_t startMark = 0;
    const int got = readBytes(bytes, startMark);
    // Each piece's end within the chunk is added to startMark: a chunk starting at 100 whose first
    // message ends at 6 gives 106, which is compared with the GO mark.
    for (const protocol::MessagePiece& piece : protocol::messagesOf(bytes))
        messages.push_back({std::string(piece.text), startMark + piece.end});
    return got;
}

std::string PlayerChannel::endReason() {
    constexpr int kExitWaitMs = 2000;
    // Without a pidfd nothing can be waited on, so hasExited alone decides.
    if (!exited_.valid())
        return hasExited() ? "its process has ended" : "it closed its output";
    pollfd exit{exited_.get(), POLLIN, 0};
    int ready;
    do {
        // The process gets up to 2 s to end after its output closed; if it is still running, only
        // the output is blamed.
        ready = ::poll(&exit, 1, kExitWaitMs);
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0)
        return "it closed its output";
    // WNOWAIT: only a look; the child process still reaps it.
    siginfo_t info{};
    if (::waitid(P_PIDFD, static_cast<id_t>(exited_.get()), &info, WEXITED | WNOWAIT) != 0)
        return "its process has ended";
    // For a normal exit si_status holds the exit status; otherwise it holds the signal number,
    // named by strsignal when the system knows it.
    if (info.si_code == CLD_EXITED)
        return "its process exited with status " + std::to_string(info.si_status);
    const char* name = ::strsignal(info.si_status);
    return "its process was killed by signal " + std::to_string(info.si_status) +
           (name ? std::string(" (") + name + ")" : std::string());
}

std::uint64_t PlayerChannel::receivedMark() {
    std::lock_guard guard(readLock_);
    int pending = 0;
    // FIONREAD counts bytes waiting in the pipe; a failing call counts as none waiting.
    if (::ioctl(readFd(), FIONREAD, &pending) != 0 || pending < 0)
        pending = 0;
    return bytesRead_ + static_cast<std::uint64_t>(pending);
}

void PlayerChannel::logReply(std::string_view bytes, std::size_t bytesRead) {
    // The log takes the bytes as a C string (up to a NUL, which engines may send as the
    // server does), CR and LF included.
    const std::string entry = TrafficLog::recvEntry(readFd(), bytes.substr(0, bytes.find('\0')));
    std::lock_guard lock(budgetLock_);
    const ReplyLogBudget::Decision decision =
        budget_.admit(entry.size() + 1, bytesRead, ReplyLogBudget::Clock::now());
    // Entries dropped earlier are reported before this one, so the log shows the gap where it
    // happened.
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
    // The wake goes last, after the child is terminated and the drop count is logged, so a reader
    // that returns 0 finds both already done.
    terminated_ = true;
    child_->terminate();
    noteDropped();
    std::uint64_t one = 1;
    // Writing 1 makes the eventfd readable, so a poll in readBytes returns 0.
    [[maybe_unused]] ssize_t ignored = ::write(wake_.get(), &one, sizeof one);
}

} // namespace kestrel
