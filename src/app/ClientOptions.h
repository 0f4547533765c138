// Command line of kestrel-client.
#pragma once

#include "client/ConnectRequest.h"

#include <optional>
#include <string>
#include <vector>

namespace kestrel {

struct ClientOptions {
    ConnectRequest request; // the password is filled in from the environment or a file
    std::string engine;
    std::string passwordFile;
    bool reconnect = false;
    int games = 0; // log out after this many games; 0: play on
    bool verbose = false;
    bool help = false;
};

// Exit codes, as --help tells them.
inline constexpr int kClientExitOk = 0;
inline constexpr int kClientExitUsage = 2;
inline constexpr int kClientExitNoServer = 3;
inline constexpr int kClientExitEngine = 4;
inline constexpr int kClientExitRefused = 5;

inline constexpr const char* kClientUsage =
    "usage: kestrel-client --server ADDR:PORT --id ID --name NAME --engine PATH [options]\n"
    "\n"
    "Plays games on a game server with a thinking engine, without a window: every server\n"
    "message is written to the engine, the engine's answers go to the server. One line per\n"
    "game on standard output.\n"
    "\n"
    "  --server ADDR:PORT   the server: a dotted IPv4 address, or an IPv6 one in brackets\n"
    "                       ([::1]:10000)\n"
    "  --id ID              login ID, 4 to 16 of A-Z a-z 0-9 - _ .\n"
    "  --name NAME          display name, 1 to 16 of the same\n"
    "  --engine PATH        the engine's program\n"
    "  --password-file F    read the password from the first line of F; otherwise it is\n"
    "                       taken from the environment variable KESTREL_PASSWORD (never\n"
    "                       from the command line, where other users could see it)\n"
    "  --reconnect          connect again, with a growing pause, whenever the connection\n"
    "                       fails or ends\n"
    "  --games N            log out and end after N games\n"
    "  --verbose            echo every server message and every answer\n"
    "  --help               this text\n"
    "\n"
    "Exit codes:\n"
    "  0  played the games asked for, stopped by SIGINT or SIGTERM, or the server ended\n"
    "     the connection\n"
    "  2  bad command line, or no usable password\n"
    "  3  the server could not be reached (without --reconnect)\n"
    "  4  the engine could not be started, or it ended\n"
    "  5  the server refused the login (wrong ID or password, or the ID is in use)\n";

// Parses the command line (without the password); nothing and a reason when it is wrong.
std::optional<ClientOptions> parseClientOptions(const std::vector<std::string>& args,
                                                std::string& error);

// The password: the first line of `file` when given, else KESTREL_PASSWORD, which is then
// removed from the environment so that the engine does not inherit it. Nothing and a reason
// when there is none.
std::optional<std::string> readClientPassword(const std::string& file, std::string& error);

} // namespace kestrel
