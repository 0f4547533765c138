/*
 * Plays one shot's trajectory on the calling thread. runShotAnimation claims the viewer's
 * animating flag with a compare-exchange, so only one animation draws at a time. drawFrames
 * simulates the whole shot into a buffer and copies one frame's stones at a time into a copy of
 * the starting position, pacing frames with FrameSchedule against the tick clock and the current
 * draw speed. While frames are drawn, ControlLock keeps the listed controls and menu items
 * disabled and restores them on any return. Once the flag is cleared, the replay's next step runs
 * if no game is running and ">" is enabled.
 */
#include "replay/ShotAnimation.h"

#include "match/TickClock.h"
#include "replay/AnimationSchedule.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace kestrel {
namespace {

// Disables the controls and menu items an animation locks and gives each back the state
// it had, on every way out.
class ControlLock {
public:
    explicit ControlLock(Viewer& viewer) : viewer_(viewer) {
        // Each state is saved before disabling, so the destructor restores what was found rather
        // than enabling everything. Index i of controls_ matches kAnimationLockedControls[i].
        for (std::size_t i = 0; i < kAnimationLockedControls.size(); ++i) {
            controls_[i] = viewer_.state().controlEnabled(kAnimationLockedControls[i]);
            viewer_.setControlEnabled(kAnimationLockedControls[i], false);
        }
        for (std::size_t i = 0; i < kAnimationLockedMenuItems.size(); ++i) {
            items_[i] = viewer_.state().menuItemEnabled(kAnimationLockedMenuItems[i]);
            viewer_.setMenuItemEnabled(kAnimationLockedMenuItems[i], false);
        }
    }
    // Runs on every return from drawFrames, including a stop request or hidden speed.
    ~ControlLock() {
        for (std::size_t i = 0; i < kAnimationLockedControls.size(); ++i)
            viewer_.setControlEnabled(kAnimationLockedControls[i], controls_[i]);
        for (std::size_t i = 0; i < kAnimationLockedMenuItems.size(); ++i)
            viewer_.setMenuItemEnabled(kAnimationLockedMenuItems[i], items_[i]);
    }
    ControlLock(const ControlLock&) = delete;
    ControlLock& operator=(const ControlLock&) = delete;

private:
    Viewer& viewer_;
    std::array<bool, kAnimationLockedControls.size()> controls_{};
    std::array<bool, kAnimationLockedMenuItems.size()> items_{};
};

void drawFrames(Viewer& viewer, const ShotPhysics& physics, const ShotVector& shot,
                const SheetState& from, const ShotAnimationHooks& hooks, FrameSchedule& schedule,
                const std::function<std::uint32_t()>& clock) {
    const ControlLock lock(viewer);

    SheetState run = from;
    ShotVector unused{};
    // The whole trajectory at once; it belongs to this animation alone.
    std::vector<float> frames(static_cast<std::size_t>(kTrajectoryBufferBytes) / sizeof(float));
    // The frame count is kept within 0 to kMaxAnimationFrames, so a negative result from the
    // simulation draws nothing.
    const std::int32_t count = std::clamp(
        physics.simulationEx(run, shot, 0.0f, &unused, frames.data(), kTrajectoryBufferBytes, -1),
        0, kMaxAnimationFrames);

    SheetState shown = from;
    constexpr std::size_t kFrameFloats = STONE_PHYSICS_FRAME_BYTES / sizeof(float);
    for (std::int32_t j = 0; j < count; ++j) {
        float speed = viewer.state().drawSpeed();
        // Waits in 1 ms sleeps and rereads the speed each time, so a speed change or a stop
        // request takes effect while waiting.
        while (schedule.mustWait(clock(), speed)) {
            if (hooks.stopRequested && hooks.stopRequested())
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            speed = viewer.state().drawSpeed();
        }
        // A negative speed (hidden shots) ends the animation, leaving the remaining frames
        // undrawn.
        if (speed < 0.0f || (hooks.stopRequested && hooks.stopRequested()))
            return;
        schedule.frameDrawn(speed);
        // Frame j starts j*kFrameFloats floats into the buffer. Only the stones are replaced, and
        // the other fields stay as in `from`.
        std::memcpy(shown.stones, frames.data() + static_cast<std::size_t>(j) * kFrameFloats,
                    STONE_PHYSICS_FRAME_BYTES);
        if (hooks.drawFrame)
            hooks.drawFrame(shown);
    }
}

} // namespace

void runShotAnimation(Viewer& viewer, const ShotPhysics& physics, const ShotVector& shot,
                      const SheetState& from, const ShotAnimationHooks& hooks) {
    int idle = 0;
    // If another animation holds the flag, the compare-exchange fails and nothing is drawn or
    // stepped.
    if (!viewer.state().animating.compare_exchange_strong(idle, 1))
        return;
    const std::function<std::uint32_t()> clock = hooks.clock ? hooks.clock : tickCount;
    FrameSchedule schedule(clock());
    // With hidden speed no frames are drawn, but the flag is still cleared and the replay may
    // still step.
    if (viewer.state().drawSpeed() >= 0.0f)
        drawFrames(viewer, physics, shot, from, hooks, schedule, clock);
    // Cleared before the replay step, so that step sees no animation running.
    viewer.state().animating = 0;

    // Read after ControlLock has restored ">", so this is the state ">" had before the animation.
    if (viewer.state().gameRunning == 0 && viewer.state().controlEnabled(ControlId::ReplayNext) &&
        hooks.replayNext)
        hooks.replayNext();
}

} // namespace kestrel
