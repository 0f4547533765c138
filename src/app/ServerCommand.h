// Command line of kestrel-server: serving, or managing its accounts.
#pragma once

#include "server/GameServer.h"

#include <optional>
#include <string>
#include <vector>

namespace kestrel {

// Filled in by parseServerCommand; `action` decides which other fields main reads. `id` and `name`
// matter only to the account actions, and `options` only to Serve.
struct ServerCommand {
    enum class Action { Serve, AccountAdd, AccountRemove, AccountList, Games, Help };
    // Default-initialised to Serve, the action main falls through to when it is neither Help nor
    // an account or games action.
    Action action = Action::Serve;
    // Path of the account database. main opens it with AccountStore::open for every action except
    // Help, serving included.
    std::string database;
    server::ServerOptions options;
    std::string id;   // account add / remove
    std::string name; // account add
    bool portGiven = false;
};

// Printed to stdout for Help, and to stderr after the error for a bad command line. The exit codes
// it lists are the ones main returns: 2 on a parse failure, 1 when the store, the physics library
// or the port fails.
inline constexpr const char* kServerUsage =
    "usage: kestrel-server --db FILE --port P [options]\n"
    "       kestrel-server --db FILE account add ID NAME\n"
    "       kestrel-server --db FILE account remove ID\n"
    "       kestrel-server --db FILE account list\n"
    "       kestrel-server --db FILE games\n"
    "\n"
    "Serves network games: clients log in with an account of the database FILE (created on\n"
    "first use), are paired first come, first paired, and play on the referee's rules. Each\n"
    "game's match log is written below Log/ and its result recorded in the database.\n"
    "\n"
    "  --port P               TCP port to listen on, IPv6 and IPv4; 0 takes a free one and\n"
    "                         says which\n"
    "  --ends N               ends per game, 1 to 10 (default 10)\n"
    "  --time S               thinking time of each seat in seconds, 0 = no limit (default)\n"
    "  --random R             spread of the shots in metres, 0 to 10 (default 0.145)\n"
    "  --max-connections N    connections held at once (default 256)\n"
    "  --max-per-address N    connections from one address (default 32)\n"
    "  --login-timeout S      seconds a new connection has to log in (default 10)\n"
    "\n"
    "account add takes the password from KESTREL_PASSWORD, else asks for it on the terminal.\n"
    "IDs and passwords: 4 to 16 and 4 to 8 of A-Z a-z 0-9 - _ . ; names 1 to 16 of the same.\n"
    "SIGINT or SIGTERM ends running games as aborted games, closes every connection and\n"
    "exits 0. Exit codes: 0 done, 1 the database or the port could not be used, 2 bad\n"
    "command line.\n";

// On a bad command line this returns nullopt and fills `error`; main then prints the error, the
// usage and exits 2.
std::optional<ServerCommand> parseServerCommand(const std::vector<std::string>& args,
                                                std::string& error);

} // namespace kestrel
