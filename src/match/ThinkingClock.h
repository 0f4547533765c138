// One seat's thinking clock for a game: its limit, the time left, and whether it runs. Times
// are ticks of the 32-bit millisecond counter (TickClock.h), given by the caller, so the rules
// hold across the counter's wrap and are tested without waiting.
#pragma once

#include <cstdint>
#include <optional>

namespace kestrel {

inline constexpr int kNoTimeLimit = -1;

class ThinkingClock {
public:
    explicit ThinkingClock(int limitMs = kNoTimeLimit) : limitMs_(limitMs), remainingMs_(limitMs) {}

    int limitMs() const { return limitMs_; }
    int remainingMs() const { return remainingMs_; }
    bool hasLimit() const { return remainingMs_ != kNoTimeLimit; }
    bool running() const { return startTick_ != 0; }
    std::uint32_t startTick() const { return startTick_; }

    // A new game: the full limit again, stopped.
    void reset();
    // Thinking begins at `now` (a GO went out).
    void start(std::uint32_t now);
    // Thinking ends at `now`: a limited clock is charged the time since start(). A reply in the
    // last instant may leave the time below zero, but never at the value meaning "no limit".
    void stop(std::uint32_t now);
    // What is left at `now` of a limited, running clock; nullopt otherwise.
    std::optional<std::int32_t> left(std::uint32_t now) const;
    // What is left at `now` of the same allowance counted from `since` (a handshake's wait).
    std::optional<std::int32_t> allowanceLeft(std::uint32_t since, std::uint32_t now) const;

private:
    int limitMs_;
    int remainingMs_;
    std::uint32_t startTick_ = 0; // 0 while stopped
};

} // namespace kestrel
