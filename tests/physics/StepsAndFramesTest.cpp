// Step-limited calls and recorded frames: both views of one shot must agree with the run to
// rest, whatever the limit.
#include "PhysicsTestSupport.h"

#include <cmath>
#include <functional>

namespace kestrel::physics::test {
namespace {

// These are builders rather than values. Each test thus makes a fresh position and creates the
// shot inside its own body, where the EXPECT_EQ in drawTo and hitAt is reported.
struct ShotCase {
    const char* name;
    std::function<SheetState()> position;
    std::function<ShotVector()> shot;
};

// A draw on an empty sheet, a takeout, a hit onto two frozen stones, a free-guard-zone
// violation (its final state is not where the stones came to rest) and a short stone.
std::vector<ShotCase> shotCases() {
    return {
        {"DrawOnEmptySheet", [] { return stateWith(0, {}); },
         [] { return drawTo(kTeeX, kTeeY, 0); }},
        {"Takeout",
         [] {
             return stateWith(3, {{0, 2.3f, 5.0f}, {1, 1.6f, 4.2f}, {2, 3.0f, 7.0f}}, 1);
         },
         [] { return hitAt(2.3, 5.0, 1, 2.5f); }},
        {"FrozenPair",
         [] {
             // Stones 1 and 3 are 8.0 - 7.71 = 0.29 m apart, twice kRadius, so they touch.
             return stateWith(6, {{1, 2.375f, 8.0f}, {3, 2.375f, 7.71f}});
         },
         [] { return hitAt(2.375, 8.0, 0, 1.5f); }},
        {"GuardZoneRestore",
         [] {
             return stateWith(2, {{1, 2.375f, 8.0f}});
         },
         [] { return hitAt(2.375, 8.0, 0, 3.0f); }},
        {"ShortOfHog", [] { return stateWith(0, {}); }, [] { return drawTo(2.375, 14.0, 1); }},
    };
}

class EachShot : public ::testing::TestWithParam<ShotCase> {};

// Step limits are milliseconds of play. The loop tries 0, 250, ..., 60000, which is 241 runs, each
// from a fresh copy of start.
TEST_P(EachShot, StepLimitedCallsMoveUntilTheRunToRestEnds) {
    const ShotCase& c = GetParam();
    const SheetState start = c.position();
    const ShotVector shot = c.shot();
    const SheetState final = afterShot(start, shot);

    bool stopped = false;
    for (int steps = 0; steps <= 60000; steps += 250) {
        SheetState state = start;
        // Nonzero means stones are still moving when the limit is reached.
        const int moving = Simulation(&state, shot, 0.0f, nullptr, steps);
        if (moving) {
            ASSERT_FALSE(stopped) << "moving again at " << steps << " ms";
            // Rules and turn wait until everything rests.
            EXPECT_EQ(state.shot, start.shot);
            EXPECT_EQ(state.sideToMove, start.sideToMove);
        } else {
            stopped = true;
            // A stopped run must match the run to rest byte for byte, rules and turn included, and
            // no longer limit may move again.
            EXPECT_TRUE(sameBytes(state, final)) << "at " << steps << " ms";
        }
    }
    // 60 s of play must be enough for every case to stop.
    EXPECT_TRUE(stopped);
}

TEST_P(EachShot, FramesFollowTheStepClockAndEndOnTheFinalState) {
    const ShotCase& c = GetParam();
    const SheetState start = c.position();
    const ShotVector shot = c.shot();
    const SheetState final = afterShot(start, shot);
    SheetState recorded = start;
    const auto frames = framesOf(recorded, shot);
    // At least the starting frame and the resting one.
    ASSERT_GE(frames.size(), 2u);
    EXPECT_TRUE(sameBytes(recorded, final));
    // A frame holds the stones' x and y in the order of state.stones, read here as one flat float
    // array.
    for (int i = 0; i < kFrameFloats; ++i)
        EXPECT_EQ(frames.back()[i], (&final.stones[0][0])[i]) << "last frame, float " << i;

    // Frame k is the position at k/15 s: every third frame falls on a whole 200 ms.
    for (std::size_t k = 0; k + 1 < frames.size(); k += 3) {
        SheetState state = start;
        // For example, k = 6 is 6/15 s and 6 / 3 * 200 = 400 ms. The condition k + 1 < size leaves
        // out the last frame, where everything rests.
        ASSERT_NE(Simulation(&state, shot, 0.0f, nullptr, static_cast<int>(k / 3 * 200)), 0);
        for (int i = 0; i < kFrameFloats; ++i)
            ASSERT_NEAR(frames[k][i], (&state.stones[0][0])[i], 1e-5) << "frame " << k;
    }
    // The frame before the last is still in motion; the last falls on the 1/15 s grid.
    const double lastMovingMs = static_cast<double>(frames.size() - 2) * 1000.0 / 15.0;
    SheetState beforeRest = start;
    EXPECT_NE(Simulation(&beforeRest, shot, 0.0f, nullptr, static_cast<int>(lastMovingMs)), 0);
    SheetState atLastFrame = start;
    EXPECT_EQ(Simulation(&atLastFrame, shot, 0.0f, nullptr,
                         static_cast<int>(std::ceil(lastMovingMs + 1000.0 / 15.0))),
              0);
}

TEST_P(EachShot, StepLimitedFramesEndOnTheReturnedState) {
    const ShotCase& c = GetParam();
    for (const int steps : {0, 1000, 2501, 7000}) {
        SheetState state = c.position();
        const auto frames = framesOf(state, c.shot(), steps);
        ASSERT_FALSE(frames.empty());
        // One frame for each 1/15 s begun, plus the starting frame. So 0 ms gives 1, 1000 gives
        // 16, 2501 gives ceil(37.515) + 1 = 39, and 7000 gives 106.
        EXPECT_EQ(frames.size(), static_cast<std::size_t>(std::ceil(steps * 15 / 1000.0) + 1))
            << steps;
        // The last frame equals the state the limited call left behind.
        for (int i = 0; i < kFrameFloats; ++i)
            EXPECT_EQ(frames.back()[i], (&state.stones[0][0])[i]) << steps << " ms, float " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Shots, EachShot, ::testing::ValuesIn(shotCases()), CaseName());

struct BufferCase {
    const char* name;
    int bufferBytes; // offered to the library
    int expectedFrames;
};

class SmallFrameBuffer : public ::testing::TestWithParam<BufferCase> {};

TEST_P(SmallFrameBuffer, IsFilledNoFurtherAndTheShotStillRuns) {
    const BufferCase& c = GetParam();
    constexpr float kCanary = -12345.0f;
    // 64 frames of canary, more than the largest case's 1380 bytes can reach.
    std::vector<float> buffer(64 * kFrameFloats, kCanary);
    SheetState state = stateWith(0, {});
    const int written = SimulationEx(&state, drawTo(kTeeX, kTeeY, 1), 0.0f, 0, nullptr,
                                     buffer.data(), c.bufferBytes, -1);
    // Only whole frames are written. 127 bytes give 0, and 10 * 128 + 100 = 1380 bytes give
    // floor(1380 / 128) = 10; zero or negative sizes give none.
    EXPECT_EQ(written, c.expectedFrames);
    for (std::size_t i = 0; i < buffer.size(); ++i) {
        if (static_cast<int>(i) < c.expectedFrames * kFrameFloats)
            continue;
        ASSERT_EQ(buffer[i], kCanary) << "written past the buffer at float " << i;
    }
    // A buffer too small for the frames still lets the draw finish: the shot advances and stone 0
    // rests at the tee.
    EXPECT_EQ(state.shot, 1);
    EXPECT_NEAR(state.stones[0][1], kTeeY, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Sizes, SmallFrameBuffer,
                         ::testing::Values(BufferCase{"Empty", 0, 0},
                                           BufferCase{"Negative", -128, 0},
                                           BufferCase{"LessThanOneFrame", 127, 0},
                                           BufferCase{"OneFrame", 128, 1},
                                           BufferCase{"TenFramesAndABit", 10 * 128 + 100, 10}),
                         CaseName());

TEST(SimulationEx, NullBufferGetsNoFrames) {
    SheetState state = stateWith(0, {});
    // A null buffer yields no frames even with a 524288-byte size, and the shot is still played.
    EXPECT_EQ(SimulationEx(&state, drawTo(kTeeX, kTeeY, 0), 0.0f, 0, nullptr, nullptr, 524288, -1),
              0);
    EXPECT_EQ(state.shot, 1);
}

} // namespace
} // namespace kestrel::physics::test
