#include "viewer/ClockLabelTimer.h"

#include "match/TickClock.h"

#include <string>

namespace kestrel {

ClockLabelTimer::ClockLabelTimer(Viewer& viewer) : viewer_(viewer) {
    thread_ = std::thread([this] { run(); });
}

ClockLabelTimer::~ClockLabelTimer() {
    {
        std::lock_guard guard(lock_);
        quit_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

// The thread is woken only when it has something to count or to stop counting: a game
// without limits never wakes it.
void ClockLabelTimer::start(int seat, int remainingMs, std::uint32_t startTick) {
    bool wake = false;
    {
        std::lock_guard guard(lock_);
        wake = running_ || remainingMs != -1;
        running_ = remainingMs != -1;
        seat_ = seat;
        remainingMs_ = remainingMs;
        startTick_ = startTick;
    }
    if (wake)
        changed_.notify_all();
}

void ClockLabelTimer::stop() {
    bool wake = false;
    {
        std::lock_guard guard(lock_);
        wake = running_;
        running_ = false;
    }
    if (wake)
        changed_.notify_all();
}

void ClockLabelTimer::forgetShown() {
    std::lock_guard guard(lock_);
    shown_ = {-1, -1};
}

void ClockLabelTimer::show(int seat, int seconds) {
    viewer_.setControlText(seat == 0 ? ControlId::FirstTimeValue : ControlId::SecondTimeValue,
                           std::to_string(seconds));
}

void ClockLabelTimer::run() {
    std::unique_lock guard(lock_);
    while (!quit_) {
        if (!running_) {
            changed_.wait(guard);
            continue;
        }
        const int seat = seat_;
        const auto left = static_cast<std::int32_t>(static_cast<std::uint32_t>(remainingMs_) +
                                                    startTick_ - tickCount());
        // Whole seconds rounded up: a clock shows 0 only once its time is used up.
        const int seconds = left > 0 ? (left + 999) / 1000 : 0;
        int& shown = shown_[static_cast<std::size_t>(seat)];
        if (seconds != shown) {
            shown = seconds;
            guard.unlock();
            show(seat, seconds);
            guard.lock();
        }
        if (left <= 0) {
            running_ = false; // the referee decides what follows
            continue;
        }
        // Until the number must change: when what is left reaches the next lower second.
        changed_.wait_for(guard, std::chrono::milliseconds(left - (seconds - 1) * 1000));
    }
}

} // namespace kestrel
