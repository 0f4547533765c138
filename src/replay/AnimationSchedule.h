// The pacing of a shot animation: one frame every 15 ms divided by the playback speed,
// the speed read afresh for every frame so that a change in the menu applies at once.
#pragma once

#include <StonePhysics.h>

#include <cstdint>

namespace kestrel {

inline constexpr double kStandardFrameMs = 15.0;
inline constexpr int kMaxAnimationFrames = 4096;
inline constexpr std::int32_t kTrajectoryBufferBytes =
    kMaxAnimationFrames * STONE_PHYSICS_FRAME_BYTES;
static_assert(kTrajectoryBufferBytes == 524288);

// Milliseconds per frame at `speed`; 0 for the fastest speed (no waiting).
double framePeriodMs(float speed);

// The schedule point starts when the animation starts, before the trajectory exists, so
// frames whose time has passed are drawn back to back until the schedule catches up.
class FrameSchedule {
public:
    explicit FrameSchedule(std::uint32_t startTick) : point_(startTick) {}

    // Whether the next frame must still wait at tick `now`: less than one period has passed
    // since the schedule point. Never at the fastest speed, nor when shots are hidden.
    bool mustWait(std::uint32_t now, float speed) const;
    // After a frame at `speed`: the point moves on by the period cut to whole milliseconds.
    void frameDrawn(float speed);

    std::uint32_t point() const { return point_; }

private:
    std::uint32_t point_;
};

} // namespace kestrel
