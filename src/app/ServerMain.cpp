// kestrel-server: network games on the referee's rules, and the accounts they are played
// with.
#include "app/ServerCommand.h"
#include "app/SignalWatcher.h"
#include "match/ChildProcess.h"
#include "model/PhysicsLibrary.h"
#include "server/AccountStore.h"
#include "server/GameServer.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <termios.h>
#include <unistd.h>

using namespace kestrel;

namespace {

// The password of a new account: KESTREL_PASSWORD, else typed twice on the terminal without
// echo.
std::optional<std::string> newPassword(std::string& error) {
    // When the variable is set, its value is taken as it stands: no terminal, no second entry.
    if (const char* fromEnvironment = std::getenv("KESTREL_PASSWORD"))
        return std::string(fromEnvironment);
    // Redirected or piped input is refused rather than read as a password.
    if (!::isatty(STDIN_FILENO)) {
        error = "no password: set KESTREL_PASSWORD or run on a terminal";
        return std::nullopt;
    }
    termios saved{};
    ::tcgetattr(STDIN_FILENO, &saved);
    // `quiet` is `saved` with only ECHO cleared. `saved` is put back after each line, so the
    // terminal echoes again between and after the prompts.
    termios quiet = saved;
    quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
    // The prompt goes to stderr and is flushed so it shows before getline blocks. TCSAFLUSH also
    // drops input typed before echo was switched off.
    const auto ask = [&](const char* prompt) {
        std::fputs(prompt, stderr);
        std::fflush(stderr);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
        std::string typed;
        std::getline(std::cin, typed);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        // Supplies the newline that the unechoed Enter did not show.
        std::fputs("\n", stderr);
        return typed;
    };
    const std::string first = ask("Password: ");
    // Both entries must match exactly. On a mismatch nothing reaches the store.
    if (ask("Again: ") != first) {
        error = "the two passwords differ";
        return std::nullopt;
    }
    return first;
}

// Each action reports the store's error on stderr and returns 1, or returns 0 on success. main
// handles Serve and Help itself, so they reach only the default, which returns 2.
int manageAccounts(const ServerCommand& command, AccountStore& store) {
    std::string error;
    switch (command.action) {
    case ServerCommand::Action::AccountAdd: {
        const auto password = newPassword(error);
        // addAccount runs only once a password was obtained, so `error` holds the message of
        // whichever step failed.
        if (!password || !store.addAccount(command.id, command.name, *password, error)) {
            std::fprintf(stderr, "kestrel-server: %s\n", error.c_str());
            return 1;
        }
        std::printf("account %s (%s) added\n", command.id.c_str(), command.name.c_str());
        return 0;
    }
    case ServerCommand::Action::AccountRemove:
        if (!store.removeAccount(command.id, error)) {
            std::fprintf(stderr, "kestrel-server: %s\n", error.c_str());
            return 1;
        }
        std::printf("account %s removed\n", command.id.c_str());
        return 0;
    case ServerCommand::Action::AccountList: {
        const auto accounts = store.listAccounts(error);
        if (!accounts) {
            std::fprintf(stderr, "kestrel-server: %s\n", error.c_str());
            return 1;
        }
        // Columns are padded to 16, the longest ID or name the usage allows.
        for (const AccountSummary& account : *accounts)
            std::printf("%-16s %-16s %s\n", account.id.c_str(), account.name.c_str(),
                        account.created.c_str());
        return 0;
    }
    case ServerCommand::Action::Games: {
        const auto games = store.games(error);
        if (!games) {
            std::fprintf(stderr, "kestrel-server: %s\n", error.c_str());
            return 1;
        }
        // A game without a loser prints "-" in the loser column.
        for (const GameRecordRow& game : *games)
            std::printf("%lld %s %s %d-%d %s %s %s\n", static_cast<long long>(game.gameId),
                        game.firstId.c_str(), game.secondId.c_str(), game.firstScore,
                        game.secondScore, game.outcome.c_str(),
                        game.loserId ? game.loserId->c_str() : "-", game.logFile.c_str());
        return 0;
    }
    default:
        return 2;
    }
}

} // namespace

int main(int argc, char** argv) {
    std::string error;
    // argv[0], the program name, is left out of the arguments.
    const auto command = parseServerCommand(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!command) {
        std::fprintf(stderr, "kestrel-server: %s\n\n%s", error.c_str(), kServerUsage);
        return 2;
    }
    if (command->action == ServerCommand::Action::Help) {
        std::fputs(kServerUsage, stdout);
        return 0;
    }
    // Before any thread, so that every thread inherits the blocked signals.
    std::atomic<server::GameServer*> running{nullptr};
    // This runs on the watcher's thread, so `running` is atomic. Until the server is stored there
    // it is null, and a signal only marks the watcher interrupted.
    SignalWatcher signals([&] {
        if (server::GameServer* server = running.load())
            server->stop();
    });
    ignoreSigpipe();

    // Opened for every action, so serving and the account commands share the same database.
    const auto store = AccountStore::open(command->database, error);
    if (!store) {
        std::fprintf(stderr, "kestrel-server: %s\n", error.c_str());
        return 1;
    }
    // The account and games actions end here and never load the physics library.
    if (command->action != ServerCommand::Action::Serve)
        return manageAccounts(*command, *store);

    const auto physics = PhysicsLibrary::load(error);
    if (!physics) {
        std::fprintf(stderr, "kestrel-server: %s\n%s\n",
                     PhysicsLibrary::failureMessage(PhysicsLibrary::kFileName).c_str(),
                     error.c_str());
        return 1;
    }
    std::mutex printLock;
    server::GameServer server(command->options, *store, *physics, [&](const std::string& line) {
        std::lock_guard guard(printLock);
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    });
    if (!server.listen(error)) {
        std::fprintf(stderr, "kestrel-server: %s\n", error.c_str());
        return 1;
    }
    // port() gives the port actually bound, which with --port 0 is the free one the system picked.
    std::printf("kestrel-server: listening on port %u\n", static_cast<unsigned>(server.port()));
    std::fflush(stdout);
    // Store first, then check. A signal before the store is caught by interrupted(), and one after
    // it by the watcher's call to stop. Checking first would lose a signal arriving between the
    // two.
    running = &server;
    if (signals.interrupted())
        server.stop();
    server.run();
    // Cleared once run returns, so a later signal finds no server to stop while `server` is being
    // destroyed.
    running = nullptr;
    std::printf("kestrel-server: stopped\n");
    return 0;
}
