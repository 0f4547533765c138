#include "match/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace kestrel {
namespace {

std::string failure(const std::string& path, const std::string& reason) {
    return "cannot start \"" + path + "\": " + reason;
}

// A pipe end that landed on 0, 1 or 2 (possible when this process runs with a standard
// stream closed) would be overwritten by the child's dup2 of another end; move it up.
bool keepAboveStandardStreams(UniqueFd& fd) {
    if (fd.get() > STDERR_FILENO)
        return true;
    int moved = ::fcntl(fd.get(), F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    if (moved < 0)
        return false;
    fd.reset(moved);
    return true;
}

// Both ends are close-on-exec: the child gets only the ends dup2'ed onto 0 and 1.
bool makePipe(UniqueFd& readEnd, UniqueFd& writeEnd) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return false;
    readEnd.reset(fds[0]);
    writeEnd.reset(fds[1]);
    return keepAboveStandardStreams(readEnd) && keepAboveStandardStreams(writeEnd);
}

class SpawnFileActions {
public:
    SpawnFileActions() { ok_ = ::posix_spawn_file_actions_init(&actions_) == 0; }
    ~SpawnFileActions() {
        if (ok_)
            ::posix_spawn_file_actions_destroy(&actions_);
    }
    SpawnFileActions(const SpawnFileActions&) = delete;
    SpawnFileActions& operator=(const SpawnFileActions&) = delete;

    bool ok() const { return ok_; }
    posix_spawn_file_actions_t* get() { return &actions_; }

private:
    posix_spawn_file_actions_t actions_{};
    bool ok_ = false;
};

class SpawnAttributes {
public:
    SpawnAttributes() { ok_ = ::posix_spawnattr_init(&attributes_) == 0; }
    ~SpawnAttributes() {
        if (ok_)
            ::posix_spawnattr_destroy(&attributes_);
    }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;

    bool ok() const { return ok_; }
    posix_spawnattr_t* get() { return &attributes_; }

private:
    posix_spawnattr_t attributes_{};
    bool ok_ = false;
};

} // namespace

void ignoreSigpipe() {
    static std::once_flag once;
    std::call_once(once, [] { std::signal(SIGPIPE, SIG_IGN); });
}

std::unique_ptr<ChildProcess> ChildProcess::start(const std::string& path, std::string& error) {
    ignoreSigpipe();
    if (path.empty()) {
        error = "cannot start an engine: no program given";
        return nullptr;
    }
    if (path.size() > kMaxPathLength) {
        error = failure(path, "the path is longer than " + std::to_string(kMaxPathLength) +
                                  " characters");
        return nullptr;
    }
    if (path.find('\0') != std::string::npos) {
        error = failure(path, "the path contains a NUL character");
        return nullptr;
    }
    // posix_spawn reports a failed exec through its result on glibc, but these checks give
    // the clearer reason for the common mistakes and hold wherever it does not.
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        error = failure(path, std::strerror(errno));
        return nullptr;
    }
    if (!S_ISREG(status.st_mode)) {
        error = failure(path, "not a regular file");
        return nullptr;
    }
    if (::access(path.c_str(), X_OK) != 0) {
        error = failure(path, std::string("not executable (") + std::strerror(errno) + ")");
        return nullptr;
    }

    UniqueFd childStdin, ourStdin, ourStdout, childStdout;
    if (!makePipe(childStdin, ourStdin) || !makePipe(ourStdout, childStdout)) {
        error = failure(path, std::string("cannot make a pipe: ") + std::strerror(errno));
        return nullptr;
    }

    SpawnFileActions actions;
    SpawnAttributes attributes;
    sigset_t defaults, mask;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigemptyset(&mask);
    // The engine gets the default SIGPIPE and an empty signal mask whatever this process
    // (or the thread starting it) has set; no descriptor of ours beyond 0, 1 and 2 reaches it.
    // It leads a process group of its own, so that whatever it starts can be ended with it.
    if (!actions.ok() || !attributes.ok() ||
        ::posix_spawn_file_actions_adddup2(actions.get(), childStdin.get(), STDIN_FILENO) != 0 ||
        ::posix_spawn_file_actions_adddup2(actions.get(), childStdout.get(), STDOUT_FILENO) != 0 ||
        ::posix_spawn_file_actions_addclosefrom_np(actions.get(), STDERR_FILENO + 1) != 0 ||
        ::posix_spawnattr_setsigdefault(attributes.get(), &defaults) != 0 ||
        ::posix_spawnattr_setsigmask(attributes.get(), &mask) != 0 ||
        ::posix_spawnattr_setpgroup(attributes.get(), 0) != 0 ||
        ::posix_spawnattr_setflags(attributes.get(), POSIX_SPAWN_SETSIGDEF |
                                                         POSIX_SPAWN_SETSIGMASK |
                                                         POSIX_SPAWN_SETPGROUP) != 0) {
        error = failure(path, "cannot prepare the child's standard streams");
        return nullptr;
    }

    std::string program = path;
    char* argv[] = {program.data(), nullptr};
    pid_t pid = 0;
    int rc = ::posix_spawn(&pid, program.c_str(), actions.get(), attributes.get(), argv, environ);
    if (rc != 0) {
        error = failure(path, std::strerror(rc));
        return nullptr;
    }
    // childStdin and childStdout close here: only the child holds them now, so our read
    // sees the end of the channel when the engine exits.
    return std::make_unique<ChildProcess>(Started{pid, std::move(ourStdin), std::move(ourStdout)});
}

ChildProcess::ChildProcess(Started started)
    : pid_(started.pid), stdin_(std::move(started.stdinFd)), stdout_(std::move(started.stdoutFd)) {}

ChildProcess::~ChildProcess() {
    terminate();
}

bool ChildProcess::hasExited() {
    std::lock_guard lock(mutex_);
    if (reaped_)
        return true;
    // Looked at without reaping: until it is reaped the child's pid, and so its group's id,
    // cannot be reused, so what it left running in its group can still be ended safely.
    siginfo_t info{};
    const int result = ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT);
    if (result < 0 && errno == ECHILD) {
        reaped_ = true;
        return true;
    }
    if (result == 0 && info.si_pid == pid_)
        killAndReap();
    return reaped_;
}

void ChildProcess::terminate() {
    std::lock_guard lock(mutex_);
    if (!reaped_)
        killAndReap();
}

void ChildProcess::killAndReap() {
    // The whole group: helpers the engine started go with it. The child itself too, in case it
    // left the group. Both only before the reaping below, never after.
    ::kill(-pid_, SIGKILL);
    ::kill(pid_, SIGKILL);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    reaped_ = true;
}

} // namespace kestrel
