// A client handler on a headless viewer and the real physics, with recording stand-ins for
// the server and the relay engine.
#pragma once

#include "client/ClientHandler.h"
#include "support/Physics.h"
#include "support/TempDir.h"
#include "viewer/HeadlessViewer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace kestrel::test {

// Keeps every line the handler sends. The lock is there because the handler may send from threads
// other than the test's.
class RecordingServer final : public ServerLink {
public:
    // Tests set this flag to decide what the handler sees as a live server connection.
    std::atomic<bool> isConnected{false};
    bool connected() const override { return isConnected.load(); }
    void send(std::string_view text) override {
        std::lock_guard guard(lock_);
        sent_.emplace_back(text);
    }
    // Returns a copy so the test can inspect it without holding the lock.
    std::vector<std::string> sent() const {
        std::lock_guard guard(lock_);
        return sent_;
    }

private:
    mutable std::mutex lock_;
    std::vector<std::string> sent_;
};

// Records what is written to the relay engine. inUse reports whatever the test put in running.
class RecordingRelay final : public RelayEngine {
public:
    std::atomic<bool> running{false};
    bool inUse() const override { return running.load(); }
    void write(std::string_view text) override {
        std::lock_guard guard(lock_);
        written_.emplace_back(text);
    }
    std::vector<std::string> written() const {
        std::lock_guard guard(lock_);
        return written_;
    }

private:
    mutable std::mutex lock_;
    std::vector<std::string> written_;
};

// The real physics, counting the simulations run through it.
class CountingPhysics final : public ShotPhysics {
public:
    // Only calls to simulation are counted. simulationEx and createShot pass through uncounted.
    mutable std::atomic<int> simulations{0};
    std::int32_t simulation(SheetState& state, const ShotVector& shot, float random,
                            ShotVector* runShot, std::int32_t steps) const override {
        ++simulations;
        return physics().simulation(state, shot, random, runShot, steps);
    }
    std::int32_t simulationEx(SheetState& state, const ShotVector& shot, float random,
                              ShotVector* runShot, float* frames, std::int32_t frameBufferBytes,
                              std::int32_t steps) const override {
        return physics().simulationEx(state, shot, random, runShot, frames, frameBufferBytes,
                                      steps);
    }
    ShotVector createShot(const ShotTarget& target) const override {
        return physics().createShot(target);
    }
};

// 2026-07-03 14:05:09, the time that names NEWGAME logs in these tests.
inline std::tm fixedTime() {
    // std::tm counts years from 1900 and months from zero. Each call gives the same time, so log
    // names in the tests can be predicted.
    std::tm t{};
    t.tm_year = 126;
    t.tm_mon = 6;
    t.tm_mday = 3;
    t.tm_hour = 14;
    t.tm_min = 5;
    t.tm_sec = 9;
    return t;
}

class ClientTest : public testing::Test {
protected:
    // A position with every stone somewhere distinct, so that any stone moved shows.
    static SheetState markedState() {
        SheetState state{};
        state.lastEnd = 10;
        // Stone i sits at (10+i, 20+i). For example, stone 3 is at (13, 23). No two stones share a
        // place, and none is at zero.
        for (int i = 0; i < kStoneCount; ++i) {
            state.stones[i][0] = 10.0f + static_cast<float>(i);
            state.stones[i][1] = 20.0f + static_cast<float>(i);
        }
        return state;
    }

    // Marks the server connected first, so the handler sees a live link when the line is passed as
    // coming from the server.
    void serverLine(std::string_view line) {
        server.isConnected = true;
        handler.handleClientLine(line, true);
    }
    // Leaves the connection state as the test set it.
    void localLine(std::string_view line) { handler.handleClientLine(line, false); }
    SheetState shown() const { return viewer.state().displayState(); }

    // Declared first, so the directory exists before the handler that writes logs below it.
    TempDir dir;
    HeadlessViewer viewer;
    RecordingServer server;
    RecordingRelay relay;
    CountingPhysics physics;
    // Last: stopped before the parts it uses.
    ClientHandler handler{viewer, physics, server, relay, {dir.path(), fixedTime}};
};

} // namespace kestrel::test
