// kestrel-client: a thinking engine on a game server, without a window.
#include "app/ClientOptions.h"
#include "app/ClientSession.h"
#include "app/SignalWatcher.h"
#include "client/ClientHandler.h"
#include "client/RelayEngineProcess.h"
#include "client/ServerConnection.h"
#include "match/ChildProcess.h"
#include "model/PhysicsLibrary.h"
#include "viewer/HeadlessViewer.h"

#include <cstdio>

using namespace kestrel;

// Runs the client in order: options, password, signal watcher, physics library, then the handler
// and relay engine, then connect attempts until the session stops; the exit code comes from the
// engine ending first, then a refused login, then the outcome of the connect loop.
int main(int argc, char** argv) {
    std::string error;
    auto options = parseClientOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::fprintf(stderr, "kestrel-client: %s\n\n%s", error.c_str(), kClientUsage);
        return kClientExitUsage;
    }
    if (options->help) {
        std::fputs(kClientUsage, stdout);
        return kClientExitOk;
    }
    auto password = readClientPassword(options->passwordFile, error);
    if (!password) {
        std::fprintf(stderr, "kestrel-client: %s\n", error.c_str());
        return kClientExitUsage;
    }
    // An ID equal to the password is turned down before anything is started, with the usage exit
    // code.
    if (*password == options->request.id) {
        std::fprintf(stderr, "kestrel-client: the password must differ from the ID\n");
        return kClientExitUsage;
    }
    options->request.password = std::move(*password);

    // Before any thread: every later thread inherits the blocked signals.
    std::atomic<ServerConnection*> live{nullptr};
    std::atomic<ClientSession*> session{nullptr};
    // The callback stops the session, which also ends any pause before a retry, and disconnects
    // the connection; both pointers stay null until everything is set up, so a signal that comes
    // earlier acts only through the interrupted() check below.
    SignalWatcher signals([&] {
        if (ClientSession* s = session.load())
            s->stop();
        if (ServerConnection* c = live.load())
            c->disconnect();
    });
    ignoreSigpipe();

    // A library that fails to load ends the program with 1, after its failure message and the
    // reason.
    const auto physics = PhysicsLibrary::load(error);
    if (!physics) {
        std::fprintf(stderr, "kestrel-client: %s\n%s\n",
                     PhysicsLibrary::failureMessage(PhysicsLibrary::kFileName).c_str(),
                     error.c_str());
        return 1;
    }

    HeadlessViewer viewer;
    // The handler's console (echoes of the engine's answers) is shown or dropped, not kept.
    viewer.onConsole([verbose = options->verbose](std::string_view text) {
        if (!verbose)
            return;
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
    });

    // The connection's thread and the relay engine's reader call the handler: the connection
    // is ended before returning, and the relay, declared last, goes first.
    ClientSession events(*options);
    ServerConnection connection(events);
    std::unique_ptr<ClientHandler> handler;
    std::atomic<bool> engineEnded{false};
    // Engine lines are dropped until the handler exists. The second callback marks the engine as
    // ended so that the exit code becomes kClientExitEngine, then stops the session and
    // disconnects so that the connect loop ends.
    RelayEngineProcess relay(
        [&](std::string_view line) {
            if (handler)
                handler->handleClientLine(line, false);
        },
        [&](std::string_view how) {
            std::printf("kestrel-client: %.*s\n", static_cast<int>(how.size()), how.data());
            std::fflush(stdout);
            engineEnded = true;
            events.stop();
            connection.disconnect();
        });
    ClientHandlerOptions handlerOptions;
    handlerOptions.createGameLog = false;
    // The handler takes the relay, so it is made after it; no game log is kept in this client.
    handler = std::make_unique<ClientHandler>(viewer, *physics, connection, relay, handlerOptions);
    events.deliverTo(*handler);
    // Disconnecting ends connection.wait() below; the session is already stopped by then, so the
    // loop ends.
    events.onGamesPlayed([&connection] { connection.disconnect(); });

    // Started only once the handler exists, so the engine's first lines have somewhere to go.
    if (!relay.start(options->engine, error)) {
        std::fprintf(stderr, "kestrel-client: %s\n", error.c_str());
        return kClientExitEngine;
    }
    session = &events;
    live = &connection;
    if (signals.interrupted())
        events.stop();

    int exitCode = kClientExitOk;
    // Each pass connects and blocks until the connection ends. Without --reconnect the result is 0
    // if any attempt ever connected, else kClientExitNoServer; with it, a stop during the pause
    // ends the loop.
    while (!events.stopped()) {
        connection.connect(options->request);
        connection.wait();
        if (events.stopped())
            break;
        if (!options->reconnect) {
            exitCode = events.everConnected() ? kClientExitOk : kClientExitNoServer;
            break;
        }
        if (!events.pauseBeforeRetry())
            break;
    }
    if (engineEnded)
        exitCode = kClientExitEngine;
    else if (events.refused())
        exitCode = kClientExitRefused;
    // Cleared before the final disconnect, so a late signal no longer reaches objects that are
    // about to be destroyed.
    live = nullptr;
    session = nullptr;
    connection.disconnect(); // LOGOUT if still connected
    // Waits for the connection's thread so that nothing calls into the locals after main returns.
    connection.wait();
    return exitCode;
}
