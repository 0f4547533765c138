/*
 * Times repeated tee shots through the physics and prints the count and elapsed time.
 * SpeedTestThread runs one test on a jthread and marks itself finished when it returns, stopped or
 * not; SpeedTests keeps these in a locked list and prunes finished ones on each start.
 */
#include "client/SpeedTest.h"

#include "match/TickClock.h"

#include <cstdio>

namespace kestrel {

void runSpeedTest(const ShotPhysics& physics, const ConsoleSink& console, int trials,
                  std::stop_token stop) {
    SheetState empty{};
    const ShotVector teeShot = physics.createShot(ShotTarget{2.375f, 4.88f, 0, {}});

    char text[64];
    std::snprintf(text, sizeof text, "試行回数：%d\n", trials);
    console(text);

    const std::uint32_t start = tickCount();
    for (int i = 0; i < trials; ++i) {
        // Returning here skips the time line, so a stopped run prints only the count.
        if (stop.stop_requested())
            return;
        // Each trial starts from a fresh copy of the empty sheet, so no trial sees the stones of
        // the one before.
        SheetState state = empty;
        physics.simulation(state, teeShot, 0.0f, nullptr, -1);
    }
    std::snprintf(text, sizeof text, "実行時間：%dms\n", ticksBetween(start, tickCount()));
    console(text);
}

SpeedTestThread::SpeedTestThread(const ShotPhysics& physics, ConsoleSink console, int trials)
    : thread_([this, &physics, console = std::move(console), trials](std::stop_token stop) {
          runSpeedTest(physics, console, trials, stop);
          finished_ = true;
      }) {}

void SpeedTestThread::join() {
    if (thread_.joinable())
        thread_.join();
}

void SpeedTests::start(const ShotPhysics& physics, ConsoleSink console, int trials) {
    std::lock_guard guard(lock_);
    running_.remove_if([](const SpeedTestThread& test) { return test.finished(); });
    running_.emplace_back(physics, std::move(console), trials);
}

void SpeedTests::joinAll() {
    std::lock_guard guard(lock_);
    for (SpeedTestThread& test : running_)
        test.join();
}

} // namespace kestrel
