// The relay engine: a thinking engine started as a child process that plays the server's
// game in place of the person. Server lines are written to its standard input; each read of
// its standard output is handed to a sink on a reader thread of its own, which waits on the
// pipe and stops once the engine has ended. Choosing another engine ends the one before.
#pragma once

#include "client/ClientLinks.h"
#include "match/ChildProcess.h"
#include "match/UniqueFd.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace kestrel {

// The title an engine's path gives the window: its file name cut before the first ".".
std::string relayTitleOf(std::string_view path);

class RelayEngineProcess final : public RelayEngine {
public:
    // Most bytes taken by one read of the engine's output.
    static constexpr std::size_t kMaxRead = 1023;

    // `lines` gets every read of the engine's output; `ended`, when given, hears that the
    // running engine has ended on its own, with how. Both run on the reader thread.
    explicit RelayEngineProcess(std::function<void(std::string_view)> lines,
                                std::function<void(std::string_view)> ended = {});
    // Kills and reaps the engine and joins its reader.
    ~RelayEngineProcess() override;
    RelayEngineProcess(const RelayEngineProcess&) = delete;
    RelayEngineProcess& operator=(const RelayEngineProcess&) = delete;

    // Starts the engine at `path` (no shell, no arguments, our environment and working
    // directory, its standard error ours). On success an engine started before is ended.
    // False, with a reason in `error`, when it cannot be started: then nothing changes.
    bool start(const std::string& path, std::string& error);

    // RelayEngine. In use from the first engine started on, also after it has ended.
    bool inUse() const override { return inUse_.load(); }
    // One write of the text and a NUL. An engine that stopped reading loses the message
    // rather than stalling the connection.
    void write(std::string_view text) override;
    // The running engine's process id, or -1 before the first start.
    pid_t pid();

private:
    struct Running;
    void read(Running& engine);

    std::function<void(std::string_view)> lines_;
    std::function<void(std::string_view)> ended_;
    std::atomic<bool> inUse_{false};
    std::mutex lock_; // guards running_ against a write while an engine is replaced
    std::unique_ptr<Running> running_;
};

} // namespace kestrel
