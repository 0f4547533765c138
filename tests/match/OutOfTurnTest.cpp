// Replies out of turn change nothing: a BESTSHOT counts only while its seat has a GO that it has
// not answered yet, and only if the engine wrote it after that GO went out.
#include "match/MatchController.h"

#include "support/MatchFixture.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kestrel {
namespace {

using namespace std::chrono_literals;
using test::commandsOf;
using test::FakeEngine;
using test::kPlayer;

class OutOfTurnTest : public test::MatchFixture {};

// A shot no honest reply in these games sends; it must never reach the log.
constexpr const char* kForged = "BESTSHOT 0 0 1\\r\\n";

TEST_F(OutOfTurnTest, RepliesWithoutTheirGoAreIgnored) {
    struct Case {
        const char* what;
        std::string script;
    };
    const Case cases[] = {
        {"a shot before the game began",
         std::string("on @start reply ") + kForged + "\n" + kPlayer},
        {"a second shot queued behind the answer to a GO",
         std::string("on GO reply BESTSHOT 0.05 -2.2 0\\r\\n\non GO reply ") + kForged + "\n" +
             "on ISREADY reply READYOK\\r\\n\n"},
        {"an unasked shot after every position",
         std::string("on SETSTATE reply ") + kForged + "\n" + kPlayer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        const test::WorkingDirectory here(dir.path());
        FakeEngine alpha(dir, "alpha", c.script);
        FakeEngine beta(dir, "beta", kPlayer);
        HeadlessViewer viewer;
        MatchPresenter presenter(viewer);
        MatchController controller(test::physics(), presenter);
        ASSERT_TRUE(controller.startMatch(engines(alpha, beta, 2)));
        ASSERT_TRUE(controller.waitUntilFinished(60s));

        EXPECT_EQ(viewer.animationCount(), 32) << "sixteen stones in each of two ends";
        const std::string log = test::readFile(test::gameLogIn(dir.path()));
        EXPECT_EQ(log.find("BESTSHOT 0.000000 0.000000 1"), std::string::npos)
            << "a forged shot was played";
        // One GO per stone: eight for each seat in each end.
        const std::string traffic = test::readFile(dir / "output_log.txt");
        std::size_t goes = 0;
        for (std::size_t at = traffic.find(",GO "); at != std::string::npos;
             at = traffic.find(",GO ", at + 1))
            ++goes;
        EXPECT_EQ(goes, 32u);
        EXPECT_EQ(ini::findValue(test::gameLogIn(dir.path()), "GameOverInfo", "ENDSTATE"),
                  "NORMAL");
    }
}

// The person's line before the engine has answered ISREADY would be a shot before NEWGAME.
TEST_F(OutOfTurnTest, APersonsShotBeforeTheHandshakeIsIgnored) {
    FakeEngine beta(dir_, "beta", "on ISREADY delay 500\n" + std::string(kPlayer));
    NewGameSettings settings;
    settings.ends = 1;
    settings.random = 0.0f;
    settings.firstName = "me";
    settings.secondEngine = beta.path();
    MatchController controller(test::physics(), presenter_);
    ASSERT_TRUE(controller.startMatch(settings));
    controller.submitHumanLine("BESTSHOT 2.375 4.5 0");
    ASSERT_TRUE(beta.waitForMessages(4));
    EXPECT_EQ(commandsOf(beta.received()),
              (std::vector<std::string>{"ISREADY", "NEWGAME", "POSITION", "SETSTATE"}));
    // Now it is the person's turn, and the same line counts.
    controller.submitHumanLine("BESTSHOT 2.375 4.5 0");
    ASSERT_TRUE(test::waitUntil([&] { return viewer_.animationCount() == 1; }));
    ASSERT_TRUE(beta.waitForMessages(6));
    const auto commands = commandsOf(beta.received());
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "NEWGAME"), 1);
    controller.abortMatch();
    ASSERT_TRUE(finished(controller));
    EXPECT_EQ(viewer_.animationCount(), 1);
}

} // namespace
} // namespace kestrel
