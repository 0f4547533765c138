/*
 * Runs one relay engine as a child process, writes NUL-ended lines to its input, and has a reader
 * thread pass the engine's output blocks to the lines callback. Each engine lives in a Running
 * record held in running_ under lock_. Starting another engine swaps the record and destroys the
 * old one, which stops that child and joins its reader. The reader stops on a wake through the
 * eventfd, when the output ends, or once the process has ended and its pipe is drained. Only a
 * stop that nobody asked for is reported to the ended callback.
 */
#include "client/RelayEngineProcess.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kestrel {

// Takes the text after the last slash up to its first dot, so "/opt/eng/alpha.v2.bin" gives
// "alpha".
std::string relayTitleOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
    return std::string(file.substr(0, file.find('.')));
}

struct RelayEngineProcess::Running {
    std::unique_ptr<ChildProcess> child;
    UniqueFd wake;   // eventfd: readable once the reader is to stop
    UniqueFd exited; // the engine's process descriptor, readable once it has ended
    std::atomic<bool> stopping{false};
    std::thread reader;

    // Kills the engine, releases the reader and waits for it.
    ~Running() {
        stopping = true;
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(wake.get(), &one, sizeof one);
        if (child)
            child->terminate();
        if (reader.joinable())
            reader.join();
    }
};

RelayEngineProcess::RelayEngineProcess(std::function<void(std::string_view)> lines,
                                       std::function<void(std::string_view)> ended)
    : lines_(std::move(lines)), ended_(std::move(ended)) {}

RelayEngineProcess::~RelayEngineProcess() {
    // The record is destroyed after the lock is released, so callers of write() and pid() are not
    // held up during the join.
    std::unique_ptr<Running> last;
    {
        std::lock_guard guard(lock_);
        last = std::move(running_);
    }
}

bool RelayEngineProcess::start(const std::string& path, std::string& error) {
    auto engine = std::make_unique<Running>();
    engine->wake.reset(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!engine->wake.valid()) {
        error = "cannot start \"" + path + "\": no event descriptor";
        return false;
    }
    engine->child = ChildProcess::start(path, error);
    if (!engine->child)
        return false;
    // If this fails, exited stays invalid and the reader polls only the wake and output
    // descriptors.
    engine->exited.reset(static_cast<int>(::syscall(SYS_pidfd_open, engine->child->pid(), 0)));
    const int flags = ::fcntl(engine->child->stdinFd(), F_GETFL);
    // With non-blocking input, a full pipe makes write() fail instead of blocking while lock_ is
    // held.
    if (flags < 0 || ::fcntl(engine->child->stdinFd(), F_SETFL, flags | O_NONBLOCK) < 0) {
        error = "cannot start \"" + path + "\": cannot prepare its input pipe";
        return false;
    }
    Running& started = *engine;
    // The reader keeps a reference to the record. The record does not move when its unique_ptr is
    // handed to running_.
    engine->reader = std::thread([this, &started] { read(started); });

    std::unique_ptr<Running> before;
    {
        std::lock_guard guard(lock_);
        before = std::exchange(running_, std::move(engine));
    }
    inUse_ = true;
    // The engine chosen before would otherwise go on answering the server too.
    before.reset();
    return true;
}

pid_t RelayEngineProcess::pid() {
    std::lock_guard guard(lock_);
    return running_ ? running_->child->pid() : -1;
}

void RelayEngineProcess::write(std::string_view text) {
    std::string bytes(text);
    bytes.push_back('\0');
    std::lock_guard guard(lock_);
    if (!running_)
        return;
    const int fd = running_->child->stdinFd();
    std::string_view left = bytes;
    // Partial writes are continued until the whole line, NUL included, has gone.
    while (!left.empty()) {
        const ssize_t written = ::write(fd, left.data(), left.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return; // ended, or its pipe is full because it stopped reading
        }
        left.remove_prefix(static_cast<std::size_t>(written));
    }
}

void RelayEngineProcess::read(Running& engine) {
    const int output = engine.child->stdoutFd();
    char block[kMaxRead];
    bool processEnded = false;
    for (;;) {
        pollfd fds[3] = {
            {engine.wake.get(), POLLIN, 0}, {output, POLLIN, 0}, {engine.exited.get(), POLLIN, 0}};
        // Once the process has ended only what is already in the pipe is read.
        const int ready =
            ::poll(fds, engine.exited.valid() && !processEnded ? 3 : 2, processEnded ? 0 : -1);
        if (ready < 0 && errno == EINTR)
            continue;
        // A poll error or a wake ends the reader without calling ended_.
        if (ready < 0 || (fds[0].revents & POLLIN))
            return;
        if (fds[2].revents & POLLIN)
            processEnded = true;
        // POLLHUP and POLLERR also lead to a read, which then returns 0 or an error and ends the
        // loop.
        if (ready == 0 || !(fds[1].revents & (POLLIN | POLLHUP | POLLERR))) {
            if (processEnded)
                break;
            continue;
        }
        const ssize_t got = ::read(output, block, sizeof block);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        // Raw blocks are passed on as read, so one call may hold part of a line or several lines.
        lines_(std::string_view(block, static_cast<std::size_t>(got)));
    }
    // A stop asked for by ~Running, on a new start or on destruction, reports nothing.
    if (engine.stopping.load())
        return;
    if (ended_)
        ended_(engine.child->hasExited() ? "the engine has ended" : "the engine closed its output");
}

} // namespace kestrel
