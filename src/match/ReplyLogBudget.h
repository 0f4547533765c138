// How much of one engine's replies the traffic log takes. An engine that floods its output
// must not fill the disk, yet nothing it sends may vanish without a note: each period allows
// kBytesPerPeriod of entries, replies beyond that are only counted, and the count is noted
// once when the period is over (at the next reply, or when the channel ends).
#pragma once

#include <chrono>
#include <cstddef>

namespace kestrel {

class ReplyLogBudget {
public:
    using Clock = std::chrono::steady_clock;
    // About sixty full-length replies a second: far more than any engine playing the game
    // sends, far less than a disk can take.
    static constexpr std::size_t kBytesPerPeriod = 64 * 1024;
    static constexpr std::chrono::seconds kPeriod{1};

    struct Decision {
        std::size_t droppedBefore = 0; // bytes of an earlier period, to be noted before this reply
        bool log = false;              // whether this reply's entry is written
    };

    // A reply of `replyBytes` whose entry takes `entryBytes` arrives at `now`.
    Decision admit(std::size_t entryBytes, std::size_t replyBytes, Clock::time_point now);
    // The bytes dropped and not yet noted; none afterwards.
    std::size_t takeDropped();

private:
    bool started_ = false;
    Clock::time_point periodStart_{};
    std::size_t used_ = 0;
    std::size_t dropped_ = 0;
};

} // namespace kestrel
