#include "match/ChildProcess.h"

#include "support/FakeEngine.h"
#include "support/TempDir.h"

#include <cerrno>
#include <chrono>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>

namespace kestrel {
namespace {

using test::FakeEngine;
using test::TempDir;
using test::writeFile;
namespace fs = std::filesystem;

// True when this process has no child at all, running or zombie.
bool noChildren() {
    int status = 0;
    return ::waitpid(-1, &status, WNOHANG) == -1 && errno == ECHILD;
}

bool reaped(pid_t pid) {
    int status = 0;
    return ::waitpid(pid, &status, WNOHANG) == -1 && errno == ECHILD;
}

TEST(ChildProcess, RefusesWhatCannotRun) {
    TempDir dir;
    const std::string script = "#!/bin/sh\nexit 0\n";
    writeFile(dir / "not-executable", script);
    writeFile(dir / "not-a-program", "just text\n");
    fs::permissions(dir / "not-a-program", fs::perms::owner_all);
    // A real, runnable script whose path is simply too long.
    fs::path deep = dir / std::string(120, 'd') / std::string(120, 'e');
    fs::create_directories(deep);
    writeFile(deep / "engine", script);
    fs::permissions(deep / "engine", fs::perms::owner_all);
    ASSERT_GT((deep / "engine").string().size(), ChildProcess::kMaxPathLength);

    struct Case {
        std::string path;
        std::string errorHas;
    };
    const Case cases[] = {
        {"", "no program"},
        {(dir / "missing").string(), "No such file"},
        {(dir / "not-executable").string(), "not executable"},
        {dir.path().string(), "not a regular file"},
        {(dir / "not-a-program").string(), "Exec format error"},
        {(deep / "engine").string(), "longer than 255"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(ChildProcess::start(c.path, error), nullptr) << c.path;
        EXPECT_NE(error.find(c.errorHas), std::string::npos) << error;
        EXPECT_NE(error.find(c.path), std::string::npos) << error;
        EXPECT_TRUE(noChildren()) << c.path;
    }

    // The same script at a short path does start.
    writeFile(dir / "engine", script);
    fs::permissions(dir / "engine", fs::perms::owner_all);
    std::string error;
    EXPECT_NE(ChildProcess::start((dir / "engine").string(), error), nullptr) << error;
}

TEST(ChildProcess, TerminateAndDestructionReap) {
    TempDir dir;
    FakeEngine silent(dir, "silent", ""); // reads forever, never answers
    std::string error;

    auto child = ChildProcess::start(silent.path(), error);
    ASSERT_NE(child, nullptr) << error;
    const pid_t first = child->pid();
    EXPECT_FALSE(child->hasExited());
    child->terminate();
    EXPECT_TRUE(reaped(first));
    EXPECT_TRUE(child->hasExited());
    child->terminate(); // a second time is harmless

    child = ChildProcess::start(silent.path(), error);
    ASSERT_NE(child, nullptr) << error;
    const pid_t second = child->pid();
    child.reset();
    EXPECT_TRUE(reaped(second));
    EXPECT_TRUE(noChildren());
}

TEST(ChildProcess, NoticesAnExitAndReapsIt) {
    TempDir dir;
    FakeEngine quitter(dir, "quitter", "on @start exit 3\n");
    std::string error;
    auto child = ChildProcess::start(quitter.path(), error);
    ASSERT_NE(child, nullptr) << error;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!child->hasExited() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(child->hasExited());
    EXPECT_TRUE(reaped(child->pid()));
    child->terminate(); // must not signal a pid that may belong to someone else by now
}

} // namespace
} // namespace kestrel
