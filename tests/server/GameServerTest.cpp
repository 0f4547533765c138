// The game server in this process, with raw clients on loopback: logins, pairing, a game on
// the referee's rules with network seats, the result in the database, and the hostile cases.
#include "server/GameServer.h"
#include "match/Protocol.h"
#include "support/LoopbackClient.h"
#include "support/Physics.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <mutex>
#include <thread>

namespace kestrel::server {
namespace {

using test::LoopbackClient;

struct Player {
    const char* id;
    const char* password;
    const char* name;
};
constexpr Player kAlice{"alice", "pass1", "Alice"};
constexpr Player kBob{"bob1", "pass2", "Bob"};

class GameServerTest : public testing::Test {
protected:
    GameServerTest() {
        std::string error;
        store = AccountStore::open(dir / "accounts.db", error);
        EXPECT_TRUE(store) << error;
        for (const Player& p : {kAlice, kBob})
            EXPECT_TRUE(store->addAccount(p.id, p.name, p.password, error)) << error;
        options.rules.ends = 1;
        options.rules.random = 0.0f;
        options.loginDeadline = std::chrono::minutes(1);
        // Refused logins in these tests are not slowed down; the throttle has its own tests.
        options.throttle.freeFailures = 1000;
    }
    ~GameServerTest() override { stopServer(); }

    void startServer() {
        server = std::make_unique<GameServer>(options, *store, test::physics(),
                                              [this](const std::string& line) {
                                                  std::lock_guard guard(linesLock);
                                                  lines.push_back(line);
                                              });
        std::string error;
        ASSERT_TRUE(server->listen(error)) << error;
        runner = std::thread([this] { server->run(); });
    }
    void stopServer() {
        if (!server)
            return;
        server->stop();
        runner.join();
        server.reset();
    }
    std::unique_ptr<LoopbackClient> logIn(const Player& p) {
        auto client = std::make_unique<LoopbackClient>(server->port());
        EXPECT_TRUE(client->connected());
        client->send(std::string("LOGIN ") + p.id + " " + p.password + " " + p.name);
        return client;
    }
    // Alice, then Bob once Alice is in: the first to be logged in sits first.
    std::pair<std::unique_ptr<LoopbackClient>, std::unique_ptr<LoopbackClient>> aliceThenBob() {
        auto alice = logIn(kAlice);
        EXPECT_TRUE(printed("login: alice"));
        return {std::move(alice), logIn(kBob)};
    }
    int printedCount(const std::string& start) {
        std::lock_guard guard(linesLock);
        return static_cast<int>(
            std::count_if(lines.begin(), lines.end(),
                          [&](const std::string& l) { return l.rfind(start, 0) == 0; }));
    }
    bool printed(const std::string& start, int times = 1) {
        return test::waitUntil([&] { return printedCount(start) >= times; });
    }
    std::vector<GameRecordRow> games() {
        std::string error;
        auto rows = store->games(error);
        EXPECT_TRUE(rows) << error;
        return rows.value_or(std::vector<GameRecordRow>{});
    }

    test::TempDir dir;
    test::WorkingDirectory here{dir.path()};
    std::unique_ptr<AccountStore> store;
    ServerOptions options;
    std::unique_ptr<GameServer> server;
    std::thread runner;
    std::mutex linesLock;
    std::vector<std::string> lines;
};

// Both answer their ISREADY.
bool bothReady(LoopbackClient& first, LoopbackClient& second) {
    for (LoopbackClient* client : {&first, &second}) {
        if (!client->nextStartingWith("ISREADY"))
            return false;
        client->send("READYOK");
    }
    return true;
}

// Answers the handshake and every GO with `shot` until the game is over; returns the word.
std::string playGame(LoopbackClient& client, const std::string& shot) {
    while (auto message = client.next()) {
        if (*message == "ISREADY")
            client.send("READYOK");
        else if (message->rfind("GO ", 0) == 0)
            client.send(shot);
        else if (message->rfind("GAMEOVER", 0) == 0)
            return *message;
    }
    return "connection ended";
}

TEST_F(GameServerTest, PairsTwoClientsPlaysTheGameAndRecordsIt) {
    startServer();
    auto [alice, bob] = aliceThenBob();
    auto aliceGame =
        std::async(std::launch::async, [&] { return playGame(*alice, "BESTSHOT 0.1 -30 0"); });
    auto bobGame =
        std::async(std::launch::async, [&] { return playGame(*bob, "bestshot -0.1 -30 1"); });
    const std::string aliceWord = aliceGame.get();
    const std::string bobWord = bobGame.get();
    EXPECT_EQ(aliceWord.rfind("GAMEOVER ", 0), 0u) << aliceWord;
    EXPECT_EQ(bobWord.rfind("GAMEOVER ", 0), 0u) << bobWord;

    // The first to log in sits first; both are told who plays.
    for (const auto* client : {alice.get(), bob.get()}) {
        const auto& got = client->received();
        ASSERT_NE(std::find(got.begin(), got.end(), "NEWGAME Alice Bob"), got.end());
        // Each shot is shown as it ran before the position it led to.
        const auto shots = std::count_if(got.begin(), got.end(), [](const std::string& m) {
            return m.rfind("RUNSHOT ", 0) == 0;
        });
        EXPECT_EQ(shots, 16);
        for (std::size_t i = 0; i + 1 < got.size(); ++i) {
            if (got[i].rfind("RUNSHOT ", 0) == 0) {
                EXPECT_EQ(got[i + 1].rfind("POSITION ", 0), 0u) << got[i + 1];
            }
        }
        EXPECT_NE(std::find_if(got.begin(), got.end(),
                               [](const std::string& m) { return m.rfind("TOTALSCORE", 0) == 0; }),
                  got.end());
    }
    ASSERT_TRUE(printed("game 1 ended"));
    const auto rows = games();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].firstId, "alice");
    EXPECT_EQ(rows[0].secondId, "bob1");
    EXPECT_EQ(rows[0].outcome, "normal");
    EXPECT_TRUE(std::filesystem::exists(rows[0].logFile)) << rows[0].logFile;

    // Both are free again and paired at once; stopping the server ends that game as an
    // aborted one and closes the connections.
    ASSERT_TRUE(printed("game 2 started"));
    stopServer();
    EXPECT_TRUE(alice->waitForClose());
    EXPECT_TRUE(bob->waitForClose());
    const auto after = games();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[1].outcome, "aborted");
    EXPECT_TRUE(std::filesystem::exists(after[1].logFile)) << after[1].logFile;
}

TEST_F(GameServerTest, BadLoginsGetOneRefusalAndAreClosed) {
    startServer();
    const char* attempts[] = {
        "LOGIN alice wrong Alice",  // wrong password
        "LOGIN nobody pass1 Alice", // unknown ID
        "LOGIN alice",              // too few words
        "HELLO alice pass1 Alice",  // not a login at all
    };
    for (const char* attempt : attempts) {
        LoopbackClient client(server->port());
        client.send(attempt);
        EXPECT_EQ(client.next().value_or("closed"), "ERROR login refused") << attempt;
        EXPECT_TRUE(client.waitForClose()) << attempt;
    }
    // The right password still works afterwards.
    auto alice = logIn(kAlice);
    EXPECT_TRUE(printed("login: alice"));
}

TEST_F(GameServerTest, ASilentConnectionIsClosedAfterTheLoginDeadline) {
    options.loginDeadline = std::chrono::milliseconds(50);
    startServer();
    LoopbackClient silent(server->port());
    EXPECT_EQ(silent.next().value_or("closed"), "ERROR login timed out");
    EXPECT_TRUE(silent.waitForClose());
}

TEST_F(GameServerTest, AClientFloodingLongMessagesIsDisconnected) {
    startServer();
    auto alice = logIn(kAlice);
    ASSERT_TRUE(printed("login: alice"));
    const std::string longMessage(2000, 'x');
    for (int i = 0; i <= options.limits.maxOverlong; ++i)
        alice->send(longMessage);
    EXPECT_EQ(alice->nextStartingWith("ERROR").value_or("closed"), "ERROR messages too long");
    EXPECT_TRUE(alice->waitForClose());
    // The server goes on: the same ID can log in again.
    ASSERT_TRUE(printed("logout: alice"));
    auto again = logIn(kAlice);
    EXPECT_TRUE(printed("login: alice", 2));
}

TEST_F(GameServerTest, AClientThatLeavesMidGameLosesIt) {
    startServer();
    auto [alice, bob] = aliceThenBob();
    ASSERT_TRUE(bothReady(*alice, *bob));
    ASSERT_TRUE(alice->nextStartingWith("GO "));
    bob->close();
    EXPECT_EQ(alice->nextStartingWith("GAMEOVER").value_or("closed"), "GAMEOVER WIN");
    ASSERT_TRUE(printed("game 1 ended"));
    const auto rows = games();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].outcome, "disconnect");
    EXPECT_EQ(rows[0].loserId.value_or(""), "bob1");
    EXPECT_TRUE(std::filesystem::exists(rows[0].logFile)) << rows[0].logFile;
}

// Players are paired again as soon as a game ends; one that leaves then has not lost a game
// that never began.
TEST_F(GameServerTest, AClientThatLeavesBeforePlayBeginsLosesNothing) {
    startServer();
    auto [alice, bob] = aliceThenBob();
    ASSERT_TRUE(alice->nextStartingWith("ISREADY"));
    ASSERT_TRUE(bob->nextStartingWith("ISREADY"));
    alice->send("READYOK");
    bob->close();
    EXPECT_EQ(alice->nextStartingWith("GAMEOVER").value_or("closed"), "GAMEOVER WIN");
    ASSERT_TRUE(printed("game 1 ended"));
    const auto rows = games();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].outcome, "unplayed");
    EXPECT_FALSE(rows[0].loserId);
}

TEST_F(GameServerTest, ASilentClientLosesATimedGameOnTime) {
    options.rules.timeSeconds = 1;
    startServer();
    auto [alice, bob] = aliceThenBob();
    ASSERT_TRUE(bothReady(*alice, *bob));
    // Alice has the first GO and never answers it.
    ASSERT_EQ(alice->nextStartingWith("GO ").value_or(""), "GO 1000 1000");
    EXPECT_EQ(bob->nextStartingWith("GAMEOVER").value_or("closed"), "GAMEOVER WIN");
    EXPECT_EQ(alice->nextStartingWith("GAMEOVER").value_or("closed"), "GAMEOVER LOSE");
    ASSERT_TRUE(printed("game 1 ended"));
    const auto rows = games();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].outcome, "time");
    EXPECT_EQ(rows[0].loserId.value_or(""), "alice");
}

TEST_F(GameServerTest, AShotFromTheSeatNotToMoveChangesNothing) {
    startServer();
    auto [alice, bob] = aliceThenBob();
    ASSERT_TRUE(bothReady(*alice, *bob));
    ASSERT_TRUE(alice->nextStartingWith("GO "));
    bob->send("BESTSHOT 0.75 -30 0");
    alice->send("BESTSHOT 0.25 -30 0");
    // The shot played is alice's, as the physics runs it from the opening position.
    SheetState opening = zeroState(1);
    ShotVector ran{};
    test::physics().simulation(opening, ShotVector{0.25f, -30.0f, 0, {}}, 0.0f, &ran, -1);
    EXPECT_EQ(bob->nextStartingWith("RUNSHOT").value_or(""), protocol::runShotLine(ran));
}

TEST_F(GameServerTest, ConnectionsPastTheLimitAreTurnedAway) {
    options.maxPerAddress = 2;
    startServer();
    auto alice = logIn(kAlice);
    auto bob = logIn(kBob);
    ASSERT_TRUE(printed("login: bob1"));
    LoopbackClient third(server->port());
    EXPECT_EQ(third.next().value_or("closed"), "ERROR server full");
    EXPECT_TRUE(third.waitForClose());
}

TEST_F(GameServerTest, AnIdLogsInOnceAtATime) {
    startServer();
    auto first = logIn(kAlice);
    ASSERT_TRUE(printed("login: alice"));
    auto second = logIn(kAlice);
    EXPECT_EQ(second->next().value_or("closed"), "ERROR already logged in");
    EXPECT_TRUE(second->waitForClose());
}

} // namespace
} // namespace kestrel::server
