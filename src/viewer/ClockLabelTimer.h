// Counts a running thinking clock down in its label, in whole seconds: it wakes only when the
// number shown must change, and sleeps while no limited clock runs.
#pragma once

#include "viewer/Viewer.h"

#include <array>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace kestrel {

class ClockLabelTimer {
public:
    explicit ClockLabelTimer(Viewer& viewer);
    ~ClockLabelTimer();
    ClockLabelTimer(const ClockLabelTimer&) = delete;
    ClockLabelTimer& operator=(const ClockLabelTimer&) = delete;

    // `seat` thinks from tick `startTick` with `remainingMs` left (-1: no limit, nothing to
    // count).
    void start(int seat, int remainingMs, std::uint32_t startTick);
    void stop();
    // The labels were set from elsewhere; the next count shows its number whatever it is.
    void forgetShown();

private:
    void run();
    void show(int seat, int seconds);

    Viewer& viewer_;
    std::mutex lock_;
    std::condition_variable changed_;
    bool quit_ = false;
    bool running_ = false;
    int seat_ = 0;
    int remainingMs_ = 0;
    std::uint32_t startTick_ = 0;
    std::array<int, 2> shown_{-1, -1};
    std::thread thread_;
};

} // namespace kestrel
