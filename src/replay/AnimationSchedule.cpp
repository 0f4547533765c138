/*
 * Turns playback speed into a frame period and advances a tick-based schedule point by it after
 * each drawn frame.
 */
#include "replay/AnimationSchedule.h"

#include "match/TickClock.h"

namespace kestrel {

double framePeriodMs(float speed) {
    if (speed <= 0.0f)
        return 0.0;
    return kStandardFrameMs / static_cast<double>(speed);
}

bool FrameSchedule::mustWait(std::uint32_t now, float speed) const {
    if (speed <= 0.0f)
        return false;
    return static_cast<double>(ticksBetween(point_, now)) < framePeriodMs(speed);
}

void FrameSchedule::frameDrawn(float speed) {
    // Example: speed 2 gives 7.5 ms, and the point moves 7 ms.
    if (speed > 0.0f)
        point_ += static_cast<std::uint32_t>(framePeriodMs(speed));
}

} // namespace kestrel
