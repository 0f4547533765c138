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

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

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

    PlayerChannel(Key, std::unique_ptr<ChildProcess> child, UniqueFd wake, UniqueFd exited,
                  TrafficLog& log);
    PlayerChannel(const PlayerChannel&) = delete;
    PlayerChannel& operator=(const PlayerChannel&) = delete;

    // The pause before each send: kSendDelay unless a tournament that knows its engines need
    // none sets another. Before the first send.
    void setSendPause(std::chrono::milliseconds pause) { sendPause_ = pause; }

    // Waits the send pause, writes the message and one NUL byte in one write and logs it.
    // Returns the bytes written, or -1 when the write failed (engine gone, or its input pipe
    // full because it stopped reading: the message is dropped rather than blocking us).
    // `receivedBefore`, when given, gets receivedMark() just before the write: a reply that
    // ends at or below it was written before the engine could have seen this message.
    // `writtenAt`, when given, gets the tick just before the write: the engine cannot have
    // begun to answer earlier.
    int send(std::string_view message, std::uint64_t* receivedBefore = nullptr,
             std::uint32_t* writtenAt = nullptr);

    // One read of at most kMaxMessage bytes, logged as read within the log's budget for
    // replies (ReplyLogBudget); what the budget drops is noted. `message` gets the bytes after any
    // leading blanks and line ends, up to the next CR, LF or NUL; whatever follows in the same
    // read is dropped. Returns the bytes read, 0 when the engine's output has ended, the engine
    // has exited (even if a process it started still holds its output open) or terminate()
    // was called (again at once on every later call), -1 on a read error.
    int read(std::string& message);

    // One message of a read, with the count of bytes received from the engine up to its end.
    struct Received {
        std::string text;
        std::uint64_t endMark;
    };
    // As read(), but every message of the read, so that replies the pipe delivered together
    // are each seen: none is lost, and each is judged by when it was written.
    int readAll(std::vector<Received>& messages);

    // Bytes received so far, counting those already waiting in the pipe unread.
    std::uint64_t receivedMark();

    // Our pipe ends, as the traffic log's seat lines show them.
    int readFd() const { return child_->stdoutFd(); }
    int writeFd() const { return child_->stdinFd(); }
    pid_t pid() const { return child_->pid(); }

    bool hasExited() { return child_->hasExited(); }
    // Why the engine's side ended, once read() has reported the end without terminate(): how
    // its process ended, or that it closed its output. Waits a moment for a process whose
    // output has just closed to end as well.
    std::string endReason();
    // Kills and reaps the engine and releases any read() waiting on it.
    void terminate();
    // True once terminate() was called: an end of the channel that we caused.
    bool terminated() const { return terminated_.load(); }

private:
    // One logged read; `startMark` gets the bytes received before it.
    int readBytes(std::string& bytes, std::uint64_t& startMark);
    void logReply(std::string_view bytes, std::size_t bytesRead);
    // Notes replies that the budget dropped and that no later entry has noted yet.
    void noteDropped();

    std::unique_ptr<ChildProcess> child_;
    UniqueFd wake_;   // eventfd, readable once terminate() was called
    UniqueFd exited_; // the engine's process descriptor, readable once it has ended
    TrafficLog& log_;
    std::atomic<bool> terminated_{false};
    std::chrono::milliseconds sendPause_ = kSendDelay;
    // Taken around each read and by receivedMark(), so a mark never misses bytes that a
    // read has taken out of the pipe but not yet counted.
    std::mutex readLock_;
    std::uint64_t bytesRead_ = 0;
    std::mutex budgetLock_; // read() and terminate() may note drops from different threads
    ReplyLogBudget budget_;
};

} // namespace kestrel
