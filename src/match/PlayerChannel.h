// The byte channel to one engine seat: the engine's process, the pipes to its standard input
// and output, and the traffic log entry for every message either way.
//
// One thread may block in read() while others send(); terminate() from any thread makes a
// blocked or later read() return 0 at once, even when a process the engine started itself
// still holds its output open. Destroy the channel only after the reading thread has left.
#pragma once

#include "match/ChildProcess.h"
#include "match/ReplyLogBudget.h"
#include "match/TrafficLog.h"
#include "match/UniqueFd.h"

#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace kestrel {

class PlayerChannel {
    struct Key {
        explicit Key() = default;
    };

public:
    // Pause before every send; engines written for the original referee rely on messages not
    // arriving back to back.
    static constexpr std::chrono::milliseconds kSendDelay{10};
    // Most bytes taken by one read, and so the longest message.
    static constexpr std::size_t kMaxMessage = 1023;

    // Starts the engine at `path` (see ChildProcess::start). Returns nullptr with a readable
    // reason in `error` when it cannot be started.
    static std::unique_ptr<PlayerChannel> start(const std::string& path, TrafficLog& log,
                                                std::string& error);

    PlayerChannel(Key, std::unique_ptr<ChildProcess> child, UniqueFd wake, TrafficLog& log);
    PlayerChannel(const PlayerChannel&) = delete;
    PlayerChannel& operator=(const PlayerChannel&) = delete;

    // Waits kSendDelay, writes the message and one NUL byte in one write and logs it.
    // Returns the bytes written, or -1 when the write failed (engine gone, or its input pipe
    // full because it stopped reading: the message is dropped rather than blocking us).
    int send(std::string_view message);

    // One read of at most kMaxMessage bytes, logged as read within the log's budget for
    // replies (ReplyLogBudget); what the budget drops is noted. `message` gets the bytes after any
    // leading blanks and line ends, up to the next CR, LF or NUL; whatever follows in the same
    // read is dropped. Returns the
    // bytes read, 0 when the engine's output has ended or terminate() was called (again at
    // once on every later call), -1 on a read error.
    int read(std::string& message);

    // Our pipe ends, as the traffic log's seat lines show them.
    int readFd() const { return child_->stdoutFd(); }
    int writeFd() const { return child_->stdinFd(); }
    pid_t pid() const { return child_->pid(); }

    bool hasExited() { return child_->hasExited(); }
    // Kills and reaps the engine and releases any read() waiting on it.
    void terminate();

private:
    void logReply(std::string_view bytes, std::size_t bytesRead);
    // Notes replies that the budget dropped and that no later entry has noted yet.
    void noteDropped();

    std::unique_ptr<ChildProcess> child_;
    UniqueFd wake_; // eventfd, readable once terminate() was called
    TrafficLog& log_;
    std::mutex budgetLock_; // read() and terminate() may note drops from different threads
    ReplyLogBudget budget_;
};

} // namespace kestrel
