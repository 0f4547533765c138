#include "client/CommandEntry.h"
#include "support/MatchFixture.h"
#include "support/RecordingAimSurface.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <thread>

namespace kestrel {
namespace {

using namespace std::chrono_literals;

class CommandEntryTest : public test::MatchFixture {
protected:
    CommandEntryTest() {
        // A target chosen with the mouse: the overlay is shown.
        aim.leftButtonDown(203, 280);
        aim.leftButtonUp(203, 280);
    }

    test::RecordingAimSurface surface;
    AimInput aim{viewer_.state(), surface};
    MatchController match{test::physics(), presenter_};
    NoServer server;
    NoRelayEngine relay;
    ClientHandler client{viewer_, test::physics(), server, relay, {dir_.path(), {}}};
    CommandEntry entry{viewer_.state(), aim, match, client};
};

TEST_F(CommandEntryTest, AnEmptyBoxDoesNothingNotEvenARedraw) {
    const std::size_t draws = surface.draws.size();
    entry.submit("");
    EXPECT_TRUE(aim.shown());
    EXPECT_EQ(surface.draws.size(), draws);
}

TEST_F(CommandEntryTest, OutsideAMatchTheLineIsTheClientHandlers) {
    entry.submit(AimInput::shotLine({203, 280}, 1));
    viewer_.waitForAnimation();
    EXPECT_FALSE(aim.shown());
    EXPECT_EQ(surface.draws.back(), std::make_pair(kNoAim, kNoAim));
    // Not connected: the aimed shot is played on the position shown.
    ASSERT_EQ(viewer_.animationCount(), 1);
    const ShotVector expected = test::physics().createShot(ShotTarget{2.385f, 4.890f, 1, {}});
    EXPECT_EQ(viewer_.shotToAnimate().x, expected.x);
    EXPECT_EQ(viewer_.shotToAnimate().y, expected.y);
    EXPECT_EQ(viewer_.shotToAnimate().curl, 1);

    // Only the part before a line break acts.
    entry.submit("SETRAND 0.25\nSETRAND 0.5");
    EXPECT_EQ(viewer_.state().randomValue(), 0.25f);
}

TEST_F(CommandEntryTest, DuringALocalMatchTheLineIsThePersonsReply) {
    NewGameSettings settings;
    settings.ends = 1;
    settings.random = 0.0f;
    settings.firstName = "me";
    settings.secondName = "you";
    ASSERT_TRUE(match.startMatch(settings));
    ASSERT_EQ(viewer_.state().gameRunning, 1);

    // A client-only line would set the random value; in a match it is a reply to ignore.
    entry.submit("SETRAND 0.5");
    entry.submit(AimInput::shotLine({203, 280}, 0));
    ASSERT_TRUE(test::waitUntil([&] { return viewer_.state().displayState().shot >= 1; }));
    EXPECT_EQ(viewer_.state().displayState().shot, 1);
    EXPECT_NE(viewer_.state().randomValue(), 0.5f);
    EXPECT_FALSE(aim.shown());
    match.abortMatch();
    ASSERT_TRUE(finished(match));
}

TEST_F(CommandEntryTest, TheBoxIsReadUpToItsLimitWithoutSplittingACharacter) {
    EXPECT_EQ(CommandEntry::commandText(std::string(1100, 'a')), std::string(1023, 'a'));
    EXPECT_EQ(CommandEntry::commandText(std::string(1023, 'a')), std::string(1023, 'a'));
    // "あ" is three bytes; the one that would straddle the limit goes whole.
    const std::string kana = std::string(1021, 'a') + "あ";
    EXPECT_EQ(CommandEntry::commandText(kana), std::string(1021, 'a'));
    EXPECT_EQ(CommandEntry::commandText(std::string(1020, 'a') + "あ"),
              std::string(1020, 'a') + "あ");
}

} // namespace
} // namespace kestrel
