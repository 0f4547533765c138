// Runs f(0) … f(n-1) on up to `threads` threads; each index exactly once, the caller's
// thread among them. The physics library is thread-safe, so candidates are simulated in
// parallel.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace sample {

template <typename F> void parallelFor(std::size_t n, int threads, F&& f) {
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i = next++; i < n; i = next++)
            f(i);
    };
    const std::size_t helpers =
        std::min(n, static_cast<std::size_t>(std::max(threads, 1))) - (n > 0 ? 1 : 0);
    std::vector<std::jthread> pool;
    pool.reserve(helpers);
    for (std::size_t t = 0; t < helpers; ++t)
        pool.emplace_back(work);
    work();
}

// The number of threads to use for a setting of 0: every core, within reason.
inline int defaultThreads() {
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
}

} // namespace sample
