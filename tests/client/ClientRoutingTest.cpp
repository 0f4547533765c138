// Where a line goes: to the relay engine, to the server, to the console, or nowhere; and the
// shot commands, ISREADY and the waiting rule of server mode.
#include "client/ClientFixture.h"

#include <chrono>
#include <cstdio>
#include <future>
#include <thread>

namespace kestrel::test {
namespace {

using namespace std::chrono_literals;

class ClientRouting : public ClientTest {};

// Each case gets its own viewer, server and relay recorders, so what was sent, relayed and printed
// belongs to that line alone.
TEST_F(ClientRouting, LinesReachTheRelayTheServerAndTheConsole) {
    struct Case {
        std::string line;
        bool fromServer;
        bool connected;
        bool relayInUse;
        std::vector<std::string> relayed;
        std::vector<std::string> sent;
        std::string console;
    };
    // A 31-character command word is still passed to the server, while the 32-character one in the
    // next case is dropped entirely.
    const std::string longest(31, 'Q');
    // An unknown local line is sent to the server only when connected, cut at its first break and
    // echoed to the console as "\n>" plus the line. A server line while not connected counts as
    // local. With the relay engine running, each server line is written to it and is neither sent,
    // echoed nor animated here.
    const Case cases[] = {
        // Commands the client does not know.
        {"HELLO 1 2", false, false, false, {}, {}, ""},
        {"HELLO 1 2", false, true, false, {}, {"HELLO 1 2"}, "\n>HELLO 1 2\n"},
        {"  hello  1\r\nREST", false, true, false, {}, {"  hello  1"}, "\n>  hello  1\n"},
        {longest, false, true, false, {}, {longest}, "\n>" + longest + "\n"},
        {longest + "Q", false, true, true, {}, {}, ""},
        {"", true, true, true, {}, {}, ""},
        // A line from the server while not connected is handled as a local one.
        {"HELLO", true, false, true, {}, {}, ""},
        // The engine's answers go to the server unchanged.
        {"READYOK", false, true, true, {}, {"READYOK"}, "\n>READYOK\n"},
        {"BESTSHOT 0.1 -30 1",
         false,
         true,
         true,
         {},
         {"BESTSHOT 0.1 -30 1"},
         "\n>BESTSHOT 0.1 -30 1\n"},
        {"RUNSHOT 0.1 -30 1",
         false,
         true,
         true,
         {},
         {"RUNSHOT 0.1 -30 1"},
         "\n>RUNSHOT 0.1 -30 1\n"},
        {"SPEED 5", false, true, true, {}, {"SPEED 5"}, "\n>SPEED 5\n"},
        {"BESTSHOT 0.1 -30 1", false, false, true, {}, {}, ""},
        // Applied here, never passed on.
        {"POSITION 1 2", false, true, true, {}, {}, ""},
        {"SETSTATE 1 0 10 1", false, true, true, {}, {}, ""},
        {"SETRAND 0.5", false, true, true, {}, {}, "乱数の値を 0.500000 に設定しました\n"},
        // The client-only commands without relay engine: handled, not passed on.
        {"BESTSHOT 1 2", false, true, false, {}, {}, ""},
        {"RUNSHOT 1 2", false, true, false, {}, {}, ""},
        // The relay engine sees every server line first, whatever the viewer does with it.
        {"GO 1000 -1", true, true, true, {"GO 1000 -1"}, {}, ""},
        {"GO 1000 -1", true, true, false, {}, {}, ""},
        {"TOTALSCORE 3 2\r\nGO", true, true, true, {"TOTALSCORE 3 2"}, {}, ""},
        {"POSITION 1 2", true, true, true, {"POSITION 1 2"}, {}, ""},
        {"ISREADY", true, true, true, {"ISREADY"}, {}, ""},
        {"SETRAND 2", true, true, true, {"SETRAND 2"}, {}, ""},
        {"BESTSHOT 1 2 0", true, true, true, {"BESTSHOT 1 2 0"}, {}, ""},
        {"RUNSHOT 1 2", true, true, true, {"RUNSHOT 1 2"}, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line + (c.fromServer ? " (server)" : " (local)") +
                     (c.connected ? " connected" : "") + (c.relayInUse ? " relay" : ""));
        HeadlessViewer fresh;
        RecordingServer ownServer;
        RecordingRelay ownRelay;
        ownServer.isConnected = c.connected;
        ownRelay.running = c.relayInUse;
        {
            // Scoped so the handler is destroyed before its recordings are read.
            ClientHandler own(fresh, physics, ownServer, ownRelay, {dir.path(), fixedTime});
            // handleClientLine returns true for every line in the table, known or not.
            EXPECT_TRUE(own.handleClientLine(c.line, c.fromServer));
        }
        EXPECT_EQ(ownRelay.written(), c.relayed);
        EXPECT_EQ(ownServer.sent(), c.sent);
        EXPECT_EQ(fresh.console(), c.console);
        // No line in this table starts an animation or opens a message box.
        EXPECT_EQ(fresh.animationCount(), 0);
        EXPECT_TRUE(fresh.messages().empty());
    }
}

// The box callback records what had been sent at the moment the box was shown. It finds nothing,
// and READYOK appears only after the box returns.
TEST_F(ClientRouting, ServerIsReadyIsAnsweredAfterTheBoxCloses) {
    std::vector<std::string> sentWhileBoxOpen;
    viewer.onMessageBox(
        [&](const HeadlessViewer::MessageRecord&) { sentWhileBoxOpen = server.sent(); });
    serverLine("isready");
    const auto boxes = viewer.messages();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "ゲームを開始します");
    EXPECT_EQ(boxes[0].caption, "ISREADY");
    EXPECT_EQ(boxes[0].buttons, MessageButtons::Ok);
    EXPECT_TRUE(sentWhileBoxOpen.empty());
    EXPECT_EQ(server.sent(), std::vector<std::string>{"READYOK"});
}

// With the relay engine in use, ISREADY goes only to the engine: no box opens and the client sends
// no reply.
TEST_F(ClientRouting, ServerIsReadyWithRelayEngineIsTheEnginesToAnswer) {
    relay.running = true;
    serverLine("ISREADY");
    EXPECT_TRUE(viewer.messages().empty());
    EXPECT_TRUE(server.sent().empty());
    EXPECT_EQ(relay.written(), std::vector<std::string>{"ISREADY"});
}

// The shot an animation played and the position it started from, as the animation callback reports
// them.
struct Played {
    ShotVector shot;
    SheetState from;
};

// A curl of 7 becomes 1, and a curl that is no number becomes 0. A missing or 32-digit third
// number means no animation. Only a server RUNSHOT at shot 0 sets endLeader, to the side to move,
// 1; at shot 3 it stays 0, and a local line never sets it.
TEST_F(ClientRouting, RunShotAnimatesAndMarksTheEndLeaderOnlyFromTheServer) {
    struct Case {
        std::string line;
        bool fromServer;
        int shotBefore;
        bool animated;
        ShotVector shot;
        int endLeader; // before: 0; the position shown has the second player to move
    };
    const Case cases[] = {
        {"RUNSHOT 0.5 -30.25 7", true, 0, true, {0.5f, -30.25f, 1, {}}, 1},
        {"runshot -0.1 -29 0", true, 3, true, {-0.1f, -29.0f, 0, {}}, 0},
        {"RUNSHOT 0.5 -30.25 abc", true, 0, true, {0.5f, -30.25f, 0, {}}, 1},
        {"RUNSHOT 0.5 -30.25", true, 0, false, {}, 0},
        {"RUNSHOT 0.5 -30.25 " + std::string(32, '1'), true, 0, false, {}, 0},
        {"RUNSHOT 0.5 -30.25 1", false, 0, true, {0.5f, -30.25f, 1, {}}, 0},
        {"RUNSHOT 0.5", false, 0, false, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line + (c.fromServer ? " (server)" : " (local)"));
        HeadlessViewer fresh;
        std::vector<Played> played;
        fresh.onAnimation([&](const ShotVector& shot, const SheetState& from) {
            played.push_back({shot, from});
        });
        SheetState before = markedState();
        before.shot = c.shotBefore;
        before.sideToMove = 1;
        fresh.state().setDisplayState(before);
        server.isConnected = true;
        {
            ClientHandler own(fresh, physics, server, relay, {dir.path(), fixedTime});
            own.handleClientLine(c.line, c.fromServer);
            // Waits inside the block, so the animation has been reported before the handler goes
            // and played is read.
            fresh.waitForAnimation();
        }
        ASSERT_EQ(played.size(), c.animated ? 1u : 0u);
        if (c.animated) {
            EXPECT_EQ(played[0].shot.x, c.shot.x);
            EXPECT_EQ(played[0].shot.y, c.shot.y);
            EXPECT_EQ(played[0].shot.curl, c.shot.curl);
            EXPECT_EQ(played[0].from.shot, c.shotBefore);
        }
        EXPECT_EQ(fresh.state().endLeader, c.endLeader);
        // The position after the shot comes from the server, not from the animation.
        EXPECT_EQ(fresh.state().displayState().stones[0][0], before.stones[0][0]);
    }
}

// BESTSHOT gives a target that physics.createShot turns into a delivery. When connected, the
// delivery is sent as "BestShot" with x and y in %f and curl as 0 or 1, so 9 becomes 1. When not
// connected, the delivery is animated. With only two numbers, neither happens.
TEST_F(ClientRouting, BestShotTurnsTheTargetIntoADelivery) {
    struct Case {
        std::string line;
        bool connected;
        bool used; // sent when connected, animated when not
        ShotTarget target;
    };
    const Case cases[] = {
        {"BESTSHOT 2.375 4.88 0", true, true, {2.375f, 4.88f, 0, {}}},
        {"bestshot 1.5 5.5 9", true, true, {1.5f, 5.5f, 1, {}}},
        {"BESTSHOT 2.375 4.88 1", false, true, {2.375f, 4.88f, 1, {}}},
        {"BESTSHOT 2.375 4.88", true, false, {}},
        {"BESTSHOT 2.375 4.88", false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line + (c.connected ? " connected" : ""));
        HeadlessViewer fresh;
        RecordingServer ownServer;
        ownServer.isConnected = c.connected;
        std::vector<ShotVector> played;
        fresh.onAnimation(
            [&](const ShotVector& shot, const SheetState&) { played.push_back(shot); });
        const SheetState before = markedState();
        fresh.state().setDisplayState(before);
        {
            ClientHandler own(fresh, physics, ownServer, relay, {dir.path(), fixedTime});
            own.handleClientLine(c.line, false);
            fresh.waitForAnimation();
        }
        // The same physics object computes the expected delivery, so this checks routing and
        // formatting, not the physics.
        const ShotVector delivery = physics.createShot(c.target);
        char expected[160];
        std::snprintf(expected, sizeof expected, "BestShot %f %f %d",
                      static_cast<double>(delivery.x), static_cast<double>(delivery.y),
                      delivery.curl != 0 ? 1 : 0);
        if (c.used && c.connected) {
            EXPECT_EQ(ownServer.sent(), std::vector<std::string>{expected});
            EXPECT_TRUE(played.empty());
        } else if (c.used) {
            EXPECT_TRUE(ownServer.sent().empty());
            ASSERT_EQ(played.size(), 1u);
            EXPECT_EQ(played[0].x, delivery.x);
            EXPECT_EQ(played[0].y, delivery.y);
            EXPECT_EQ(played[0].curl, delivery.curl);
        } else {
            EXPECT_TRUE(ownServer.sent().empty());
            EXPECT_TRUE(played.empty());
        }
        // A delivery, not the point typed.
        EXPECT_NE(delivery.y, c.target.y);
        EXPECT_EQ(fresh.state().displayState().stones[0][0], before.stones[0][0]);
        EXPECT_EQ(fresh.console(), "");
    }
}

// The animation callback blocks until release is set, while another thread feeds POSITION and
// SETSTATE. The handler must hold both lines until the animation ends.
TEST_F(ClientRouting, ServerPositionWaitsForTheShotBeingDrawn) {
    std::promise<void> started;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    SheetState seenAtAnimationEnd{};
    viewer.onAnimation([&](const ShotVector&, const SheetState&) {
        started.set_value();
        released.wait();
        // Read after release, so it shows whether either server line was applied while the shot
        // was still drawn.
        seenAtAnimationEnd = viewer.state().displayState();
    });
    viewer.state().setDisplayState(markedState());

    serverLine("RUNSHOT 0 -30 0");
    started.get_future().wait();
    // The server's lines come one after another on one thread.
    auto receiver = std::async(std::launch::async, [&] {
        serverLine("POSITION 1 2 3 4");
        serverLine("SETSTATE 2 0 10 1");
    });
    // Only gives a handler that does not wait the chance to show it; nothing is timed.
    std::this_thread::sleep_for(100ms);
    release.set_value();
    receiver.get();

    EXPECT_EQ(seenAtAnimationEnd.stones[0][0], markedState().stones[0][0]);
    EXPECT_EQ(seenAtAnimationEnd.shot, 0);
    EXPECT_EQ(shown().stones[0][0], 1.0f);
    // POSITION 1 2 3 4 alone would leave shot 2 with side 0. SETSTATE 2 0 10 1 gives shot 2 with
    // side 1, so side 1 shows the two lines were applied in order.
    EXPECT_EQ(shown().shot, 2);
    EXPECT_EQ(shown().sideToMove, 1);
}

} // namespace
} // namespace kestrel::test
