// The relay engine as network play runs it: a scripted engine between the client handler and
// a recording server.
#include "ClientFixture.h"
#include "client/RelayEngineProcess.h"
#include "support/FakeEngine.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <csignal>

namespace kestrel::test {
namespace {

using namespace std::string_literals;

TEST(RelayTitle, IsTheFileNameCutBeforeItsFirstDot) {
    const std::pair<const char*, const char*> cases[] = {
        {"/engines/team.red/player", "player"},
        {"/engines/alpha.beta.sh", "alpha"},
        {"engine", "engine"},
        {"./bin/my-engine.v2", "my-engine"},
        {"/engines/.hidden", ""},
    };
    for (const auto& [path, title] : cases)
        EXPECT_EQ(relayTitleOf(path), title) << path;
}

bool processGone(pid_t pid) {
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

class RelayEngineTest : public testing::Test {
protected:
    RelayEngineTest() { server.isConnected = true; }

    TempDir dir;
    HeadlessViewer viewer;
    CountingPhysics physics;
    RecordingServer server;
    std::atomic<int> endings{0};
    // Made once the relay exists; the relay, whose reader calls it, goes first.
    std::unique_ptr<ClientHandler> handler;
    // The engine's reads go to the handler, as the window wires them.
    RelayEngineProcess relay{
        [this](std::string_view line) { handler->handleClientLine(line, false); },
        [this](std::string_view) { ++endings; }};

    void SetUp() override {
        handler = std::make_unique<ClientHandler>(viewer, physics, server, relay,
                                                  ClientHandlerOptions{dir.path(), fixedTime});
    }
};

TEST_F(RelayEngineTest, OnlyTheFirstLineOfARead) {
    FakeEngine engine(dir, "two.lines", "on ISREADY reply READYOK\\nBESTSHOT 1 2 0\\n\n");
    std::string error;
    ASSERT_TRUE(relay.start(engine.path(), error)) << error;
    EXPECT_TRUE(relay.inUse());
    // A server line, cut at its line break, reaches the engine as text and a NUL.
    handler->handleClientLine("ISREADY\r\nGO 1 2", true);
    ASSERT_TRUE(engine.waitForMessages(1));
    EXPECT_EQ(engine.received(), "ISREADY\0"s);
    ASSERT_TRUE(waitUntil([&] { return !server.sent().empty(); }));
    EXPECT_EQ(server.sent(), std::vector<std::string>{"READYOK"});
    // Without the box a person would answer.
    EXPECT_TRUE(viewer.messages().empty());
}

TEST_F(RelayEngineTest, EveryServerLineReachesTheEngineAndPositionsStayLocal) {
    FakeEngine engine(dir, "echo", "on GO reply POSITION 1 2\n");
    std::string error;
    ASSERT_TRUE(relay.start(engine.path(), error)) << error;
    handler->handleClientLine("GO 1000 2000", true);
    handler->handleClientLine("TOTALSCORE 1 0", true);
    ASSERT_TRUE(engine.waitForMessages(2));
    EXPECT_EQ(engine.received(), "GO 1000 2000\0TOTALSCORE 1 0\0"s);
    // The engine's POSITION is shown here and not sent on.
    ASSERT_TRUE(waitUntil([&] { return viewer.state().displayState().stones[0][0] == 1.0f; }));
    EXPECT_TRUE(server.sent().empty());
}

TEST_F(RelayEngineTest, ChoosingAgainEndsTheEngineBefore) {
    FakeEngine first(dir, "first", "");
    FakeEngine second(dir, "second", "");
    std::string error;
    ASSERT_TRUE(relay.start(first.path(), error)) << error;
    const pid_t before = relay.pid();
    ASSERT_TRUE(relay.start(second.path(), error)) << error;
    EXPECT_TRUE(processGone(before));
    relay.write("GO 1 2");
    ASSERT_TRUE(second.waitForMessages(1));
    EXPECT_EQ(first.received(), "");
    // Ended by us, not on its own.
    EXPECT_EQ(endings.load(), 0);
}

TEST_F(RelayEngineTest, AFailedStartChangesNothing) {
    FakeEngine running(dir, "running", "");
    std::string error;
    ASSERT_TRUE(relay.start(running.path(), error));
    const pid_t pid = relay.pid();
    EXPECT_FALSE(relay.start((dir / "missing").string(), error));
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
    EXPECT_EQ(relay.pid(), pid);
    EXPECT_FALSE(relay.start(std::string(300, 'x'), error));
    EXPECT_EQ(relay.pid(), pid);

    RelayEngineProcess fresh([](std::string_view) {});
    EXPECT_FALSE(fresh.start((dir / "missing").string(), error));
    EXPECT_FALSE(fresh.inUse());
}

TEST_F(RelayEngineTest, AnEngineThatDiesLeavesTheRestWorking) {
    FakeEngine engine(dir, "dies", "on GO exit 3\n");
    std::string error;
    ASSERT_TRUE(relay.start(engine.path(), error));
    const pid_t pid = relay.pid();
    relay.write("GO 1 2");
    ASSERT_TRUE(waitUntil([&] { return endings.load() == 1; }));
    // Writing to it now neither blocks nor kills us; the flag stays.
    for (int i = 0; i < 100; ++i)
        relay.write("POSITION 0 0");
    EXPECT_TRUE(relay.inUse());
    EXPECT_EQ(relay.pid(), pid);
}

TEST_F(RelayEngineTest, AnEngineThatNeverReadsCannotBlockTheWriter) {
    // The engine sleeps without reading; its pipe fills and further lines are dropped.
    FakeEngine engine(dir, "deaf", "on @start delay 600000\n");
    std::string error;
    ASSERT_TRUE(relay.start(engine.path(), error));
    const std::string big(4000, 'x');
    for (int i = 0; i < 100; ++i)
        relay.write(big);
    SUCCEED() << "returned with the engine's pipe full";
}

TEST_F(RelayEngineTest, EndingTheRelayKillsAndReapsTheEngine) {
    FakeEngine engine(dir, "kept", "");
    std::string error;
    pid_t pid = -1;
    {
        RelayEngineProcess own([](std::string_view) {});
        ASSERT_TRUE(own.start(engine.path(), error));
        pid = own.pid();
        EXPECT_FALSE(processGone(pid));
    }
    EXPECT_TRUE(processGone(pid));
}

} // namespace
} // namespace kestrel::test
