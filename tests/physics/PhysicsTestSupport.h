// Helpers shared by the physics tests: sheet landmarks, building states, throwing shots.
#pragma once

#include <StonePhysics.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace kestrel::physics::test {

inline constexpr float kTeeX = 2.375f;
inline constexpr float kTeeY = 4.88f;
inline constexpr double kRadius = 0.145;
inline constexpr double kReleaseX = 2.375;
inline constexpr double kReleaseY = 33.227;
inline constexpr double kDeceleration = 0.080;
inline constexpr double kCurlRatio = 0.0706;
// Four bytes per float, so a frame's byte size becomes a float count; the tests compare a frame
// float by float with the 16 stones' x and y pairs.
inline constexpr int kFrameFloats = STONE_PHYSICS_FRAME_BYTES / 4;

struct Point {
    double x;
    double y;
};

inline double distance(Point a, Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

inline Point stoneAt(const SheetState& state, int i) {
    return {state.stones[i][0], state.stones[i][1]};
}
// A stone counts as off the sheet when either coordinate is exactly 0.0f. The zeroed stones of a
// fresh SheetState are therefore all off, and a stone placed on x = 0 or y = 0 would also read as
// off.
inline bool onSheet(const SheetState& state, int i) {
    return state.stones[i][0] != 0.0f && state.stones[i][1] != 0.0f;
}

struct Placed {
    int index;
    float x;
    float y;
};

// A position before shot `shot` with the given stones; `sideToMove` throws next.
inline SheetState stateWith(int shot, std::initializer_list<Placed> stones, int sideToMove = 0) {
    // The state is value-initialised, so every stone not listed is at (0, 0) and off the sheet,
    // and end and scores start at zero. p.index is not checked and must lie in 0..15.
    SheetState state{};
    state.shot = shot;
    state.lastEnd = 10;
    state.sideToMove = static_cast<uint8_t>(sideToMove);
    for (const Placed& p : stones) {
        state.stones[p.index][0] = p.x;
        state.stones[p.index][1] = p.y;
    }
    return state;
}

inline ShotTarget target(double x, double y, int curl) {
    ShotTarget t{};
    t.x = static_cast<float>(x);
    t.y = static_cast<float>(y);
    t.curl = static_cast<uint8_t>(curl);
    return t;
}

inline ShotVector drawTo(double x, double y, int curl) {
    ShotVector shot{};
    // A failed CreateShot marks the test failed but still returns `shot`, so the test carries on
    // with whatever it holds.
    EXPECT_EQ(CreateShot(target(x, y, curl), &shot), 0);
    return shot;
}

inline ShotVector hitAt(double x, double y, int curl, float speed) {
    ShotVector shot{};
    EXPECT_EQ(CreateHitShot(target(x, y, curl), speed, &shot), 0);
    return shot;
}

// Builds a delivery by hand, without CreateShot, for null shots and other hand-picked vectors.
inline ShotVector delivery(float x, float y, int curl = 0) {
    ShotVector shot{};
    shot.x = x;
    shot.y = y;
    shot.curl = static_cast<uint8_t>(curl);
    return shot;
}

// Names parameterised cases after their `name` member.
struct CaseName {
    // gtest accepts only letters, digits and underscores in parameter names, and the names must be
    // unique within one instantiation.
    template <class Info> std::string operator()(const Info& info) const { return info.param.name; }
};

inline bool sameBytes(const SheetState& a, const SheetState& b) {
    // Compares raw bytes rather than fields, so it demands bit-identical floats; -0.0f and 0.0f
    // differ here.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Stones left on the sheet may touch but not overlap (beyond float rounding).
inline ::testing::AssertionResult stonesApart(const SheetState& state) {
    // Checks each of the 120 pairs once, skipping any stone that is off the sheet.
    for (int i = 0; i < 16; ++i) {
        for (int j = i + 1; j < 16; ++j) {
            if (!onSheet(state, i) || !onSheet(state, j))
                continue;
            const double d = distance(stoneAt(state, i), stoneAt(state, j));
            // With kRadius at 0.145, the limit is 0.29 - 1e-4 = 0.2899 m between centres.
            if (d < 2 * kRadius - 1e-4)
                return ::testing::AssertionFailure()
                       << "stones " << i << " and " << j << " overlap: " << d << " m apart";
        }
    }
    return ::testing::AssertionSuccess();
}

// Runs a shot to rest and returns the state after it.
inline SheetState afterShot(SheetState state, ShotVector shot, float random = 0.0f) {
    // `state` is a copy, so the caller's position is untouched. A step limit of -1 runs the shot
    // to rest, and the null pointer skips reporting the delivery thrown.
    EXPECT_EQ(Simulation(&state, shot, random, nullptr, -1), 0);
    return state;
}

// Frames of a run to rest, one vector of 32 floats per frame.
inline std::vector<std::vector<float>> framesOf(SheetState& state, ShotVector shot,
                                                int steps = -1) {
    // 524288 bytes hold 131072 floats, which is room for 4096 frames. The size is passed on in
    // bytes as buffer.size() * 4, and n is the number of frames written.
    std::vector<float> buffer(524288 / 4);
    const int n = SimulationEx(&state, shot, 0.0f, 0, nullptr, buffer.data(),
                               static_cast<int32_t>(buffer.size() * 4), steps);
    std::vector<std::vector<float>> frames;
    for (int i = 0; i < n; ++i)
        frames.emplace_back(buffer.begin() + i * kFrameFloats,
                            buffer.begin() + (i + 1) * kFrameFloats);
    return frames;
}

} // namespace kestrel::physics::test
