// A program started as a child process with its standard input and output on pipes, leading
// a process group of its own. The child and its group are killed and the child reaped at the
// latest when the object goes, so no zombie, no orphaned engine and nothing it started
// outlives its owner.
#pragma once

#include "match/UniqueFd.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <sys/types.h>

namespace kestrel {

// Makes writes to a pipe whose reader has gone fail with EPIPE instead of killing the whole
// process. Idempotent; programs call it once at start, and starting a child calls it too.
void ignoreSigpipe();

class ChildProcess {
public:
    // Longest program path that is started; a longer one counts as a failed start.
    static constexpr std::size_t kMaxPathLength = 255;

    // Runs the program at `path` itself (argv = {path}, no shell) with this process's
    // environment and working directory; its standard error is ours. Returns nullptr and a
    // readable reason in `error` when the program cannot be started; no child is left then.
    static std::unique_ptr<ChildProcess> start(const std::string& path, std::string& error);

    struct Started; // what start() hands to the constructor
    explicit ChildProcess(Started started);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }
    // Our end of the pipe that is the child's standard input.
    int stdinFd() const { return stdin_.get(); }
    // Our end of the pipe that is the child's standard output.
    int stdoutFd() const { return stdout_.get(); }

    // True once the child has ended; it is reaped here if it has, after whatever is left of
    // its process group was killed.
    bool hasExited();
    // Kills the child and every process of its group (SIGKILL) and waits for the child. Our
    // pipe ends stay open, so a thread that is reading them sees the end of the channel rather
    // than a reused descriptor.
    void terminate();

private:
    void killAndReap(); // with mutex_ held and the child not yet reaped

    pid_t pid_;
    UniqueFd stdin_;
    UniqueFd stdout_;
    std::mutex mutex_; // guards reaped_, so a pid is never signalled after it was reaped
    bool reaped_ = false;
};

struct ChildProcess::Started {
    pid_t pid;
    UniqueFd stdinFd;
    UniqueFd stdoutFd;
};

} // namespace kestrel
