// Waiting in tests for what another thread or process brings about.
#pragma once

#include <chrono>
#include <thread>

namespace kestrel::test {

// The deadline is only a safety net against a broken build that would otherwise hang; a
// loaded machine never comes near it, so no test depends on how fast anything runs.
inline constexpr std::chrono::seconds kSafetyNet{60};

// Polls `done` until it holds; false if the safety net ran out first. `between` runs between
// polls (the window tests process their events there).
template <class Predicate, class Between>
bool waitUntil(Predicate done, Between between,
               std::chrono::steady_clock::duration safetyNet = kSafetyNet) {
    const auto deadline = std::chrono::steady_clock::now() + safetyNet;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return done();
        between();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

template <class Predicate>
bool waitUntil(Predicate done, std::chrono::steady_clock::duration safetyNet = kSafetyNet) {
    return waitUntil(
        done, [] {}, safetyNet);
}

} // namespace kestrel::test
