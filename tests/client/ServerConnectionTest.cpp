// The connection to a game server as the window runs it: the presenter's captions and menus,
// the client handler applying what arrives, a loopback server at the other end.
#include "client/ServerConnection.h"
#include "ClientFixture.h"
#include "client/ServerFraming.h"
#include "support/LoopbackServer.h"
#include "support/WaitUntil.h"
#include "viewer/ConnectionPresenter.h"

#include <gtest/gtest.h>

#include <atomic>

namespace kestrel::test {
namespace {

using namespace std::string_literals;

class ServerConnectionTest : public testing::Test {
protected:
    ServerConnectionTest() { viewer.state().setAppTitle("Kestrel"); }

    ConnectRequest request() const {
        return ConnectRequest{"127.0.0.1", server.port(), "team-a", "Pw9zq", "Alpha"};
    }
    // Connects, logs in and waits for the server to see the LOGIN.
    void connectAndLogIn() {
        ASSERT_TRUE(server.listening());
        ASSERT_TRUE(connection.connect(request()));
        ASSERT_TRUE(server.accept());
        ASSERT_NE(server.receiveUntil("\0"s).find("LOGIN"), std::string::npos);
        ASSERT_TRUE(waitUntil([&] { return connection.connected(); }));
    }
    SheetState shown() const { return viewer.state().displayState(); }
    bool menusAreConnected() const {
        const ViewerState& s = viewer.state();
        return !s.menuItemEnabled(kNewGameItem) && !s.menuItemEnabled(kEngineItem) &&
               !s.menuItemEnabled(kOpenLogItem) &&
               s.menuItemText(kNetworkItem) == ConnectionPresenter::kDisconnectText;
    }
    bool menusAreRestored() const {
        const ViewerState& s = viewer.state();
        return s.menuItemEnabled(kNewGameItem) && s.menuItemEnabled(kEngineItem) &&
               s.menuItemEnabled(kOpenLogItem) &&
               s.menuItemText(kNetworkItem) == ConnectionPresenter::kConnectText;
    }

    TempDir dir;
    HeadlessViewer viewer;
    CountingPhysics physics;
    RecordingRelay relay;
    LoopbackServer server;
    ConnectionPresenter presenter{viewer};
    // The handler outlives the connection, whose thread calls it.
    ClientHandler handler{viewer, physics, connection, relay, {dir.path(), fixedTime}};
    ServerConnection connection{presenter};

    void SetUp() override { presenter.deliverTo(handler); }
};

TEST_F(ServerConnectionTest, LogsInAndShowsTheConnection) {
    viewer.state().setReplayLogPath("Log/old.ksl");
    connectAndLogIn();
    EXPECT_EQ(server.receiveUntil("\0"s), "LOGIN team-a Pw9zq Alpha\0"s);
    ASSERT_TRUE(waitUntil([&] { return menusAreConnected(); }));
    EXPECT_EQ(viewer.state().caption(), "Kestrel - 接続");
    for (ControlId button : kReplayButtons)
        EXPECT_FALSE(viewer.state().controlEnabled(button));
    EXPECT_EQ(viewer.state().replayLogPath(), "");
}

TEST_F(ServerConnectionTest, MessagesAreCutAtTheirNulsWhateverTheReceivesHold) {
    connectAndLogIn();
    // Longer than one receive block, so it arrives in pieces; then two messages and an empty
    // one in a single send.
    const std::string longPosition = "POSITION" + std::string(1500, ' ') + "1 2 3 4\0"s;
    server.send(longPosition + "NEWGAME Red Yellow\0\0SETSTATE 1 2 10 1\0"s);
    ASSERT_TRUE(waitUntil([&] { return shown().end == 2; }));
    // NEWGAME came after the position and cleared it; SETSTATE after that.
    EXPECT_EQ(viewer.state().scoreCell(kFirstNameCell), "Red");
    EXPECT_EQ(viewer.state().scoreCell(kSecondNameCell), "Yellow");
    EXPECT_EQ(shown().shot, 1);
    EXPECT_EQ(shown().sideToMove, 1);
    // The long position was applied whole before the reset: the console echoed it.
    EXPECT_NE(viewer.console().find("1 2 3 4\n"), std::string::npos);
}

TEST_F(ServerConnectionTest, AnOverlongMessageIsDroppedAndTheConnectionLives) {
    connectAndLogIn();
    server.send(std::string(ServerFraming::kDefaultLimit + 10, 'X') + "\0SETSTATE 3 4 10 0\0"s);
    ASSERT_TRUE(waitUntil([&] { return shown().end == 4; }));
    EXPECT_TRUE(connection.connected());
}

TEST_F(ServerConnectionTest, IsReadyIsAnsweredThroughTheBox) {
    connectAndLogIn();
    server.send("ISREADY\0"s);
    EXPECT_EQ(server.receiveUntil("READYOK\0"s), "LOGIN team-a Pw9zq Alpha\0READYOK\0"s);
    const auto boxes = viewer.messages();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "ISREADY");
    EXPECT_EQ(boxes[0].text, "ゲームを開始します");
}

TEST_F(ServerConnectionTest, ServerCloseRestoresCaptionAndMenus) {
    connectAndLogIn();
    server.close();
    ASSERT_TRUE(waitUntil([&] { return !connection.running(); }));
    EXPECT_FALSE(connection.connected());
    EXPECT_EQ(viewer.state().caption(), "Kestrel - 未接続");
    EXPECT_TRUE(menusAreRestored());
}

TEST_F(ServerConnectionTest, DisconnectSendsLogoutAndRestores) {
    connectAndLogIn();
    connection.disconnect();
    EXPECT_FALSE(connection.connected());
    EXPECT_EQ(viewer.state().caption(), "Kestrel - 未接続");
    EXPECT_TRUE(menusAreRestored());
    EXPECT_EQ(server.receiveUntilClosed(), "LOGIN team-a Pw9zq Alpha\0LOGOUT\0"s);
    ASSERT_TRUE(waitUntil([&] { return !connection.running(); }));
    // A new connection can be made afterwards.
    connectAndLogIn();
    EXPECT_TRUE(menusAreConnected());
}

TEST_F(ServerConnectionTest, AHalfClosedServerIsAnsweredUntilASendFails) {
    connectAndLogIn();
    server.closeSending();
    // Each empty receive is answered with two NULs, a pause apart; the client stays.
    EXPECT_NE(server.receiveUntil("\0\0\0\0"s).find("Alpha\0\0\0\0\0"s), std::string::npos);
    EXPECT_TRUE(connection.connected());
    server.close();
    ASSERT_TRUE(waitUntil([&] { return !connection.running(); }));
    EXPECT_TRUE(menusAreRestored());
}

TEST_F(ServerConnectionTest, AFailedConnectAsksWhetherToRetry) {
    std::atomic<int> asked{0};
    viewer.onMessageBox([&](const HeadlessViewer::MessageRecord& box) {
        if (box.caption == ConnectionPresenter::kRetryCaption && ++asked == 2)
            viewer.setYesNoAnswer(MessageAnswer::No);
    });
    viewer.setYesNoAnswer(MessageAnswer::Yes);
    viewer.setCaption("Kestrel - 未接続");
    ConnectRequest byName = request();
    byName.address = "localhost"; // passes the dialog, cannot be connected to
    ASSERT_TRUE(connection.connect(byName));
    ASSERT_TRUE(waitUntil([&] { return !connection.running(); }));
    EXPECT_EQ(asked.load(), 2);
    const auto boxes = viewer.messages();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text, ConnectionPresenter::kRetryQuestion);
    EXPECT_EQ(boxes.back().buttons, MessageButtons::YesNo);
    EXPECT_FALSE(connection.connected());
    EXPECT_EQ(viewer.state().caption(), "Kestrel - 未接続");

    // Refused by a port nobody listens on, the same question.
    server.stopListening();
    asked = 1;
    ASSERT_TRUE(connection.connect(request()));
    ASSERT_TRUE(waitUntil([&] { return !connection.running(); }));
    EXPECT_EQ(asked.load(), 2);
}

TEST_F(ServerConnectionTest, ThePasswordIsNeverShown) {
    connectAndLogIn();
    // A LOGIN typed into the command box is sent as typed and echoed without its password.
    handler.handleClientLine("LOGIN team-a Pw9zq Alpha", false);
    EXPECT_NE(server.receiveUntil("Alpha\0LOGIN"s).find("LOGIN team-a Pw9zq Alpha\0LOGIN"s),
              std::string::npos);
    ASSERT_TRUE(waitUntil([&] { return viewer.console().find("********") != std::string::npos; }));
    connection.disconnect();
    EXPECT_NE(viewer.console().find(">LOGIN team-a ******** Alpha\n"), std::string::npos);
    EXPECT_EQ(viewer.console().find("Pw9zq"), std::string::npos);
    for (const auto& box : viewer.messages())
        EXPECT_EQ(box.text.find("Pw9zq"), std::string::npos);
}

} // namespace
} // namespace kestrel::test
