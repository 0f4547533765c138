// The millisecond tick counter that the thinking clocks run on: 32 bits, wrapping, so that
// differences taken in 32-bit arithmetic stay right across the wrap.
#pragma once

#include <chrono>
#include <cstdint>

namespace kestrel {

inline std::uint32_t tickCount() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

// Milliseconds from `start` to `now`, right across one wrap of the counter.
inline std::int32_t ticksBetween(std::uint32_t start, std::uint32_t now) {
    return static_cast<std::int32_t>(now - start);
}

} // namespace kestrel
