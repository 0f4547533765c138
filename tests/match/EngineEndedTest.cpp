// An engine that ends while its game runs: out of an untimed game at once, whatever way it ends;
// a timed seat loses when its clock runs out.
#include "match/MatchController.h"

#include "support/MatchFixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <mutex>

namespace kestrel {
namespace {

using namespace std::chrono_literals;
using test::FakeEngine;
using test::kPlayer;
using test::TempDir;

class EngineEndedTest : public test::MatchFixture {};

// An engine that has ended answers nothing any more: in an untimed game it is out of the game
// and loses it, whether it exits, closes its output, crashes, or ends while a process it
// started keeps its output open.
TEST_F(EngineEndedTest, AnEngineThatEndsLosesAnUntimedGame) {
    const std::string orphanPid = (dir_ / "orphan.pid").string();
    struct Case {
        const char* what;
        std::string script; // for the scripted engine; empty: `shell` is the engine
        std::string shell;
        std::string reason;
    };
    const Case cases[] = {
        {"exits at its second GO",
         "on ISREADY reply READYOK\non GO#2 exit 0\n"
         "on GO reply BESTSHOT 0.05 -2.2 0\n",
         "", "its process exited with status 0"},
        {"closes its output at its second GO",
         "on ISREADY reply READYOK\non GO#2 close\n"
         "on GO reply BESTSHOT 0.05 -2.2 0\n",
         "", "it closed its output"},
        {"crashes at once", "", "#!/bin/sh\nkill -SEGV $$\n",
         "its process was killed by signal 11 (Segmentation fault)"},
        {"leaves a process holding its output", "",
         "#!/bin/sh\nsleep 3600 &\necho $! > '" + orphanPid + "'\nexit 0\n",
         "its process exited with status 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const test::WorkingDirectory here(dir.path());
        std::unique_ptr<FakeEngine> scripted;
        std::string alphaPath = (dir / "alpha").string();
        if (!c.script.empty()) {
            scripted = std::make_unique<FakeEngine>(dir, "alpha", c.script);
        } else {
            test::writeFile(alphaPath, c.shell);
            std::filesystem::permissions(alphaPath, std::filesystem::perms::owner_all);
        }
        FakeEngine beta(dir, "beta", kPlayer);
        HeadlessViewer viewer;
        std::mutex lock;
        std::vector<std::string> ended;
        std::vector<std::string> endStates;
        MatchEvents events;
        events.engineEnded = [&](int seat, const std::string& name, const std::string& reason) {
            std::lock_guard guard(lock);
            ended.push_back(std::to_string(seat) + " " + name + ": " + reason);
        };
        events.gameOver = [&](const MatchEvents::GameOver& over) {
            std::lock_guard guard(lock);
            endStates.push_back(over.endState);
        };
        MatchPresenter presenter(viewer);
        MatchController controller(test::physics(), presenter);
        controller.setEvents(events);
        NewGameSettings settings;
        settings.ends = 2;
        settings.random = 0.0f;
        settings.firstEngine = alphaPath;
        settings.secondEngine = beta.path();
        ASSERT_TRUE(controller.startMatch(settings));
        ASSERT_TRUE(controller.waitUntilFinished(60s)) << "the game waits for ever";
        {
            std::lock_guard guard(lock);
            EXPECT_EQ(ended, std::vector<std::string>{"0 alpha: " + c.reason});
            EXPECT_EQ(endStates, std::vector<std::string>{"TIMEOVER"});
        }
        const std::filesystem::path log = test::gameLogIn(dir.path());
        EXPECT_EQ(ini::findValue(log, "GameOverInfo", "ENDSTATE"), "TIMEOVER");
        EXPECT_EQ(ini::findValue(log, "GameOverInfo", "WIN"), "beta");
        EXPECT_EQ(ini::findValue(log, "GameOverInfo", "LOSE"), "alpha");
        const auto boxes = viewer.messages();
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.back().text, "alpha の思考エンジンが終了しました\n後手 beta の勝ちです");
        EXPECT_NE(viewer.console().find("ENGINE ENDED: alpha (first)"), std::string::npos);
        // The engines' own records may miss their last message: they are killed right after it.
        const std::string traffic = test::readFile(dir / "output_log.txt");
        EXPECT_NE(traffic.find(",GAMEOVER WIN\n"), std::string::npos);
        EXPECT_NE(traffic.find(",GAMEOVER LOSE\n"), std::string::npos);
        if (std::filesystem::exists(orphanPid)) {
            const pid_t orphan = std::stoi(test::readFile(orphanPid));
            std::filesystem::remove(orphanPid);
            ::kill(orphan, SIGKILL);
        }
    }
}

// In a series the ended engine loses the game it ended in and every later one; the series
// still reaches its summary.
TEST_F(EngineEndedTest, AnEngineThatEndsLosesTheRestOfAnUntimedSeries) {
    FakeEngine alpha(dir_, "alpha",
                     "on ISREADY reply READYOK\n"
                     "on GO#2 exit 0\n"
                     "on GO reply BESTSHOT 0.05 -2.2 0\n");
    FakeEngine beta(dir_, "beta", kPlayer);
    std::mutex lock;
    std::vector<std::string> endStates;
    std::optional<SeriesCounters> counters;
    MatchEvents events;
    events.gameOver = [&](const MatchEvents::GameOver& over) {
        std::lock_guard guard(lock);
        endStates.push_back(over.endState);
    };
    events.seriesOver = [&](const MatchEvents::SeriesOver& over) {
        std::lock_guard guard(lock);
        counters = over.counters;
    };
    MatchController controller(test::physics(), presenter_);
    controller.setEvents(events);
    NewGameSettings settings = engines(alpha, beta);
    settings.games = 3;
    settings.changePlayer = 1;
    ASSERT_TRUE(controller.startMatch(settings));
    ASSERT_TRUE(finished(controller));
    std::lock_guard guard(lock);
    EXPECT_EQ(endStates, (std::vector<std::string>{"TIMEOVER", "TIMEOVER", "TIMEOVER"}));
    ASSERT_TRUE(counters);
    EXPECT_EQ(counters->winsA, 0);
    EXPECT_EQ(counters->winsB, 3);
}

// A timed seat whose engine has ended loses when its clock runs out, as a silent one does.
TEST_F(EngineEndedTest, AnEngineThatEndsInATimedGameLosesOnTime) {
    FakeEngine alpha(dir_, "alpha",
                     "on ISREADY reply READYOK\n"
                     "on GO#2 exit 0\n"
                     "on GO reply BESTSHOT 0.05 -2.2 0\n");
    FakeEngine beta(dir_, "beta", kPlayer);
    MatchController controller(test::physics(), presenter_);
    NewGameSettings settings = engines(alpha, beta, 2);
    settings.firstTime = 1;
    ASSERT_TRUE(controller.startMatch(settings));
    ASSERT_TRUE(finished(controller));
    EXPECT_EQ(logValue("GameOverInfo", "ENDSTATE"), "TIMEOVER");
    EXPECT_EQ(logValue("GameOverInfo", "LOSE"), "alpha");
    const auto boxes = viewer_.messages();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text, "alpha の時間切れ\n後手 beta の勝ちです");
}

} // namespace
} // namespace kestrel
