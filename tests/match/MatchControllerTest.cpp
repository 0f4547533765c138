#include "match/MatchController.h"

#include "match/Protocol.h"
#include "support/MatchFixture.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <future>
#include <sys/wait.h>

namespace kestrel {
namespace {

using namespace std::chrono_literals;
using test::commandsOf;
using test::FakeEngine;
using test::kPlayer;
using test::messagesOf;
using test::TempDir;

// The commands a seat receives in an end after its opening GO (or not), shot by shot:
// POSITION and SETSTATE after each of the first fifteen stones, GO when it is to move.
void appendEndBody(std::vector<std::string>& expected, int seat, int leader) {
    for (int shot = 1; shot < 16; ++shot) {
        expected.insert(expected.end(), {"POSITION", "SETSTATE"});
        if ((shot % 2 == 0) == (seat == leader))
            expected.push_back("GO");
    }
}

class MatchControllerTest : public test::MatchFixture {};

TEST_F(MatchControllerTest, OneEndGameBetweenEngines) {
    FakeEngine alpha(dir_, "alpha.sh", kPlayer);
    FakeEngine beta(dir_, "beta", kPlayer);
    MatchController controller(test::physics(), presenter_);
    ASSERT_TRUE(controller.startMatch(engines(alpha, beta)));
    EXPECT_EQ(viewer_.state().scoreCell(kFirstNameCell), "alpha");
    EXPECT_EQ(viewer_.state().scoreCell(kSecondNameCell), "beta");
    EXPECT_EQ(viewer_.state().menuItemText(kNewGameItem), "ゲームの中断(&S)");
    EXPECT_FALSE(viewer_.state().menuItemEnabled(kNetworkItem));
    ASSERT_TRUE(finished(controller));

    // Exact bytes of the opening, NUL after every message.
    std::string zeros = "POSITION";
    for (int i = 0; i < 32; ++i)
        zeros += " 0.000000";
    const std::string opening =
        std::string("ISREADY") + '\0' + "NEWGAME" + '\0' + zeros + '\0' + "SETSTATE 0 0 1 0" + '\0';
    EXPECT_EQ(alpha.received().substr(0, opening.size() + 9), opening + "GO -1 -1" + '\0');
    EXPECT_EQ(beta.received().substr(0, opening.size()), opening);

    const auto totalsLine = logValue("0016", "TOTALSCORE");
    ASSERT_TRUE(totalsLine);
    for (int seat = 0; seat < 2; ++seat) {
        std::vector<std::string> expected = {"ISREADY", "NEWGAME", "POSITION", "SETSTATE"};
        if (seat == 0)
            expected.push_back("GO");
        appendEndBody(expected, seat, 0);
        expected.insert(expected.end(), {"POSITION", "SCORE", "TOTALSCORE", "GAMEOVER"});
        const std::string name = seat == 0 ? "alpha" : "beta";
        EXPECT_EQ(sentCommands(name), expected) << "seat " << seat;
        const auto messages = sentTo(name);
        EXPECT_EQ(messages[messages.size() - 2], *totalsLine);
    }

    // The log holds every shot in its own section and the result.
    for (int shot = 0; shot < 16; ++shot) {
        const std::string section = MatchLog::section(0, shot);
        EXPECT_TRUE(logValue(section, "POSITION")) << section;
        EXPECT_EQ(logValue(section, "BESTSHOT"), "BESTSHOT 0.050000 -2.200000 0") << section;
        EXPECT_TRUE(logValue(section, "RUNSHOT")) << section;
    }
    EXPECT_EQ(logValue("GameInfo", "First"), "alpha");
    EXPECT_EQ(logValue("GameInfo", "FirstRemTime"), "-1");
    EXPECT_EQ(logValue("GameInfo", "Random"), "0.000000");
    EXPECT_EQ(logValue("GameOverInfo", "ENDSTATE"), "NORMAL");
    EXPECT_EQ(logValue("GameOverInfo", "TOTALSOCORE"), totalsLine);
    EXPECT_TRUE(logValue("0016", "SCORE"));

    // The result message, the menus back, the engines gone.
    const auto messages = viewer_.messages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().caption, "ゲーム終了");
    EXPECT_EQ(viewer_.state().gameRunning, 0);
    EXPECT_EQ(viewer_.state().menuItemText(kNewGameItem), "新しいゲーム(&S)");
    EXPECT_TRUE(viewer_.state().menuItemEnabled(kNetworkItem));
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1); // no child left, not even a zombie
    EXPECT_EQ(viewer_.animationCount(), 16);

    // The traffic log starts with the two seat lines.
    const std::string traffic = test::readFile(dir_ / "output_log.txt");
    EXPECT_EQ(traffic.rfind("First,alpha,", 0), 0u);
    EXPECT_NE(traffic.find("\nSecond,beta,"), std::string::npos);
}

TEST_F(MatchControllerTest, EndChangeMessages) {
    FakeEngine alpha(dir_, "alpha", kPlayer);
    FakeEngine beta(dir_, "beta", kPlayer);
    MatchController controller(test::physics(), presenter_);
    ASSERT_TRUE(controller.startMatch(engines(alpha, beta, 2)));
    ASSERT_TRUE(finished(controller));

    const auto messages = sentTo("alpha");
    // After the first end: stones at rest, the score, an empty sheet, the second end's state.
    auto score = std::find_if(messages.begin(), messages.end(),
                              [](const std::string& m) { return m.rfind("SCORE ", 0) == 0; });
    ASSERT_NE(score, messages.end());
    ASSERT_GT(messages.end() - score, 3);
    EXPECT_EQ((score - 1)->substr(0, 8), "POSITION");
    EXPECT_EQ(*(score + 1), messages[2]); // the all-zero position
    const std::string setState = *(score + 2);
    ASSERT_EQ(setState.substr(0, 15), "SETSTATE 0 1 2 ");
    const int leader = setState.back() - '0';
    EXPECT_EQ(*(score + 3) == "GO -1 -1", leader == 0) << setState;
    EXPECT_EQ(logValue("0100", "SETSTATE"), setState);
    EXPECT_EQ(logValue("0016", "POSITION"), *(score - 1));
    EXPECT_FALSE(logValue("0016", "TOTALSCORE"));
    EXPECT_TRUE(logValue("0116", "TOTALSCORE"));
}

TEST_F(MatchControllerTest, IgnoresOutOfTurnMalformedAndGarbageReplies) {
    // beta answers out of turn when the game starts; alpha first sends a BESTSHOT with a word
    // missing, binary garbage and an over-long line. The pauses keep each write in a read
    // of its own.
    FakeEngine alpha(dir_, "alpha",
                     "on ISREADY reply READYOK\n"
                     "on GO#1 reply BESTSHOT 0.05 -2.2\\n\n"
                     "on GO#1 delay 200\n"
                     "on GO#1 reply \\x01\\xff\\x00BESTSHOT\n"
                     "on GO#1 delay 200\n"
                     "on GO#1 burst 3000 X\n"
                     "on GO#1 delay 200\n"
                     "on GO reply BESTSHOT 0.05 -2.2 0\\n\n");
    FakeEngine beta(dir_, "beta",
                    "on ISREADY reply READYOK\n"
                    "on NEWGAME reply BESTSHOT 0.1 -2.2 1\n"
                    "on GO reply BESTSHOT 0.05 -2.2 0\n");
    MatchController controller(test::physics(), presenter_);
    ASSERT_TRUE(controller.startMatch(engines(alpha, beta)));
    ASSERT_TRUE(finished(controller));
    // Exactly one shot per turn was played, each by the seat to move.
    EXPECT_EQ(viewer_.animationCount(), 16);
    EXPECT_EQ(logValue("0000", "BESTSHOT"), "BESTSHOT 0.050000 -2.200000 0");
    EXPECT_EQ(logValue("0001", "BESTSHOT"), "BESTSHOT 0.050000 -2.200000 0");
    EXPECT_EQ(logValue("GameOverInfo", "ENDSTATE"), "NORMAL");
}

TEST_F(MatchControllerTest, TooStrongShotPlaysTheNullShot) {
    // One answer per GO: two answers in one read would run together.
    std::string script = "on ISREADY reply READYOK\n"
                         "on GO#1 reply BESTSHOT 0.1 -48.8 1\n";
    for (int go = 2; go <= 8; ++go)
        script += "on GO#" + std::to_string(go) + " reply BESTSHOT 0.1 -48.79 1\n";
    FakeEngine alpha(dir_, "alpha", script);
    FakeEngine beta(dir_, "beta", kPlayer);
    MatchController controller(test::physics(), presenter_);
    std::vector<MatchEvents::IllegalShot> illegal;
    MatchEvents events;
    events.illegalShot = [&](const MatchEvents::IllegalShot& shot) { illegal.push_back(shot); };
    controller.setEvents(events);
    ASSERT_TRUE(controller.startMatch(engines(alpha, beta)));
    ASSERT_TRUE(finished(controller));
    ASSERT_EQ(illegal.size(), 1u);
    EXPECT_EQ(illegal[0].seat, 0);
    EXPECT_EQ(illegal[0].name, "alpha");
    EXPECT_EQ(illegal[0].end, 0);
    EXPECT_EQ(illegal[0].shot, 0);
    EXPECT_EQ(illegal[0].notice, protocol::kTooStrongNotice);
    EXPECT_EQ(logValue("0000", "BESTSHOT"), "BESTSHOT 0.000000 0.000000 0");
    EXPECT_EQ(logValue("0002", "BESTSHOT"), "BESTSHOT 0.100000 -48.790001 1");
    const std::string console = viewer_.console();
    EXPECT_EQ(console.find("ILLEGAL SHOT: The shot is too strong.\n"),
              console.rfind("ILLEGAL SHOT: The shot is too strong.\n"));
    EXPECT_NE(console.find("ILLEGAL SHOT"), std::string::npos);
    EXPECT_NE(console.find(">BESTSHOT 0.1 -48.8 1\n"), std::string::npos);
}

TEST_F(MatchControllerTest, TwoHumanSeats) {
    NewGameSettings settings;
    settings.ends = 1;
    settings.random = 0.0f;
    settings.firstName = "花子";
    settings.secondName = "太郎";
    MatchController controller(test::physics(), presenter_);
    ASSERT_TRUE(controller.startMatch(settings));
    // The opening is logged at once; nobody is asked anything.
    ASSERT_TRUE(test::waitUntil([&] { return logValue("0000", "SETSTATE").has_value(); }));
    EXPECT_EQ(logValue("0000", "SETSTATE"), "SETSTATE 0 0 1 0");
    for (int shot = 0; shot < 16; ++shot)
        controller.submitHumanLine("BESTSHOT 2.375 " + std::to_string(3.2 + 0.1 * shot) + " " +
                                   std::to_string(shot % 2));
    ASSERT_TRUE(finished(controller));
    EXPECT_EQ(viewer_.animationCount(), 16);
    // The target became a delivery: the log keeps the delivery, not the target.
    ShotVector expected = test::physics().createShot(ShotTarget{2.375f, 3.2f, 0, {}});
    EXPECT_EQ(logValue("0000", "BESTSHOT"), protocol::bestShotLine(expected));
    EXPECT_EQ(logValue("GameInfo", "First"), "花子");
    EXPECT_EQ(viewer_.messages().back().caption, "ゲーム終了");
    EXPECT_EQ(viewer_.console().find("ISREADY"), std::string::npos);
}

// A person must see where the last stone of an end came to rest before the box that
// announces the end (or the game) stands over the sheet.
TEST_F(MatchControllerTest, TheEndsLastPositionIsRepaintedBeforeItsMessageBox) {
    NewGameSettings settings;
    settings.ends = 2;
    settings.random = 0.0f;
    settings.firstName = "a";
    settings.secondName = "b";
    std::atomic<int> repaintsAtLastAnimation{-1};
    std::atomic<int> animations{0};
    viewer_.onAnimation([&](const ShotVector&, const SheetState& from) {
        ++animations;
        if (from.shot == 15)
            repaintsAtLastAnimation = viewer_.repaintCount();
    });
    struct Box {
        std::string caption;
        int repaintsBefore;
        int repaintsAtLastAnimation;
        SheetState shown;
    };
    std::mutex lock;
    std::vector<Box> boxes;
    viewer_.onMessageBox([&](const HeadlessViewer::MessageRecord& box) {
        std::lock_guard guard(lock);
        boxes.push_back({box.caption, viewer_.repaintCount(), repaintsAtLastAnimation.load(),
                         viewer_.state().displayState()});
    });
    MatchController controller(test::physics(), presenter_);
    ASSERT_TRUE(controller.startMatch(settings));
    for (int shot = 0; shot < 32; ++shot) {
        controller.submitHumanLine("BESTSHOT 2.375 " + std::to_string(4.0 + 0.1 * (shot % 8)) +
                                   " 0");
        // One reply at a time: the next is sent once this one has been played.
        ASSERT_TRUE(test::waitUntil([&] { return animations.load() > shot; }))
            << "shot " << shot << " was not played";
    }
    ASSERT_TRUE(finished(controller));
    std::lock_guard guard(lock);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].caption, "第1エンド");
    EXPECT_EQ(boxes[1].caption, "ゲーム終了");
    for (const Box& box : boxes) {
        EXPECT_GT(box.repaintsBefore, box.repaintsAtLastAnimation) << box.caption;
        EXPECT_EQ(box.shown.shot, kEndFinishedShot) << box.caption;
    }
}

// The line is handed over the moment the match has started, while its start-up task may not
// have run yet; it is played all the same. Repeated, because the start-up task's moment varies.
TEST_F(MatchControllerTest, APersonsFirstLineIsNeverLost) {
    NewGameSettings settings;
    settings.ends = 1;
    settings.random = 0.0f;
    settings.firstName = "a";
    settings.secondName = "b";
    for (int game = 0; game < 50; ++game) {
        HeadlessViewer viewer;
        MatchPresenter presenter(viewer);
        MatchController controller(test::physics(), presenter);
        ASSERT_TRUE(controller.startMatch(settings));
        controller.submitHumanLine("BESTSHOT 2.375 4.5 0");
        ASSERT_TRUE(test::waitUntil([&] { return viewer.animationCount() > 0; }))
            << "game " << game;
        controller.abortMatch();
        ASSERT_TRUE(finished(controller));
    }
}

TEST_F(MatchControllerTest, HumanAgainstEngine) {
    FakeEngine beta(dir_, "beta", kPlayer);
    NewGameSettings settings;
    settings.ends = 1;
    settings.random = 0.0f;
    settings.firstName = "me";
    settings.secondEngine = beta.path();
    MatchController controller(test::physics(), presenter_);
    ASSERT_TRUE(controller.startMatch(settings));
    ASSERT_TRUE(beta.waitForMessages(4));
    const auto opening = commandsOf(beta.received());
    EXPECT_EQ(opening, (std::vector<std::string>{"ISREADY", "NEWGAME", "POSITION", "SETSTATE"}));
    // A human line from the wrong moment is ignored: READYOK from the human seat.
    controller.submitHumanLine("READYOK");
    for (int shot = 0; shot < 8; ++shot) {
        const std::size_t before = messagesOf(beta.received()).size();
        controller.submitHumanLine("bestshot 2.0 4.0 0");
        // POSITION, SETSTATE, GO; after beta's reply POSITION and SETSTATE (or the end).
        ASSERT_TRUE(beta.waitForMessages(before + 5)) << shot;
    }
    ASSERT_TRUE(finished(controller));
    EXPECT_EQ(sentCommands("beta").back(), "GAMEOVER");
    // The engine never got a GO for the human's turns.
    int goes = 0;
    for (const auto& c : sentCommands("beta"))
        goes += c == "GO";
    EXPECT_EQ(goes, 8);
}

TEST_F(MatchControllerTest, AbortBeforeTheHandshakeKeepsGameInfoOnly) {
    FakeEngine alpha(dir_, "alpha", "");
    FakeEngine beta(dir_, "beta", "");
    MatchController controller(test::physics(), presenter_);
    ASSERT_TRUE(controller.startMatch(engines(alpha, beta)));
    ASSERT_TRUE(alpha.waitForMessages(1));
    controller.abortMatch();
    ASSERT_TRUE(finished(controller));
    EXPECT_EQ(viewer_.messages().back().text, "ゲームを中断しました");
    EXPECT_TRUE(logValue("GameInfo", "Second"));
    EXPECT_FALSE(logValue("0000", "POSITION"));
    EXPECT_FALSE(logValue("GameOverInfo", "ENDSTATE"));
    EXPECT_EQ(viewer_.state().menuItemText(kNewGameItem), "新しいゲーム(&S)");
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
}

// A name with line breaks, an engine's file name or a person's, must not make a section or
// a key of the log, nor a line of the traffic log.
TEST_F(MatchControllerTest, NamesCannotMakeLinesInTheLogs) {
    const std::string forged = "evil\n[GameOverInfo]\nENDSTATE=NORMAL";
    const std::string cleaned = "evil?[GameOverInfo]?ENDSTATE=NORMAL";
    FakeEngine engine(dir_, forged, "");
    FakeEngine other(dir_, "other", "");
    NewGameSettings byEngine = engines(engine, other);
    NewGameSettings byPerson;
    byPerson.ends = 1;
    byPerson.firstName = forged;
    byPerson.secondName = "太郎";
    for (const NewGameSettings& settings : {byEngine, byPerson}) {
        std::filesystem::remove_all(dir_ / "Log");
        MatchController controller(test::physics(), presenter_);
        ASSERT_TRUE(controller.startMatch(settings));
        controller.abortMatch();
        ASSERT_TRUE(finished(controller));
        EXPECT_EQ(logValue("GameInfo", "First"), cleaned);
        EXPECT_FALSE(logValue("GameOverInfo", "ENDSTATE"));
        const std::string log = test::readFile(logPath());
        EXPECT_EQ(log.find("\n[GameOverInfo]"), std::string::npos) << log;
        EXPECT_EQ(log.find("\nENDSTATE"), std::string::npos) << log;
        const std::string traffic = test::readFile(dir_ / "output_log.txt");
        EXPECT_EQ(traffic.rfind("First," + cleaned + ",", 0), 0u) << traffic;
        EXPECT_EQ(traffic.find("\n[GameOverInfo]"), std::string::npos) << traffic;
    }
}

TEST_F(MatchControllerTest, AbortMidGame) {
    FakeEngine alpha(dir_, "alpha", kPlayer);
    FakeEngine beta(dir_, "beta",
                    "on ISREADY reply READYOK\n"
                    "on GO#2 delay 100000\n"
                    "on GO reply BESTSHOT 0.05 -2.2 0\n");
    MatchController controller(test::physics(), presenter_);
    ASSERT_TRUE(controller.startMatch(engines(alpha, beta, 2)));
    ASSERT_TRUE(beta.waitForMessages(4 + 2 + 1 + 2 + 2 + 1)); // up to beta's second GO
    controller.abortMatch();
    ASSERT_TRUE(finished(controller));
    EXPECT_TRUE(logValue("0003", "SETSTATE"));
    EXPECT_FALSE(logValue("GameOverInfo", "ENDSTATE"));
    EXPECT_EQ(sentCommands("alpha").back(), "GAMEOVER");
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
}

TEST_F(MatchControllerTest, EngineThatCannotStart) {
    FakeEngine alpha(dir_, "alpha", kPlayer);
    NewGameSettings settings;
    settings.firstEngine = alpha.path();
    settings.secondEngine = (dir_ / "missing-engine").string();
    MatchController controller(test::physics(), presenter_);
    EXPECT_FALSE(controller.startMatch(settings));
    EXPECT_FALSE(controller.matchActive());
    EXPECT_EQ(viewer_.state().gameRunning, 0);
    ASSERT_EQ(viewer_.messages().size(), 1u);
    EXPECT_NE(viewer_.messages()[0].text.find("missing-engine"), std::string::npos);
    EXPECT_EQ(viewer_.messages()[0].caption, "エラー");
    EXPECT_FALSE(std::filesystem::exists(dir_ / "Log"));
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1); // the first engine was not left behind
}

// A game whose logs cannot be written is not started: the user is told why, no engine is
// left running and nothing is sent.
TEST_F(MatchControllerTest, NoGameWithoutItsLogs) {
    struct Case {
        const char* blocker; // a file named "Log", or a folder where the traffic log goes
        bool folder;
        const char* path;
        const char* reason;
    };
    const Case cases[] = {
        {"Log", false, "Log/alpha - beta [", "Not a directory"},
        {"output_log.txt", true, "output_log.txt", "Is a directory"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        test::WorkingDirectory cwd(dir.path());
        if (c.folder)
            std::filesystem::create_directory(dir / c.blocker);
        else
            test::writeFile(dir / c.blocker, "");
        FakeEngine alpha(dir, "alpha", kPlayer);
        FakeEngine beta(dir, "beta", kPlayer);
        HeadlessViewer viewer;
        MatchPresenter presenter(viewer);
        MatchController controller(test::physics(), presenter);
        EXPECT_FALSE(controller.startMatch(engines(alpha, beta))) << c.blocker;
        EXPECT_FALSE(controller.matchActive());
        EXPECT_EQ(viewer.state().gameRunning, 0);
        ASSERT_EQ(viewer.messages().size(), 1u) << c.blocker;
        const std::string text = viewer.messages()[0].text;
        EXPECT_EQ(text.rfind("ログファイルを作成できませんでした。\n", 0), 0u) << text;
        EXPECT_NE(text.find(c.path), std::string::npos) << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
        EXPECT_EQ(viewer.messages()[0].caption, "エラー");
        EXPECT_NE(viewer.state().menuItemText(kNewGameItem), "ゲームの中断(&S)");
        EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1); // both engines killed and reaped
        EXPECT_EQ(alpha.received(), "");
    }
}

} // namespace
} // namespace kestrel

namespace kestrel {
namespace {

TEST_F(MatchControllerTest, KillEnginesDoesNotWaitForABusyHandler) {
    FakeEngine alpha(dir_, "alpha", kPlayer);
    FakeEngine beta(dir_, "beta", kPlayer);
    // The first shot's animation blocks, so its handler keeps matchLock.
    std::promise<void> animationStarted;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> first{true};
    viewer_.onAnimation([&](const ShotVector&, const SheetState&) {
        if (first.exchange(false)) {
            animationStarted.set_value();
            released.wait();
        }
    });
    MatchController controller(test::physics(), presenter_);
    ASSERT_TRUE(controller.startMatch(engines(alpha, beta)));
    ASSERT_EQ(animationStarted.get_future().wait_for(20s), std::future_status::ready);
    controller.killEngines();
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1); // both gone and reaped
    release.set_value();
    controller.abortMatch();
    ASSERT_TRUE(finished(controller));
}

} // namespace
} // namespace kestrel

namespace kestrel {
namespace {

// Tournaments and the server run several matches in one process: each keeps its own traffic
// log, with only its own engines' lines in it, and each plays its game to the end.
TEST_F(MatchControllerTest, MatchesAtOnceKeepTheirTrafficApart) {
    FakeEngine alpha(dir_, "alpha", kPlayer);
    FakeEngine beta(dir_, "beta", kPlayer);
    FakeEngine gamma(dir_, "gamma", kPlayer);
    FakeEngine delta(dir_, "delta", kPlayer);
    MatchEvents events[2];
    std::atomic<int> ends[2] = {0, 0};
    for (int m = 0; m < 2; ++m)
        events[m].gameOver = [&ends, m](const GameOver&) { ++ends[m]; };
    MatchController first(test::physics(), presenter_, SettingsFile(), dir_ / "first.txt");
    HeadlessViewer otherViewer;
    MatchPresenter otherPresenter(otherViewer);
    MatchController second(test::physics(), otherPresenter, SettingsFile(), dir_ / "second.txt");
    first.setEvents(events[0]);
    second.setEvents(events[1]);
    ASSERT_TRUE(first.startMatch(engines(alpha, beta)));
    ASSERT_TRUE(second.startMatch(engines(gamma, delta)));
    ASSERT_TRUE(finished(first));
    ASSERT_TRUE(finished(second));
    EXPECT_EQ(ends[0].load(), 1);
    EXPECT_EQ(ends[1].load(), 1);

    for (const auto& [file, mine, theirs] :
         {std::tuple{"first.txt", "alpha", "gamma"}, std::tuple{"second.txt", "gamma", "alpha"}}) {
        const std::string traffic = test::readFile(dir_ / file);
        EXPECT_EQ(traffic.rfind(std::string("First,") + mine + ",", 0), 0u) << traffic;
        EXPECT_EQ(traffic.find(theirs), std::string::npos) << file;
        // Every line names a pipe of this match's seats: "Seat,name,read,write", then
        // "Server,Send|Recv,pipe,...".
        const auto field = [](const std::string& line, int n) {
            std::size_t start = 0;
            for (int i = 0; i < n; ++i)
                start = line.find(',', start) + 1;
            return line.substr(start, line.find(',', start) - start);
        };
        std::vector<std::string> lines;
        for (std::size_t pos = 0, end; pos < traffic.size(); pos = end + 1) {
            end = traffic.find('\n', pos);
            lines.push_back(traffic.substr(pos, end - pos));
        }
        ASSERT_GT(lines.size(), 2u);
        const std::vector<std::string> fds = {field(lines[0], 2), field(lines[0], 3),
                                              field(lines[1], 2), field(lines[1], 3)};
        int served = 0;
        for (std::size_t i = 2; i < lines.size(); ++i) {
            EXPECT_NE(std::find(fds.begin(), fds.end(), field(lines[i], 2)), fds.end()) << lines[i];
            served += lines[i].rfind("Server,Send,", 0) == 0;
        }
        EXPECT_EQ(served, 92) << file; // every message of a one-end game, in its own log
    }
}

} // namespace
} // namespace kestrel
