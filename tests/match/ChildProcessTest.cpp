#include "match/ChildProcess.h"

#include "support/FakeEngine.h"
#include "support/TempDir.h"
#include "support/WaitUntil.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <string>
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

// Gone: no such process, or only its zombie, left for whoever adopted it to reap.
bool gone(pid_t pid) {
    if (::kill(pid, 0) != 0)
        return errno == ESRCH;
    const std::string stat = test::readFile("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() &&
           (stat[close + 2] == 'Z' || stat[close + 2] == 'X');
}

// An engine that starts a process of its own in the background: the process ends with the
// engine, whether the engine is terminated or exits by itself.
TEST(ChildProcess, WhatTheEngineStartedEndsWithIt) {
    struct Case {
        const char* name;
        const char* lastLine; // of the engine script, after it started `sleep 3600 &`
        bool terminate;
    };
    const Case cases[] = {
        {"terminated", "exec sleep 3600", true},
        {"exits by itself", "exit 0", false},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const fs::path pidFile = dir / "background.pid";
        writeFile(dir / "engine", "#!/bin/sh\nsleep 3600 &\necho $! > '" + pidFile.string() +
                                      ".part'\nmv '" + pidFile.string() + ".part' '" +
                                      pidFile.string() + "'\n" + c.lastLine + "\n");
        fs::permissions(dir / "engine", fs::perms::owner_all);
        std::string error;
        auto child = ChildProcess::start((dir / "engine").string(), error);
        ASSERT_NE(child, nullptr) << error;
        ASSERT_TRUE(test::waitUntil([&] { return fs::exists(pidFile); })) << c.name;
        const pid_t background = std::stoi(test::readFile(pidFile));
        ASSERT_GT(background, 0);
        EXPECT_FALSE(gone(background)) << c.name;
        if (c.terminate)
            child->terminate();
        else
            ASSERT_TRUE(test::waitUntil([&] { return child->hasExited(); })) << c.name;
        EXPECT_TRUE(test::waitUntil([&] { return gone(background); })) << c.name;
        if (!gone(background))
            ::kill(background, SIGKILL); // leave nothing behind even when failing
    }
}

} // namespace
} // namespace kestrel
