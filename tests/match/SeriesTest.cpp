/*
 * These tests run series of several games between fake engines through MatchController. They check
 * each game's log, the summary file and what the viewer is left showing. Game logs and the summary
 * are kept together under Log in the test directory, and the summary is the file whose name begins
 * with '!'. Several tests collect GameOver events through setEvents to learn each game's first
 * seat, totals and log path. Other tests cover where each game's spread comes from, a loss on time
 * inside a series, and aborting a series.
 */
#include "match/Protocol.h"
#include "support/MatchFixture.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/wait.h>

namespace kestrel {
namespace {

using namespace std::chrono_literals;
using test::commandsOf;
using test::FakeEngine;
using test::kPlayer;
using test::messagesOf;

class SeriesTest : public test::MatchFixture {
protected:
    // Game logs in the order they were written, and the summary.
    std::vector<std::filesystem::path> gameLogs() {
        // These are the logs in Log whose names do not start with '!', ordered by last write time
        // so that index 0 is the first game.
        std::vector<std::filesystem::path> logs;
        for (const auto& entry : std::filesystem::directory_iterator(dir_ / "Log"))
            if (entry.path().filename().string()[0] != '!')
                logs.push_back(entry.path());
        std::sort(logs.begin(), logs.end(), [](const auto& a, const auto& b) {
            return std::filesystem::last_write_time(a) < std::filesystem::last_write_time(b);
        });
        return logs;
    }
    // The first '!' file is the summary. An empty path means no summary was written, and the tests
    // rely on that.
    std::filesystem::path summary() {
        for (const auto& entry : std::filesystem::directory_iterator(dir_ / "Log"))
            if (entry.path().filename().string()[0] == '!')
                return entry.path();
        return {};
    }
    static std::string value(const std::filesystem::path& file, const char* section,
                             const char* key) {
        // A missing key becomes "<missing>", so the failed comparison shows a readable value.
        return ini::findValue(file, section, key).value_or("<missing>");
    }
};

TEST_F(SeriesTest, ThreeGamesWithSeatsExchanged) {
    FakeEngine alpha(dir_, "alpha", kPlayer);
    FakeEngine beta(dir_, "beta", kPlayer);
    NewGameSettings settings = engines(alpha, beta);
    settings.games = 3;
    // With changePlayer set to 1 the seats swap every game, so the first seat goes alpha, beta,
    // alpha.
    settings.changePlayer = 1;
    // A 60-second limit, kept as 60000 ms, follows alpha and not the first seat. The other player
    // has no limit, shown as -1.
    settings.firstTime = 60;
    MatchController controller(test::physics(), presenter_);
    std::vector<MatchEvents::GameOver> games;
    MatchEvents events;
    events.gameOver = [&](const MatchEvents::GameOver& g) { games.push_back(g); };
    controller.setEvents(events);
    ASSERT_TRUE(controller.startMatch(settings));
    ASSERT_TRUE(finished(controller));

    ASSERT_EQ(games.size(), 3u);
    const char* firstSeat[] = {"alpha", "beta", "alpha"};
    for (std::size_t g = 0; g < 3; ++g) {
        EXPECT_EQ(games[g].firstName, firstSeat[g]) << g;
        const std::filesystem::path log = games[g].logPath;
        EXPECT_EQ(value(log, "GameInfo", "First"), firstSeat[g]);
        // In game 2 beta sits first with no limit, so alpha's 60000 shows up as the second seat's
        // time.
        EXPECT_EQ(value(log, "GameInfo", "FirstRemTime"), g == 1 ? "-1" : "60000");
        EXPECT_EQ(value(log, "GameInfo", "SecondRemTime"), g == 1 ? "60000" : "-1");
        EXPECT_EQ(value(log, "GameInfo", "Random"), g == 0 ? "0.000000" : "0.145f");
        EXPECT_EQ(value(log, "GameOverInfo", "ENDSTATE"), "NORMAL");
    }
    EXPECT_EQ(gameLogs().size(), 3u);

    // Game 2 opens with beta in the first seat: beta gets the first GO, carrying its own -1
    // for the first seat and alpha's 60 s for the second.
    const auto betaMessages = sentTo("beta");
    // This finds the second ISREADY sent to beta, which marks the handshake of game 2.
    const auto secondIsReady =
        std::find(std::next(std::find(betaMessages.begin(), betaMessages.end(), "ISREADY")),
                  betaMessages.end(), "ISREADY");
    ASSERT_NE(secondIsReady, betaMessages.end());
    // Two messages before that handshake is the first TOTALSCORE beta ever received, so game 1
    // ended after a single TOTALSCORE. Right after it came GAMEOVER.
    EXPECT_EQ(*(secondIsReady - 2),
              *std::find_if(betaMessages.begin(), betaMessages.end(),
                            [](const std::string& m) { return m.rfind("TOTALSCORE", 0) == 0; }));
    EXPECT_EQ((secondIsReady - 1)->rfind("GAMEOVER ", 0), 0u);
    const auto firstGo = std::find_if(secondIsReady, betaMessages.end(),
                                      [](const auto& m) { return m.rfind("GO ", 0) == 0; });
    ASSERT_NE(firstGo, betaMessages.end());
    // The GO carries the first seat's time and then the second seat's time, so beta's -1 comes
    // before alpha's 60000.
    EXPECT_EQ(*firstGo, "GO -1 60000");
    // Neither engine was restarted: one ISREADY per game each.
    const auto readies = [this](const std::string& name) {
        const auto c = sentCommands(name);
        return std::count(c.begin(), c.end(), "ISREADY");
    };
    EXPECT_EQ(readies("alpha"), 3);
    EXPECT_EQ(readies("beta"), 3);

    // The summary counts per player, alpha being player A throughout.
    const auto file = summary();
    ASSERT_FALSE(file.empty());
    // The summary's name starts with '!' and lists player A and player B.
    EXPECT_EQ(file.filename().string().rfind("!alpha - beta [", 0), 0u);
    EXPECT_EQ(value(file, "GameInfo", "Games"), "3");
    // The summary keeps player A's limit in the first slot and player B's in the second.
    EXPECT_EQ(value(file, "GameInfo", "FirstRemTime"), "60000");
    EXPECT_EQ(value(file, "GameInfo", "SecondRemTime"), "-1");
    int pointsA = 0, pointsB = 0, winsA = 0, winsB = 0, draws = 0;
    for (std::size_t g = 0; g < 3; ++g) {
        // In game index 1 alpha sat second, so its score there is the second total. The loop maps
        // each game back to player A and player B.
        const bool alphaFirst = g != 1;
        const int mine = alphaFirst ? games[g].totals.first : games[g].totals.second;
        const int theirs = alphaFirst ? games[g].totals.second : games[g].totals.first;
        pointsA += mine;
        pointsB += theirs;
        // A game counts as a win for whoever scored more, and equal scores count as a draw.
        winsA += mine > theirs;
        winsB += mine < theirs;
        draws += mine == theirs;
    }
    EXPECT_EQ(value(file, "Score", "First"), std::to_string(pointsA));
    EXPECT_EQ(value(file, "Score", "Second"), std::to_string(pointsB));
    EXPECT_EQ(value(file, "Wins", "First"), std::to_string(winsA));
    EXPECT_EQ(value(file, "Wins", "Second"), std::to_string(winsB));
    EXPECT_EQ(value(file, "Wins", "Draws"), std::to_string(draws));
    const auto final = viewer_.messages().back();
    EXPECT_EQ(final.caption, "ゲーム終了");
    // The closing message reports alpha's wins, then draws, then beta's wins.
    EXPECT_EQ(final.text, "連続対戦が終了しました\n alpha の勝利: " + std::to_string(winsA) +
                              "\n引き分け: " + std::to_string(draws) +
                              "\n beta の勝利: " + std::to_string(winsB));
    // After the series the window caption goes back to its not-connected state.
    EXPECT_EQ(viewer_.state().caption(), "Kestrel - 未接続");
    // The names are back in their series seats only if the last game had them so.
    EXPECT_EQ(viewer_.state().scoreCell(kFirstNameCell), "alpha");
}

// The window's series take each later game's spread from the settings file; a spread given
// on the command line holds for every game.
TEST_F(SeriesTest, WhereEachGamesSpreadComesFrom) {
    // The settings file in the test directory gives a spread of 0.3.
    test::writeFile(dir_ / "zevev.ini", "[Random]\nRandom=0.3\n");
    FakeEngine alpha(dir_, "alpha", kPlayer);
    FakeEngine beta(dir_, "beta", kPlayer);
    struct Case {
        bool forEveryGame;
        const char* laterGames;
        const char* summary;
    };
    // The spread is set to 0.05 on the command line. Without forEveryGame, games 2 and 3 and the
    // summary take the file's 0.3 as written. With forEveryGame, every game and the summary log
    // 0.05 with six decimals.
    const Case cases[] = {{false, "0.3", "0.3"}, {true, "0.050000", "0.050000"}};
    for (const Case& c : cases) {
        // Clearing Log before each case makes sure gameLogs sees only this case's three games and
        // summary sees only this case's file.
        std::filesystem::remove_all(dir_ / "Log");
        NewGameSettings settings = engines(alpha, beta);
        settings.games = 3;
        settings.random = 0.05f;
        settings.randomForEveryGame = c.forEveryGame;
        MatchController controller(test::physics(), presenter_);
        ASSERT_TRUE(controller.startMatch(settings));
        ASSERT_TRUE(finished(controller));
        const auto logs = gameLogs();
        ASSERT_EQ(logs.size(), 3u);
        EXPECT_EQ(value(logs[0], "GameInfo", "Random"), "0.050000");
        EXPECT_EQ(value(logs[1], "GameInfo", "Random"), c.laterGames);
        EXPECT_EQ(value(logs[2], "GameInfo", "Random"), c.laterGames);
        EXPECT_EQ(value(summary(), "GameInfo", "Random"), c.summary);
    }
}

TEST_F(SeriesTest, SeriesOfOneStillSummarises) {
    FakeEngine alpha(dir_, "alpha", kPlayer);
    FakeEngine beta(dir_, "beta", kPlayer);
    NewGameSettings settings = engines(alpha, beta);
    settings.games = 1;
    MatchController controller(test::physics(), presenter_);
    ASSERT_TRUE(controller.startMatch(settings));
    ASSERT_TRUE(finished(controller));
    ASSERT_FALSE(summary().empty());
    EXPECT_EQ(value(summary(), "GameInfo", "Games"), "1");
    // Even a single game gets the series-finished message.
    EXPECT_EQ(viewer_.messages().back().text.rfind("連続対戦が終了しました\n", 0), 0u);
}

TEST_F(SeriesTest, TimeLossCountsAsALostGameAndTheSeriesGoesOn) {
    // alpha overruns its 1-second limit in the first game only; its late answer arrives
    // while the next game's handshake runs and is ignored. (It waits before its second
    // READYOK, which would otherwise share one read with the late answer and be lost.)
    FakeEngine alpha(dir_, "alpha",
                     "on ISREADY#2 delay 200\n"
                     "on ISREADY reply READYOK\n"
                     "on GO#1 delay 1500\n"
                     "on GO reply BESTSHOT 0.05 -2.2 0\n");
    // The limit of 1 second becomes 1000 ms. The 1500 ms delay on alpha's first GO overruns it,
    // and the 200 ms delay before its second READYOK keeps that reply separate from the late
    // answer.
    FakeEngine beta(dir_, "beta", kPlayer);
    NewGameSettings settings = engines(alpha, beta);
    settings.games = 2;
    settings.changePlayer = 1;
    settings.firstTime = 1;
    MatchController controller(test::physics(), presenter_);
    std::vector<MatchEvents::GameOver> games;
    MatchEvents events;
    events.gameOver = [&](const MatchEvents::GameOver& g) { games.push_back(g); };
    controller.setEvents(events);
    ASSERT_TRUE(controller.startMatch(settings));
    ASSERT_TRUE(finished(controller));
    ASSERT_EQ(games.size(), 2u);
    // Game 1 ends on time, and the series still goes on to game 2.
    EXPECT_EQ(games[0].endState, "TIMEOVER");
    EXPECT_EQ(games[1].endState, "NORMAL");
    EXPECT_EQ(games[1].firstName, "beta");
    // In game 2 alpha sits second and keeps its own limit.
    EXPECT_EQ(value(games[1].logPath, "GameInfo", "SecondRemTime"), "1000");
    const auto file = summary();
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(value(file, "GameInfo", "Games"), "2");
    const int winsB = std::stoi(value(file, "Wins", "Second"));
    // beta wins at least the game alpha lost on time. The second game's result is not fixed by the
    // test.
    EXPECT_GE(winsB, 1);
}

TEST_F(SeriesTest, AbortEndsTheWholeSeries) {
    FakeEngine alpha(dir_, "alpha", kPlayer);
    // beta's ninth GO is its first in game 2, and beta answers it only after 100 seconds, so the
    // series stalls there.
    FakeEngine beta(dir_, "beta",
                    "on ISREADY reply READYOK\n"
                    "on GO#9 delay 100000\n"
                    "on GO reply BESTSHOT 0.05 -2.2 0\n");
    NewGameSettings settings = engines(alpha, beta);
    settings.games = 3;
    MatchController controller(test::physics(), presenter_);
    ASSERT_TRUE(controller.startMatch(settings));
    // beta stalls in the second game (8 GOs per one-end game).
    auto goes = [&] {
        const auto c = commandsOf(beta.received());
        return std::count(c.begin(), c.end(), "GO");
    };
    ASSERT_TRUE(test::waitUntil([&] { return goes() >= 9; }));
    // Exactly nine GOs means the stall held and game 2 went no further.
    ASSERT_EQ(goes(), 9);
    controller.abortMatch();
    ASSERT_TRUE(finished(controller));
    // An aborted series writes no summary.
    EXPECT_TRUE(summary().empty());
    // The menu item goes back to its new-game text.
    EXPECT_EQ(viewer_.state().menuItemText(kNewGameItem), "新しいゲーム(&S)");
    // With WNOHANG, -1 here means no child processes are left, so both engines have been reaped.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
}

} // namespace
} // namespace kestrel
