/*
 * Checks the helpers that turn a stored draw speed into the marked speed item, and that step,
 * reset or choose the window scale. Each scale helper returns the new scale, or std::nullopt when
 * nothing would change.
 */
#include "viewer/DisplayOptions.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

TEST(DisplayOptions, SpeedMarkAtStart) {
    struct Case {
        float stored;
        int marked;
        float speed;
    };
    // Negative speeds keep their value and mark the hide-shots item. 0 marks the fastest item and
    // 1 to 5 mark their own items. Any other value, such as 7 or 9, marks the standard item and
    // plays at speed 1.
    const Case cases[] = {
        {-1.0f, kCommandHideShots, -1.0f},   {-7.0f, kCommandHideShots, -7.0f},
        {0.0f, kCommandSpeedMax, 0.0f},      {1.0f, kCommandSpeedStandard, 1.0f},
        {2.0f, kCommandSpeed2, 2.0f},        {3.0f, kCommandSpeed3, 3.0f},
        {4.0f, kCommandSpeed4, 4.0f},        {5.0f, kCommandSpeed5, 5.0f},
        {7.0f, kCommandSpeedStandard, 1.0f}, {9.0f, kCommandSpeedStandard, 1.0f},
    };
    for (const Case& c : cases) {
        const SpeedMark mark = speedMarkAtStart(c.stored);
        EXPECT_EQ(mark.command, c.marked) << c.stored;
        EXPECT_EQ(mark.speed, c.speed) << c.stored;
    }
}

TEST(DisplayOptions, ZoomOutStopsAtTheFloor) {
    float scale = 1.0f;
    for (int i = 0; i < 25; ++i)
        scale = *zoomedOut(scale);
    // Single-precision steps drift: 25 of them leave the scale just above the floor ...
    EXPECT_GT(scale, 0.5f);
    EXPECT_FLOAT_EQ(scale, 0.500000477f);
    // ... and the next lands on it, after which zooming out does nothing.
    EXPECT_EQ(zoomedOut(scale), 0.5f);
    EXPECT_EQ(zoomedOut(0.5f), std::nullopt);
    EXPECT_EQ(zoomedOut(0.52f), 0.5f);
}

// Each step in adds 0.02, so 200 steps from 1.5 come to about 5.5. The looser bound of 5.4 allows
// for float drift over that many steps.
TEST(DisplayOptions, ZoomInHasNoUpperBound) {
    EXPECT_EQ(zoomedIn(1.5f), 1.5f + 0.02f);
    float scale = 1.5f;
    for (int i = 0; i < 200; ++i)
        scale = *zoomedIn(scale);
    EXPECT_GT(scale, 5.4f);
}

// zoomReset returns 1.0 even when the scale already is 1.0. The middle button and a scale item
// instead give std::nullopt when the scale already equals their target.
TEST(DisplayOptions, ResetsAndScaleItems) {
    EXPECT_EQ(zoomReset(1.0f), 1.0f);
    EXPECT_EQ(zoomReset(0.7f), 1.0f);
    EXPECT_EQ(middleButtonReset(1.0f), std::nullopt);
    EXPECT_EQ(middleButtonReset(1.3f), 1.0f);
    EXPECT_EQ(scaleItemChosen(1.0f, 1.0f), std::nullopt);
    EXPECT_EQ(scaleItemChosen(1.0f, 1.5f), 1.5f);
    EXPECT_EQ(scaleItemChosen(1.02f, 1.0f), 1.0f);
}

} // namespace
} // namespace kestrel
