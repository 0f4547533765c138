/*
 * Loads the shared physics library and drives it through the typed wrapper. The default load takes
 * the copy beside the test executable, and the typed calls reach the library's aiming and
 * simulation entry points. A missing file and a library lacking the expected exports both give
 * null, with the path tried named in the error text.
 */
#include "model/PhysicsLibrary.h"

#include <gtest/gtest.h>

#include <vector>

namespace kestrel {
namespace {

std::string besideTheTests() {
    return executableDirectory() + "/" + PhysicsLibrary::kFileName;
}

TEST(PhysicsLibrary, LoadsTheLibraryBesideTheExecutableFirst) {
    std::string error;
    const auto library = PhysicsLibrary::load(error);
    ASSERT_NE(library, nullptr) << error;
    EXPECT_EQ(library->path(), besideTheTests());
}

TEST(PhysicsLibrary, TypedCallsReachTheLibrary) {
    std::string error;
    const auto library = PhysicsLibrary::loadFrom(besideTheTests(), error);
    ASSERT_NE(library, nullptr) << error;

    ShotTarget tee{};
    tee.x = 2.375f;
    tee.y = 4.88f;
    tee.curl = 1;
    const ShotVector shot = library->createShot(tee);
    EXPECT_EQ(shot.curl, 1);
    EXPECT_LT(shot.y, 0.0f);

    SheetState state{};
    ShotVector thrown{};
    // A non-zero return means the stone was still moving when the 1000-step limit ran out. A step
    // count of -1 runs to rest and returns 0, leaving stone 0 at the target and the shot counter
    // at 1.
    EXPECT_NE(library->simulation(state, shot, 0.0f, &thrown, 1000), 0) << "still moving at 1 s";
    // Reset so the second throw starts on an empty sheet rather than on whatever the limited run
    // left.
    state = SheetState{};
    EXPECT_EQ(library->simulation(state, shot, 0.0f, &thrown, -1), 0);
    EXPECT_EQ(thrown.x, shot.x);
    EXPECT_NEAR(state.stones[0][0], 2.375f, 1e-3);
    EXPECT_NEAR(state.stones[0][1], 4.88f, 1e-3);
    EXPECT_EQ(state.shot, 1);

    ASSERT_TRUE(library->hasCreateHitShot());
    const auto hit = library->createHitShot(tee, 2.0f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_LT(hit->y, shot.y) << "a hit leaves faster than a draw to the same point";
    EXPECT_FALSE(library->createHitShot(tee, -1.0f).has_value());

    // The buffer is 524288 bytes of floats, and simulationEx takes its size in bytes, hence the
    // factor 4. A frame is 32 floats, an x and y for each of 16 stones, so the last written
    // frame's first pair must equal stone 0's rest position.
    std::vector<float> frames(524288 / 4);
    SheetState animated{};
    const int written = library->simulationEx(animated, shot, 0.0f, nullptr, frames.data(),
                                              static_cast<std::int32_t>(frames.size() * 4), -1);
    ASSERT_GT(written, 300);
    EXPECT_EQ(frames[(written - 1) * 32], animated.stones[0][0]);
    EXPECT_EQ(frames[(written - 1) * 32 + 1], animated.stones[0][1]);
}

TEST(PhysicsLibrary, AMissingFileFailsNamingIt) {
    const std::string missing = "/nonexistent-kestrel-dir/libStonePhysics.so";
    std::string error;
    EXPECT_EQ(PhysicsLibrary::loadFrom(missing, error), nullptr);
    EXPECT_NE(error.find(missing), std::string::npos) << error;
    // failureMessage appends a fixed Japanese phrase to the path, and kFailureCaption is a fixed
    // caption string.
    EXPECT_EQ(PhysicsLibrary::failureMessage(missing), missing + " の読み込みに失敗しました");
    EXPECT_STREQ(PhysicsLibrary::kFailureCaption, "エラー");
}

TEST(PhysicsLibrary, ALibraryWithoutTheExportsIsRefused) {
    std::string error;
    // libm loads as a shared object but lacks the physics exports, so loadFrom refuses it and
    // still names it in the error.
    EXPECT_EQ(PhysicsLibrary::loadFrom("libm.so.6", error), nullptr);
    EXPECT_NE(error.find("libm.so.6"), std::string::npos) << error;
}

} // namespace
} // namespace kestrel
