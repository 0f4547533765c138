// Applies protocol lines to what the viewer shows outside a local match: lines from the game
// server, from the relay engine, typed into the command box and replayed from a log.
#pragma once

#include "client/ClientLinks.h"
#include "client/SpeedTest.h"
#include "model/ShotPhysics.h"
#include "viewer/Viewer.h"

#include <ctime>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string_view>

namespace kestrel {

struct ClientHandlerOptions {
    // Where the "Log" folder of a NEWGAME's empty log lives; empty: the working directory.
    std::filesystem::path baseDirectory;
    // The local time that names that log.
    std::function<std::tm()> localTime;
    // Whether a NEWGAME leaves that log at all; a tool without a window has no use for it.
    bool createGameLog = true;
};

class ClientHandler {
public:
    ClientHandler(Viewer& viewer, const ShotPhysics& physics, ServerLink& server,
                  RelayEngine& relay, ClientHandlerOptions options = {});
    // Stops the speed tests still running and waits for them.
    ~ClientHandler() = default;
    ClientHandler(const ClientHandler&) = delete;
    ClientHandler& operator=(const ClientHandler&) = delete;

    // Applies one line. `fromServer` is true only for lines received from the game server;
    // they are handled in server mode while connected. Always reports the line as handled.
    // Safe to call from several threads; server POSITION and SETSTATE block until the
    // running animation has ended, and a server ISREADY until its message box is closed.
    bool handleClientLine(std::string_view line, bool fromServer);

    // Waits for every speed test started so far (their console lines are then written).
    void waitForSpeedTests() { speedTests_.joinAll(); }

private:
    class Line;

    void serverLine(const Line& line);
    void localLine(const Line& line);
    void forwardToServer(const Line& line);

    void resetForNewGame(const Line& line);
    void applyPosition(const Line& line);
    void applySetState(const Line& line);
    void applyGameOver();
    void applyScore(const Line& line);
    void serverRunShot(const Line& line);
    void localRunShot(const Line& line);
    void bestShot(const Line& line);
    void setRandom(const Line& line);
    void speedTest(const Line& line);
    void answerIsReady();
    void waitForAnimation();
    void showChange();

    Viewer& viewer_;
    const ShotPhysics& physics_;
    ServerLink& server_;
    RelayEngine& relay_;
    ClientHandlerOptions options_;
    // Serialises this handler's read-modify-write of the position shown, so that lines
    // handled on different threads at once do not undo each other. Never held while waiting.
    std::mutex stateLock_;
    // Last: its threads use the members above and are stopped before those go.
    SpeedTests speedTests_;
};

} // namespace kestrel
