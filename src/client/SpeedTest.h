// The physics speed test: runs the tee shot a given number of times on an empty sheet and
// reports the count and the elapsed milliseconds on the console.
#pragma once

#include "model/ShotPhysics.h"

#include <atomic>
#include <functional>
#include <list>
#include <mutex>
#include <string_view>
#include <thread>

namespace kestrel {

using ConsoleSink = std::function<void(std::string_view)>;

// The count run when none (or 0) is asked for.
inline constexpr int kDefaultSpeedTrials = 1000;

// Runs the test on the calling thread; stops between trials once `stop` is requested, and
// then reports no time (a partial run would be a wrong figure).
void runSpeedTest(const ShotPhysics& physics, const ConsoleSink& console, int trials,
                  std::stop_token stop = {});

// One speed test on a thread of its own. Destroying it stops the test and joins the thread.
class SpeedTestThread {
public:
    SpeedTestThread(const ShotPhysics& physics, ConsoleSink console, int trials);
    ~SpeedTestThread() = default;
    SpeedTestThread(const SpeedTestThread&) = delete;
    SpeedTestThread& operator=(const SpeedTestThread&) = delete;

    bool finished() const { return finished_.load(); }
    // Waits for the test to end.
    void join();

private:
    std::atomic<bool> finished_{false};
    // Declared last: the thread starts once everything it uses exists and is joined first.
    std::jthread thread_;
};

// The speed tests a handler has started. Finished ones are released when the next starts.
class SpeedTests {
public:
    void start(const ShotPhysics& physics, ConsoleSink console, int trials);
    // Waits for every test started so far.
    void joinAll();

private:
    std::mutex lock_;
    std::list<SpeedTestThread> running_;
};

} // namespace kestrel
