// A scripted fake engine for tests: writes the script and a start wrapper into a test's
// directory and reads back what the engine received (see tests/fakes/ScriptedEngine.cpp for
// the script format).
#pragma once

#include "support/TempDir.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>

#ifndef SCRIPTED_ENGINE_PATH
#error "SCRIPTED_ENGINE_PATH must name the scripted_engine program"
#endif

namespace kestrel::test {

class FakeEngine {
public:
    // `name` is the wrapper's file name, so the seat's display name is `name` without its
    // extension. Engines start with argv = {path} only, hence the wrapper that passes the
    // script and the record file on. With `execEngine` false the wrapper shell stays and runs
    // the engine as its own child (an engine that starts helper processes).
    FakeEngine(const TempDir& dir, const std::string& name, const std::string& script,
               bool execEngine = true)
        : path_(dir / name), script_(dir / (name + ".script")), record_(dir / (name + ".record")) {
        writeFile(script_, script);
        std::string command = "'" + std::string(SCRIPTED_ENGINE_PATH) + "' '" + script_.string() +
                              "' '" + record_.string() + "'";
        writeFile(path_, "#!/bin/sh\n" +
                             (execEngine ? "exec " + command + "\n" : command + "\nexit $?\n"));
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all);
    }

    // The program to start.
    std::string path() const { return path_.string(); }
    const std::filesystem::path& recordFile() const { return record_; }

    // Every byte the engine has read so far.
    std::string received() const { return readFile(record_); }

    // Waits until the engine has read `count` NUL-terminated messages; false after `timeout`.
    bool waitForMessages(std::size_t count,
                         std::chrono::milliseconds timeout = std::chrono::seconds(60)) const {
        auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            std::string bytes = received();
            if (static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\0')) >= count)
                return true;
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

private:
    std::filesystem::path path_;
    std::filesystem::path script_;
    std::filesystem::path record_;
};

} // namespace kestrel::test
