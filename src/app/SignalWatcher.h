// Ctrl-C and termination requests arrive here, on a thread of their own, so that the program
// can wind down in order (engines killed and reaped, logs left as an aborted game leaves
// them) instead of dying where it stands.
#pragma once

#include <atomic>
#include <csignal>
#include <functional>
#include <pthread.h>
#include <thread>

namespace kestrel {

class SignalWatcher {
public:
    // Construct before any other thread exists: the blocked signals are inherited by every
    // thread started later, so none of them can be picked to die of the signal.
    explicit SignalWatcher(std::function<void()> onInterrupt) {
        sigemptyset(&set_);
        sigaddset(&set_, SIGINT);
        sigaddset(&set_, SIGTERM);
        // SIGUSR1 only wakes the thread to end it.
        sigaddset(&set_, SIGUSR1);
        pthread_sigmask(SIG_BLOCK, &set_, nullptr);
        thread_ = std::thread([this, onInterrupt = std::move(onInterrupt)] {
            int signal = 0;
            while (sigwait(&set_, &signal) == 0) {
                if (signal == SIGUSR1)
                    return;
                interrupted_ = true;
                onInterrupt();
            }
        });
    }
    ~SignalWatcher() {
        pthread_kill(thread_.native_handle(), SIGUSR1);
        thread_.join();
    }
    SignalWatcher(const SignalWatcher&) = delete;
    SignalWatcher& operator=(const SignalWatcher&) = delete;

    bool interrupted() const { return interrupted_; }

private:
    sigset_t set_;
    std::atomic<bool> interrupted_{false};
    std::thread thread_;
};

} // namespace kestrel
