/*
 * Tests the frame pacing of FrameSchedule and the shot animation that runShotAnimation plays on a
 * HeadlessViewer. A scripted ShotPhysics writes a known trajectory into the buffer the animation
 * hands it, and play routes the animation's draw and replay-step hooks into a Played record. Each
 * test then checks the frames drawn, the arguments of the physics call, the viewer's control and
 * menu states during and after the run, and the animating flag. Draw speed 0 never waits and -1
 * hides the shot, so no test depends on real time.
 */
#include "replay/ShotAnimation.h"
#include "replay/AnimationSchedule.h"
#include "viewer/HeadlessViewer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <vector>

namespace kestrel {
namespace {

// The expected values fit a period of 15/speed ms. At speed 4 the period is 3.75 ms, so the frame
// still waits at 3 ms, may be drawn at 4 ms, and the point moves by the whole 3 ms.
TEST(FrameSchedule, WaitsOnePeriodAndAdvancesByItsWholeMilliseconds) {
    struct Case {
        float speed;
        std::uint32_t waitsAt;   // elapsed ms at which the frame still waits
        std::uint32_t drawsAt;   // elapsed ms at which it may be drawn
        std::uint32_t advanceBy; // the schedule point's step after the frame
    };
    const Case cases[] = {
        {1.0f, 14, 15, 15}, {2.0f, 7, 8, 7}, {3.0f, 4, 5, 5}, {4.0f, 3, 4, 3}, {5.0f, 2, 3, 3}};
    // Near the wrap of the 32-bit counter, as the tick counter allows.
    for (std::uint32_t start : {1000u, 0xFFFFFFF8u}) {
        for (const Case& c : cases) {
            // Starting from 0xFFFFFFF8, the speed-1 draw time start + 15 wraps to 7, so these
            // checks pass only if elapsed time is counted modulo 2^32.
            FrameSchedule schedule(start);
            EXPECT_TRUE(schedule.mustWait(start + c.waitsAt, c.speed)) << c.speed;
            EXPECT_FALSE(schedule.mustWait(start + c.drawsAt, c.speed)) << c.speed;
            schedule.frameDrawn(c.speed);
            // The point moves by the truncated period, not the rounded one: at speed 2 the period
            // is 7.5 ms and the point advances by 7.
            EXPECT_EQ(schedule.point(), start + c.advanceBy) << c.speed;
        }
    }
}

TEST(FrameSchedule, FastestAndHiddenNeverWait) {
    for (float speed : {0.0f, -1.0f}) {
        FrameSchedule schedule(50);
        // Even at zero elapsed time neither speed waits, and frameDrawn leaves the point where it
        // was.
        EXPECT_FALSE(schedule.mustWait(50, speed));
        schedule.frameDrawn(speed);
        EXPECT_EQ(schedule.point(), 50u);
    }
}

// Records the trajectory requests; frame j puts stone 0 at (1 + j/100, 2).
class FramePhysics : public ShotPhysics {
public:
    // frames is the count that simulationEx reports, whether or not that many fit in the caller's
    // buffer.
    explicit FramePhysics(int frames) : frames_(frames) {}

    std::int32_t simulation(SheetState&, const ShotVector&, float, ShotVector*,
                            std::int32_t) const override {
        return 0;
    }
    std::int32_t simulationEx(SheetState&, const ShotVector&, float random, ShotVector*,
                              float* frames, std::int32_t bytes,
                              std::int32_t steps) const override {
        ++calls;
        lastRandom = random;
        lastBytes = bytes;
        lastSteps = steps;
        // room is how many whole frames fit in the bytes the caller passed, so the fake never
        // writes past the buffer.
        const int room = bytes / STONE_PHYSICS_FRAME_BYTES;
        for (int j = 0; j < std::min(frames_, room); ++j) {
            float* frame = frames + j * (STONE_PHYSICS_FRAME_BYTES / 4);
            // Zeroing the whole frame puts every stone but stone 0 at the origin, which lets a
            // test see that a drawn frame replaces the stones of the starting position.
            std::fill(frame, frame + STONE_PHYSICS_FRAME_BYTES / 4, 0.0f);
            frame[0] = 1.0f + static_cast<float>(j) / 100.0f;
            frame[1] = 2.0f;
        }
        // This returns the reported count even when it is larger than room, so the animation has
        // to cap what it reads itself.
        return frames_;
    }
    ShotVector createShot(const ShotTarget&) const override { return {}; }

    // These fields are mutable because the overrides are const and the test reads them afterwards;
    // calls is atomic.
    mutable std::atomic<int> calls{0};
    // Starting at -1 means a recorded 0 shows that a call actually passed it.
    mutable float lastRandom = -1.0f;
    mutable std::int32_t lastBytes = 0;
    mutable std::int32_t lastSteps = 0;

private:
    int frames_;
};

struct Played {
    std::vector<SheetState> frames;
    int replaySteps = 0;
};

// This runs one whole animation synchronously. hooks hold references to played, which stay valid
// because runShotAnimation returns before play does.
Played play(HeadlessViewer& viewer, const ShotPhysics& physics, const SheetState& from,
            std::function<void(const SheetState&)> onFrame = {}) {
    Played played;
    ShotAnimationHooks hooks;
    hooks.drawFrame = [&](const SheetState& frame) {
        played.frames.push_back(frame);
        if (onFrame)
            onFrame(frame);
    };
    hooks.replayNext = [&] { ++played.replaySteps; };
    runShotAnimation(viewer, physics, ShotVector{0.1f, -3.0f, 1, {}}, from, hooks);
    return played;
}

SheetState midEnd() {
    SheetState state = zeroState(8);
    state.end = 2;
    state.shot = 5;
    state.sideToMove = 1;
    // Stone 3 starts away from the origin, so an unreplaced stone would still show 2.0 in a drawn
    // frame.
    state.stones[3][0] = 2.0f;
    state.stones[3][1] = 5.0f;
    return state;
}

TEST(ShotAnimation, DrawsEveryFrameOverThePositionShown) {
    HeadlessViewer viewer;
    viewer.state().setDrawSpeed(0.0f);
    const FramePhysics physics(5);
    const Played played = play(viewer, physics, midEnd());

    // The animation asks for exactly one simulation, with random 0, a 524288-byte buffer and -1
    // steps.
    EXPECT_EQ(physics.calls, 1);
    EXPECT_EQ(physics.lastRandom, 0.0f);
    EXPECT_EQ(physics.lastBytes, 524288);
    EXPECT_EQ(physics.lastSteps, -1);
    ASSERT_EQ(played.frames.size(), 5u);
    for (std::size_t j = 0; j < played.frames.size(); ++j) {
        const SheetState& frame = played.frames[j];
        EXPECT_FLOAT_EQ(frame.stones[0][0], 1.0f + static_cast<float>(j) / 100.0f);
        EXPECT_EQ(frame.stones[3][0], 0.0f) << "frames replace every stone";
        EXPECT_EQ(frame.end, 2);
        EXPECT_EQ(frame.shot, 5);
        // lastEnd is 8 because midEnd builds the state with zeroState(8); frames keep the
        // position's counters and change only the stones.
        EXPECT_EQ(frame.lastEnd, 8);
        EXPECT_EQ(frame.sideToMove, 1);
    }
    EXPECT_EQ(viewer.state().animating, 0);
}

TEST(ShotAnimation, LocksExactlyItsControlsAndGivesBackTheirStates) {
    HeadlessViewer viewer;
    viewer.state().setDrawSpeed(0.0f);
    // These two are disabled before the run so the test can check afterwards that the animation
    // restores the earlier states rather than enabling everything.
    viewer.setControlEnabled(ControlId::ReplayPrevious, false);
    viewer.setMenuItemEnabled(kNetworkItem, false);
    const FramePhysics physics(3);
    int checked = 0;
    play(viewer, physics, midEnd(), [&](const SheetState&) {
        for (ControlId id : kAnimationLockedControls)
            EXPECT_FALSE(viewer.state().controlEnabled(id)) << static_cast<int>(id);
        for (MenuItem item : kAnimationLockedMenuItems)
            EXPECT_FALSE(viewer.state().menuItemEnabled(item)) << item.position;
        // StatusLabel and kConsoleItem are outside the locked lists and must stay usable while
        // frames are drawn.
        EXPECT_TRUE(viewer.state().controlEnabled(ControlId::StatusLabel));
        EXPECT_TRUE(viewer.state().menuItemEnabled(kConsoleItem));
        EXPECT_EQ(viewer.state().animating, 1);
        ++checked;
    });
    // The callback runs once per drawn frame, so 3 shows the lock was checked on every frame.
    EXPECT_EQ(checked, 3);
    for (ControlId id : kAnimationLockedControls)
        EXPECT_EQ(viewer.state().controlEnabled(id), id != ControlId::ReplayPrevious);
    for (MenuItem item : kAnimationLockedMenuItems)
        EXPECT_EQ(viewer.state().menuItemEnabled(item), !(item == kNetworkItem));
}

TEST(ShotAnimation, UnusualTrajectories) {
    struct Case {
        const char* name;
        int framesReported;
        std::size_t framesDrawn;
    };
    // When 5000 frames are reported, only 4096 are drawn, the buffer's capacity in frames; zero
    // frames still take and release the lock.
    const Case cases[] = {{"no frames", 0, 0}, {"more than the buffer", 5000, 4096}};
    for (const Case& c : cases) {
        HeadlessViewer viewer;
        viewer.state().setDrawSpeed(0.0f);
        // With ReplayNext off the run never steps the replay, so only locking and drawing are
        // tested here.
        viewer.setControlEnabled(ControlId::ReplayNext, false);
        const FramePhysics physics(c.framesReported);
        EXPECT_EQ(play(viewer, physics, midEnd()).frames.size(), c.framesDrawn) << c.name;
        EXPECT_TRUE(viewer.state().controlEnabled(ControlId::CommandBox)) << c.name;
        EXPECT_TRUE(viewer.state().menuItemEnabled(kOpenLogItem)) << c.name;
        EXPECT_EQ(viewer.state().animating, 0) << c.name;
    }
}

TEST(ShotAnimation, HiddenShotsLockAndDrawNothing) {
    HeadlessViewer viewer;
    viewer.state().setDrawSpeed(-1.0f);
    viewer.setControlEnabled(ControlId::ReplayNext, false);
    const FramePhysics physics(5);
    // A hidden shot never calls the physics, yet the controls are still given back afterwards.
    EXPECT_TRUE(play(viewer, physics, midEnd()).frames.empty());
    EXPECT_EQ(physics.calls, 0);
    EXPECT_TRUE(viewer.state().controlEnabled(ControlId::SendButton));
    EXPECT_EQ(viewer.state().animating, 0);
}

TEST(ShotAnimation, HidingShotsMidwayStopsAtTheNextFrame) {
    HeadlessViewer viewer;
    viewer.state().setDrawSpeed(0.0f);
    const FramePhysics physics(40);
    const Played played = play(viewer, physics, midEnd(),
                               [&](const SheetState&) { viewer.state().setDrawSpeed(-1.0f); });
    EXPECT_EQ(played.frames.size(), 1u);
    EXPECT_TRUE(viewer.state().controlEnabled(ControlId::ReplayFirst));
    EXPECT_TRUE(viewer.state().menuItemEnabled(kEngineItem));
}

TEST(ShotAnimation, SecondAnimationWhileOneDrawsEndsAtOnce) {
    HeadlessViewer viewer;
    viewer.state().setDrawSpeed(0.0f);
    // An animation already running owns the flag, so this call has to return without simulating,
    // drawing, stepping or clearing the flag.
    viewer.state().animating = 1;
    const FramePhysics physics(5);
    const Played played = play(viewer, physics, midEnd());
    EXPECT_TRUE(played.frames.empty());
    EXPECT_EQ(played.replaySteps, 0);
    EXPECT_EQ(physics.calls, 0);
    EXPECT_EQ(viewer.state().animating, 1) << "the drawing animation still owns the flag";
}

TEST(ShotAnimation, StepsTheReplayOnlyOutsideAMatchWhileNextIsEnabled) {
    struct Case {
        float speed;
        int gameRunning;
        bool nextEnabled;
        int replaySteps;
    };
    // The replay steps once only when no match is running and ReplayNext is enabled, whatever the
    // speed, including a hidden shot.
    const Case cases[] = {{0.0f, 0, true, 1},
                          {-1.0f, 0, true, 1},
                          {0.0f, 1, true, 0},
                          {-1.0f, 1, true, 0},
                          {0.0f, 0, false, 0}};
    for (const Case& c : cases) {
        HeadlessViewer viewer;
        viewer.state().setDrawSpeed(c.speed);
        viewer.state().gameRunning = c.gameRunning;
        viewer.setControlEnabled(ControlId::ReplayNext, c.nextEnabled);
        const FramePhysics physics(2);
        EXPECT_EQ(play(viewer, physics, midEnd()).replaySteps, c.replaySteps)
            << "speed " << c.speed << ", running " << c.gameRunning << ", next " << c.nextEnabled;
    }
}

} // namespace
} // namespace kestrel
