/*
 * Exercises HeadlessViewer, the viewer without a window. It covers the starting state, the status
 * line and score board, and element state written by the menu and control setters. It also covers
 * message boxes answered as configured, and shot animations that run apart from the calling thread
 * while waitForAnimation blocks until they are done.
 */
#include "viewer/HeadlessViewer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>

namespace kestrel {
namespace {

using namespace std::chrono_literals;

TEST(Viewer, StartsEmpty) {
    HeadlessViewer viewer;
    const SheetState shown = viewer.state().displayState();
    EXPECT_EQ(shown.lastEnd, 10);
    EXPECT_EQ(viewer.state().gameRunning, 0);
    EXPECT_EQ(viewer.state().statusText(), "");
    EXPECT_EQ(viewer.state().appTitle(), "Kestrel");
    for (const std::string& cell : viewer.state().scoreCells())
        EXPECT_EQ(cell, "");
}

// The starting position reads as end 1, shot 1, so the status counts from 1. clearScoreBoard
// empties name and total cells alike.
TEST(Viewer, StatusRefreshAndScoreBoard) {
    HeadlessViewer viewer;
    viewer.refreshStatus();
    EXPECT_EQ(viewer.state().statusText(), "第 1エンド　赤 -  1投目");
    viewer.state().setScoreCell(kFirstNameCell, "alpha");
    viewer.state().setScoreCell(kSecondTotalCell, "3");
    viewer.clearScoreBoard();
    EXPECT_EQ(viewer.state().scoreCell(kFirstNameCell), "");
    EXPECT_EQ(viewer.state().scoreCell(kSecondTotalCell), "");
}

TEST(Viewer, WaitingWithoutAnimationReturnsAtOnce) {
    HeadlessViewer viewer;
    viewer.waitForAnimation();
    SUCCEED();
}

// The handler blocks until the promise is kept. A waiter still pending after 50 ms shows that
// waitForAnimation covers the handler. By the time it returns, the handler has finished and
// animating is back at 0.
TEST(Viewer, WaitingCoversTheWholeAnimation) {
    HeadlessViewer viewer;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> animationEnded{false};
    viewer.onAnimation([&](const ShotVector&, const SheetState&) {
        released.wait();
        animationEnded = true;
    });
    viewer.startShotAnimation({0.0f, -2.0f, 1, {}});
    auto waiter = std::async(std::launch::async, [&] {
        viewer.waitForAnimation();
        return animationEnded.load();
    });
    EXPECT_EQ(waiter.wait_for(50ms), std::future_status::timeout);
    release.set_value();
    EXPECT_TRUE(waiter.get());
    EXPECT_EQ(viewer.state().animating, 0);
    EXPECT_EQ(viewer.animationCount(), 1);
    EXPECT_EQ(viewer.shotToAnimate().curl, 1);
}

// Each animation starts the next from inside the handler until three have begun. The loop waits
// for the third to start before waitForAnimation covers it, giving a count of exactly 3.
TEST(Viewer, AnimationCanStartTheNextFromItsOwnThread) {
    HeadlessViewer viewer;
    std::atomic<int> started{0};
    viewer.onAnimation([&](const ShotVector&, const SheetState&) {
        if (++started < 3)
            viewer.startShotAnimation({});
    });
    viewer.startShotAnimation({});
    while (started < 3)
        std::this_thread::sleep_for(1ms);
    viewer.waitForAnimation();
    EXPECT_EQ(viewer.animationCount(), 3);
}

TEST(Viewer, ElementsLiveInTheState) {
    HeadlessViewer viewer;
    EXPECT_TRUE(viewer.state().menuItemEnabled(kNetworkItem));
    viewer.setMenuItemEnabled(kNetworkItem, false);
    viewer.setMenuItemText(kNewGameItem, "ゲームの中断(&S)");
    viewer.setControlEnabled(ControlId::ReplayPlay, false);
    viewer.setControlText(ControlId::FirstTimeValue, "∞");
    EXPECT_FALSE(viewer.state().menuItemEnabled(kNetworkItem));
    EXPECT_TRUE(viewer.state().menuItemEnabled(kEngineItem));
    EXPECT_EQ(viewer.state().menuItemText(kNewGameItem), "ゲームの中断(&S)");
    EXPECT_FALSE(viewer.state().controlEnabled(ControlId::ReplayPlay));
    EXPECT_EQ(viewer.state().controlText(ControlId::FirstTimeValue), "∞");
}

// An Ok box answers Ok without any setting. A Yes/No box gives the answer set beforehand, and
// every box is kept in the order shown.
TEST(Viewer, MessageBoxesAnswerAsConfigured) {
    HeadlessViewer viewer;
    EXPECT_EQ(viewer.messageBox("t", "c", MessageButtons::Ok, MessageIcon::None),
              MessageAnswer::Ok);
    viewer.setYesNoAnswer(MessageAnswer::No);
    EXPECT_EQ(viewer.messageBox("q", "c", MessageButtons::YesNo, MessageIcon::Question),
              MessageAnswer::No);
    ASSERT_EQ(viewer.messages().size(), 2u);
    EXPECT_EQ(viewer.messages()[1].text, "q");
}

} // namespace
} // namespace kestrel
