/*
 * Charges one seat's limited thinking time between start() and stop(), and reads what is left with
 * 32-bit tick arithmetic that stays right across the wrap.
 */
#include "match/ThinkingClock.h"

#include "match/TickClock.h"

namespace kestrel {

void ThinkingClock::reset() {
    remainingMs_ = limitMs_;
    startTick_ = 0;
}

void ThinkingClock::start(std::uint32_t now) {
    // 0 marks a stopped clock.
    startTick_ = now != 0 ? now : 1;
}

void ThinkingClock::stop(std::uint32_t now) {
    if (hasLimit() && running()) {
        remainingMs_ -= ticksBetween(startTick_, now);
        // Landing exactly on -1 would make hasLimit() report no limit, so the overrun is moved one
        // millisecond further.
        if (remainingMs_ == kNoTimeLimit)
            remainingMs_ = kNoTimeLimit - 1;
    }
    startTick_ = 0;
}

std::optional<std::int32_t> ThinkingClock::left(std::uint32_t now) const {
    if (!running())
        return std::nullopt;
    return allowanceLeft(startTick_, now);
}

std::optional<std::int32_t> ThinkingClock::allowanceLeft(std::uint32_t since,
                                                         std::uint32_t now) const {
    if (!hasLimit())
        return std::nullopt;
    // The sum is unsigned so the wrap cancels: remaining 5000, since 0xFFFFFF00 and now 0x100 give
    // 5000 - 512 = 4488.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(remainingMs_) + since - now);
}

} // namespace kestrel
