// A match in a fresh working directory with a headless viewer, and helpers to read what the
// engines received and what the log holds.
#pragma once

#include "match/MatchController.h"
#include "settings/IniFile.h"
#include "support/FakeEngine.h"
#include "support/Physics.h"
#include "support/TempDir.h"
#include "viewer/HeadlessViewer.h"
#include "viewer/MatchPresenter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace kestrel::test {

using namespace std::chrono_literals;

inline constexpr const char* kPlayer = "on ISREADY reply READYOK\\r\\n\n"
                                       "on GO reply BESTSHOT 0.05 -2.2 0\\r\\n\n";

inline std::vector<std::string> messagesOf(const std::string& bytes) {
    std::vector<std::string> messages;
    std::size_t start = 0;
    for (std::size_t nul = bytes.find('\0'); nul != std::string::npos;
         nul = bytes.find('\0', start)) {
        messages.push_back(bytes.substr(start, nul - start));
        start = nul + 1;
    }
    return messages;
}

inline std::vector<std::string> commandsOf(const std::string& bytes) {
    std::vector<std::string> commands;
    for (const std::string& message : messagesOf(bytes))
        commands.push_back(message.substr(0, message.find(' ')));
    return commands;
}

// The game log (not a series summary) below `dir`/Log; empty when there is none.
inline std::filesystem::path gameLogIn(const std::filesystem::path& dir) {
    for (const auto& entry : std::filesystem::directory_iterator(dir / "Log"))
        if (entry.path().filename().string()[0] != '!')
            return entry.path();
    return {};
}

class MatchFixture : public ::testing::Test {
protected:
    MatchFixture() : cwd_(dir_.path()) {}

    NewGameSettings engines(const FakeEngine& first, const FakeEngine& second, int ends = 1) {
        NewGameSettings settings;
        settings.ends = ends;
        settings.random = 0.0f;
        settings.firstEngine = first.path();
        settings.secondEngine = second.path();
        return settings;
    }

    std::optional<std::string> logValue(const std::string& section, const std::string& key) {
        return ini::findValue(logPath(), section, key);
    }

    std::filesystem::path logPath() { return gameLogIn(dir_.path()); }

    // Every message the referee sent to the engine named `name`, from the traffic log. An
    // engine is killed right after its last message, so its own record may lack that one.
    std::vector<std::string> sentTo(const std::string& name) {
        const std::string traffic = readFile(dir_ / "output_log.txt");
        std::string writeEnd;
        std::vector<std::string> sent;
        std::size_t pos = 0;
        while (pos < traffic.size()) {
            std::size_t end = traffic.find('\n', pos);
            if (end == std::string::npos)
                end = traffic.size();
            const std::string line = traffic.substr(pos, end - pos);
            pos = end + 1;
            for (const char* seat : {"First,", "Second,"}) {
                const std::string prefix = seat + name + ",";
                if (writeEnd.empty() && line.rfind(prefix, 0) == 0)
                    writeEnd = line.substr(line.rfind(',') + 1);
            }
            const std::string sendPrefix = "Server,Send," + writeEnd + ",";
            if (!writeEnd.empty() && line.rfind(sendPrefix, 0) == 0)
                sent.push_back(line.substr(sendPrefix.size()));
        }
        return sent;
    }

    std::vector<std::string> sentCommands(const std::string& name) {
        std::vector<std::string> commands;
        for (const std::string& message : sentTo(name))
            commands.push_back(message.substr(0, message.find(' ')));
        return commands;
    }

    bool finished(MatchController& controller) { return controller.waitUntilFinished(60s); }

    TempDir dir_;
    test::WorkingDirectory cwd_;
    HeadlessViewer viewer_;
    MatchPresenter presenter_{viewer_};
};

} // namespace kestrel::test
