/*
 * Drives AimInput with presses, moves and right clicks against a ViewerState and a surface that
 * records what it is given. A left press inside the aiming area sets a target and starts a drag
 * that follows left-button moves, clamped to the area; each aim writes a BESTSHOT line with the
 * target and curl and records a guide draw. Curl icons change only the curl, right clicks hide and
 * restore, and an open replay log or an animation holds output back.
 */
#include "viewer/AimInput.h"
#include "support/RecordingAimSurface.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace kestrel {
namespace {

class AimInputTest : public ::testing::Test {
protected:
    // A click of the left button: press and release at the same point.
    void click(int x, int y) {
        aim.leftButtonDown(x, y);
        aim.leftButtonUp(x, y);
    }
    // Returns (0, 0) when nothing has been drawn, so tests compare the last draw without checking
    // for none first.
    std::pair<std::uint16_t, std::uint16_t> lastDraw() const {
        return surface.draws.empty() ? std::pair<std::uint16_t, std::uint16_t>{}
                                     : surface.draws.back();
    }

    ViewerState state;
    test::RecordingAimSurface surface;
    // Declared last, so state and surface are already built when AimInput is constructed from
    // them.
    AimInput aim{state, surface};
};

TEST_F(AimInputTest, ClickInTheAimingAreaWritesTheLineAndDrawsTheGuide) {
    // Choose curl 1 first; before any target it is only remembered.
    aim.leftButtonDown(280, 560);
    EXPECT_EQ(aim.curlChoice(), 1);
    EXPECT_TRUE(surface.commandText.empty());
    EXPECT_TRUE(surface.draws.empty());

    click(203, 280);
    EXPECT_EQ(surface.commandText, "BESTSHOT 2.385 4.890 1");
    // The guide is drawn relative to the area's top-left corner (84, 36): 203 - 84 = 119 and 280 -
    // 36 = 244.
    EXPECT_EQ(lastDraw(), std::make_pair(std::uint16_t{119}, std::uint16_t{244}));
    EXPECT_TRUE(aim.shown());
    EXPECT_FALSE(aim.dragging()) << "released";
}

TEST_F(AimInputTest, TargetsAtTheCornersAndClampingWhileDragging) {
    // The area's top-left corner maps to 0.000 0.000; the press alone aims and starts a drag.
    aim.leftButtonDown(84, 36);
    EXPECT_EQ(surface.commandText, "BESTSHOT 0.000 0.000 0");
    EXPECT_TRUE(aim.dragging());

    // Dragged far beyond the bottom-right corner: the target stays on the area's edge.
    aim.mouseMove(900, 1400, true);
    EXPECT_EQ(surface.commandText, "BESTSHOT 4.730 11.284 0");
    // Clamped to (320, 599), the area's far corner, which the line above gives as 4.730 11.284.
    EXPECT_EQ(aim.point(), (AimPoint{320, 599}));
    // Dragged out of the window to the left and above: the left/top edge, not a wrap-around
    // to the far side.
    aim.mouseMove(-30, -5, true);
    EXPECT_EQ(aim.point(), (AimPoint{84, 36}));
    aim.mouseMove(150, 300, true);
    // The release aims at its own point, not at the last move's.
    aim.leftButtonUp(160, 310);
    EXPECT_EQ(aim.point(), (AimPoint{160, 310}));
    EXPECT_FALSE(aim.dragging());

    // Released: moving no longer aims.
    const std::size_t draws = surface.draws.size();
    aim.mouseMove(200, 200, true);
    EXPECT_EQ(aim.point(), (AimPoint{160, 310}));
    EXPECT_EQ(surface.draws.size(), draws);
}

TEST_F(AimInputTest, MovesWithAnotherButtonOrKeyEndTheDrag) {
    aim.leftButtonDown(100, 100);
    // A move without the left button ends the drag unaimed, so the later release aims nothing.
    aim.mouseMove(120, 120, false);
    EXPECT_FALSE(aim.dragging());
    EXPECT_EQ(aim.point(), (AimPoint{100, 100}));
    aim.leftButtonUp(130, 130);
    EXPECT_EQ(aim.point(), (AimPoint{100, 100})) << "a release after the drag ended aims nothing";
}

TEST_F(AimInputTest, WindowScaleIsUndoneBeforeAiming) {
    struct Case {
        float scale;
        int clientX, clientY;
        AimPoint expected;
    };
    // atScaleOne divides by the scale and truncates, 305 / 1.5 = 203.33 to 203, and clamps to 0
    // and 65535, as the last case shows.
    const Case cases[] = {
        {0.5f, 101, 140, {202, 280}},
        {1.5f, 305, 420, {203, 280}},
        {1.5f, 304, 419, {202, 279}}, // 202.67, 279.33: truncated, not rounded
        {1.0f, -1, 70000, {0, 65535}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AimInput::atScaleOne(c.clientX, c.clientY, c.scale), c.expected)
            << c.scale << " " << c.clientX << "," << c.clientY;

    state.setWindowScale(0.5f);
    click(101, 140);
    EXPECT_EQ(aim.point(), (AimPoint{202, 280}));
    EXPECT_EQ(lastDraw(), std::make_pair(std::uint16_t{118}, std::uint16_t{244}));
}

TEST_F(AimInputTest, ClickOutsideTheAreaAndIconsOnlyMarksTheAimShown) {
    click(203, 280);
    aim.rightButton(); // hidden
    const std::size_t draws = surface.draws.size();
    // Each point lies outside the area and off both icons, so the click only marks the aim shown.
    for (auto [x, y] : {std::pair{10, 10}, {321, 300}, {200, 600}, {83, 35}}) {
        click(x, y);
        EXPECT_TRUE(aim.shown()) << x << "," << y;
        EXPECT_TRUE(surface.commandText.empty()) << x << "," << y;
        EXPECT_EQ(surface.draws.size(), draws) << x << "," << y;
        EXPECT_EQ(aim.point(), (AimPoint{203, 280}));
    }
}

TEST_F(AimInputTest, CurlIconsChangeOnlyTheCurl) {
    click(203, 280);
    EXPECT_EQ(surface.commandText, "BESTSHOT 2.385 4.890 0");
    // The icons' edges belong to them.
    for (auto [x, y, curl] :
         {std::tuple{261, 540, 1}, {95, 588, 0}, {309, 588, 1}, {143, 540, 0}}) {
        aim.leftButtonDown(x, y);
        EXPECT_EQ(aim.curlChoice(), curl) << x << "," << y;
        // A new curl rewrites the line for the existing target and redraws its guide in place.
        EXPECT_EQ(surface.commandText, "BESTSHOT 2.385 4.890 " + std::to_string(curl));
        EXPECT_EQ(lastDraw(), std::make_pair(std::uint16_t{119}, std::uint16_t{244}));
        EXPECT_FALSE(aim.dragging());
        aim.leftButtonUp(x, y);
        EXPECT_EQ(aim.point(), (AimPoint{203, 280})) << "the release does not aim at the icon";
    }
}

TEST_F(AimInputTest, TwoRightClicksHideAndRestore) {
    click(203, 280);
    aim.rightButton();
    EXPECT_FALSE(aim.shown());
    EXPECT_TRUE(surface.commandText.empty());
    // Hiding empties the command text and draws kNoAim in both coordinates.
    EXPECT_EQ(lastDraw(), std::make_pair(kNoAim, kNoAim));

    // The second right click restores the earlier target's line and guide.
    aim.rightButton();
    EXPECT_TRUE(aim.shown());
    EXPECT_EQ(surface.commandText, "BESTSHOT 2.385 4.890 0");
    EXPECT_EQ(lastDraw(), std::make_pair(std::uint16_t{119}, std::uint16_t{244}));
}

TEST_F(AimInputTest, RightClickBeforeAnyTargetOffersNothing) {
    aim.rightButton();
    EXPECT_FALSE(aim.shown());
    EXPECT_TRUE(surface.commandText.empty());
    EXPECT_TRUE(surface.draws.empty());
}

TEST_F(AimInputTest, NothingWhileAReplayLogIsOpen) {
    click(203, 280);
    // With a replay log open every input below is ignored: no line, no draw, no curl change, no
    // hiding.
    state.setReplayLogPath("Log/game.ksl");
    const std::string line = surface.commandText;
    const std::size_t draws = surface.draws.size();
    aim.leftButtonDown(100, 100);
    aim.mouseMove(110, 110, true);
    aim.leftButtonUp(110, 110);
    aim.leftButtonDown(280, 560);
    aim.rightButton();
    EXPECT_EQ(surface.commandText, line);
    EXPECT_EQ(surface.draws.size(), draws);
    EXPECT_EQ(aim.curlChoice(), 0);
    EXPECT_TRUE(aim.shown());
}

TEST_F(AimInputTest, NothingDrawnWhileAnimating) {
    aim.leftButtonDown(203, 280); // dragging
    // While animating, inputs draw nothing and change neither target nor curl, and the release is
    // ignored too, so the drag survives.
    state.animating = 1;
    const std::size_t draws = surface.draws.size();
    aim.mouseMove(150, 150, true);
    aim.leftButtonUp(150, 150);
    aim.leftButtonDown(280, 560);
    aim.rightButton();
    aim.withdraw();
    EXPECT_EQ(surface.draws.size(), draws);
    EXPECT_EQ(aim.point(), (AimPoint{203, 280}));
    EXPECT_EQ(aim.curlChoice(), 0);
    EXPECT_FALSE(aim.shown()) << "sending still withdraws the aim";

    // The drag survived the animation; the next move after it aims again.
    state.animating = 0;
    aim.mouseMove(150, 150, true);
    EXPECT_EQ(aim.point(), (AimPoint{150, 150}));
}

TEST_F(AimInputTest, WithdrawRedrawsWithoutTheOverlay) {
    click(203, 280);
    aim.withdraw();
    EXPECT_FALSE(aim.shown());
    EXPECT_EQ(lastDraw(), std::make_pair(kNoAim, kNoAim));
    EXPECT_EQ(surface.commandText, "BESTSHOT 2.385 4.890 0") << "the box is the sender's to empty";
}

} // namespace
} // namespace kestrel
