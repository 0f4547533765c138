// Load on kestrel-server: many pairs of scripted clients on loopback playing one-end games at
// once. Prints the server's peak memory and CPU time per game, and checks that no connection
// was turned away below the limits and that every game's log is complete.
//
//   bench_server_load [PAIRS]      (kestrel-server is looked for beside this program)
#include "match/ChildProcess.h"
#include "match/UniqueFd.h"
#include "replay/GameRecord.h"
#include "server/AccountStore.h"

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Passed to posix_spawn below so that the server starts with this process's environment.
extern char** environ;

using namespace kestrel;

namespace {

// Ten minutes: each client stops waiting after this even if the others never finish, so a stuck
// game cannot hold the benchmark for ever.
constexpr int kSafetyNetMs = 600'000;

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// One scripted client: logs in and answers the handshake and every GO of every game it is
// paired into, until every client has finished a game (players are paired again as soon as
// a game ends, so a client that left at once could leave another waiting for a partner).
struct ClientResult {
    // Set on the first GAMEOVER this client sees.
    bool played = false;
    // Why the client stopped without a game: "connect failed" or the server's whole ERROR message.
    std::string refusal;
};

// Answers every message until `finished` reaches `clients`, so a client keeps playing for others
// after its own game has counted. Each exit path below adds to `finished`.
ClientResult playGames(std::uint16_t port, const std::string& id, std::atomic<int>& finished,
                       int clients) {
    ClientResult result;
    UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (::connect(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        result.refusal = "connect failed";
        ++finished;
        return result;
    }
    // Every message ends in a NUL, the framing the server splits on. MSG_NOSIGNAL turns a write to
    // a closed socket into an error instead of a signal; the result is not checked.
    const auto send = [&](std::string message) {
        message.push_back('\0');
        ::send(fd.get(), message.data(), message.size(), MSG_NOSIGNAL);
    };
    // For "p1003" this sends "LOGIN p1003 pw1003 p1003", the credentials main stored for that
    // account.
    send("LOGIN " + id + " pw" + id.substr(1) + " " + id);
    std::string buffer;
    char block[4096];
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kSafetyNetMs);
    // Ends when every client has counted itself finished or the safety deadline has passed.
    while (finished.load() < clients && std::chrono::steady_clock::now() < deadline) {
        std::size_t nul;
        // Handles each complete NUL-ended message; a partial tail stays in `buffer` until more
        // bytes arrive.
        while ((nul = buffer.find('\0')) != std::string::npos) {
            const std::string message = buffer.substr(0, nul);
            buffer.erase(0, nul + 1);
            if (message == "ISREADY") {
                // Answers every handshake, including those of later games this client is paired
                // into.
                send("READYOK");
            } else if (message.rfind("GO ", 0) == 0) {
                // The same fixed shot for every GO; only that each game runs to its end matters
                // here.
                send("BESTSHOT 0.1 -30 0");
            } else if (message.rfind("GAMEOVER", 0) == 0 && !result.played) {
                result.played = true;
                ++finished;
            } else if (message.rfind("ERROR", 0) == 0) {
                result.refusal = message;
                ++finished;
                return result;
            }
        }
        // The 100 ms timeout lets the loop recheck `finished` and the deadline even when the
        // server is silent.
        pollfd ready{fd.get(), POLLIN, 0};
        if (::poll(&ready, 1, 100) <= 0)
            continue;
        const ssize_t got = ::recv(fd.get(), block, sizeof block, 0);
        // Zero or an error from recv means the connection is gone.
        if (got <= 0)
            break;
        buffer.append(block, static_cast<std::size_t>(got));
    }
    // A client that leaves without a GAMEOVER still counts, so the others do not wait on it until
    // the deadline.
    if (!result.played)
        ++finished;
    return result;
}

// "VmHWM:   12345 kB" of the process.
long peakKilobytes(pid_t pid) {
    // atol skips the spaces after "VmHWM:" and stops at " kB". Returns -1 when the line is not
    // found.
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

// User and system CPU time of the process, in seconds.
double cpuSeconds(pid_t pid) {
    // The command name sits in parentheses and may itself hold spaces or ')', so fields are taken
    // after the last ')'; close + 2 skips ") ".
    const std::string stat = fileText("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::vector<std::string> fields;
    std::string field;
    // A field is stored only when a space follows it.
    for (char c : stat.substr(close + 2)) {
        if (c == ' ') {
            fields.push_back(field);
            field.clear();
        } else {
            field.push_back(c);
        }
    }
    // Fields 14 and 15 of the whole line; 12 and 13 after the command.
    if (fields.size() < 13)
        return -1;
    // utime and stime are in clock ticks, here fields[11] and fields[12]. For example, 250 ticks
    // at 100 per second give 2.5 s.
    const double ticks = static_cast<double>(::sysconf(_SC_CLK_TCK));
    return (std::atof(fields[11].c_str()) + std::atof(fields[12].c_str())) / ticks;
}

} // namespace

int main(int argc, char** argv) {
    // Defaults to 50 pairs; any value below 1, including text that atoi reads as 0, becomes 1.
    const int pairs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    // The server is looked for in the directory of this program's own executable.
    const std::filesystem::path serverProgram =
        std::filesystem::read_symlink("/proc/self/exe").parent_path() / "kestrel-server";
    if (!std::filesystem::exists(serverProgram)) {
        std::fprintf(stderr, "bench_server_load: %s is not built\n", serverProgram.c_str());
        return 1;
    }
    ignoreSigpipe();
    // mkdtemp fills in the XXXXXX in place, so `pattern` then names the new directory.
    char pattern[] = "/tmp/kestrel-load-XXXXXX";
    if (!::mkdtemp(pattern))
        return 1;
    const std::filesystem::path dir = pattern;
    // Working inside the temporary directory puts the server's relative "accounts.db" and the Log
    // directory read below in it, so remove_all at the end takes them all.
    std::filesystem::current_path(dir);

    std::string error;
    {
        // The store lives only in this block, so it is destroyed before the server is spawned.
        auto store = AccountStore::open(dir / "accounts.db", error);
        if (!store) {
            std::fprintf(stderr, "bench_server_load: %s\n", error.c_str());
            return 1;
        }
        std::printf("making %d accounts...\n", 2 * pairs);
        std::fflush(stdout);
        for (int i = 0; i < 2 * pairs; ++i) {
            // Accounts p1000, p1001 and so on, each with password "pw" plus its digits (p1000 gets
            // pw1000), as playGames sends them.
            const std::string id = "p" + std::to_string(1000 + i);
            if (!store->addAccount(id, id, "pw" + id.substr(1), error)) {
                std::fprintf(stderr, "bench_server_load: %s\n", error.c_str());
                return 1;
            }
        }
    }

    // The server, its output on a pipe for the port it took.
    int out[2];
    if (::pipe(out) != 0)
        return 1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The server's stdout goes into the pipe, and its copy of the read end is closed.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    // Both limits are set to 2 * pairs + 10, so every client fits even though all come from one
    // loopback address. With 50 pairs this is 110.
    const std::string connections = std::to_string(2 * pairs + 10);
    // Port 0 lets the server choose a free port; it reports the port on stdout.
    std::vector<std::string> args = {
        serverProgram.string(), "--db",      "accounts.db",       "--port",   "0", "--ends", "1",
        "--max-connections",    connections, "--max-per-address", connections};
    std::vector<char*> argvServer;
    for (std::string& a : args)
        argvServer.push_back(a.data());
    argvServer.push_back(nullptr);
    pid_t server = -1;
    // The char pointers point into `args`, which outlives the spawn.
    if (posix_spawn(&server, argvServer[0], &actions, nullptr, argvServer.data(), environ) != 0)
        return 1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    UniqueFd serverOut(out[0]);

    std::string printed;
    std::uint16_t port = 0;
    const auto readServer = [&] {
        char block[4096];
        const ssize_t got = ::read(serverOut.get(), block, sizeof block);
        if (got > 0)
            printed.append(block, static_cast<std::size_t>(got));
        return got > 0;
    };
    // Reads until the "listening on port " line is complete. The phrase is 18 characters, so atoi
    // starts at the digits. If the server exits first, readServer fails and `port` stays 0.
    while (port == 0 && readServer()) {
        const std::size_t at = printed.find("listening on port ");
        const std::size_t end = at == std::string::npos ? at : printed.find('\n', at);
        if (end != std::string::npos)
            port = static_cast<std::uint16_t>(std::atoi(printed.c_str() + at + 18));
    }
    if (port == 0) {
        std::fprintf(stderr, "bench_server_load: the server did not start\n%s", printed.c_str());
        return 1;
    }

    // The server's lines are read all along: a full pipe would stop the server where it prints.
    std::thread drain([&] {
        while (readServer()) {
        }
    });
    const auto started = std::chrono::steady_clock::now();
    // One slot per client; each thread writes only its own index, so no lock is needed.
    std::vector<ClientResult> results(static_cast<std::size_t>(2 * pairs));
    std::vector<std::thread> clients;
    std::atomic<int> finished{0};
    for (int i = 0; i < 2 * pairs; ++i)
        clients.emplace_back([&, i] {
            results[static_cast<std::size_t>(i)] =
                playGames(port, "p" + std::to_string(1000 + i), finished, 2 * pairs);
        });
    for (std::thread& t : clients)
        t.join();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    // Peak memory and CPU are read before SIGTERM, while the server's /proc entry still exists.
    const long peak = peakKilobytes(server);
    const double cpu = cpuSeconds(server);
    ::kill(server, SIGTERM);
    // `printed` is read only after this join, so the counts below do not race the drain thread.
    drain.join(); // the pipe ends with the server
    const auto count = [&](const char* what) {
        int n = 0;
        // Steps one character past each match, so every occurrence is counted.
        for (std::size_t at = 0; (at = printed.find(what, at)) != std::string::npos; ++at)
            ++n;
        return n;
    };
    // Games the server reported as ended, and those whose report contains ", normal".
    const int gamesEnded = count(" ended: ");
    const int gamesPlayedOut = count(", normal");
    int status = 0;
    ::waitpid(server, &status, 0);

    int played = 0, refused = 0;
    for (const ClientResult& r : results) {
        played += r.played ? 1 : 0;
        if (!r.refusal.empty()) {
            ++refused;
            std::fprintf(stderr, "refused: %s\n", r.refusal.c_str());
        }
    }
    int logs = 0, complete = 0;
    // Each file in Log is read as a game record. It counts as complete with exactly one score,
    // matching --ends 1, and the text "ENDSTATE=NORMAL".
    for (const auto& entry : std::filesystem::directory_iterator(dir / "Log")) {
        ++logs;
        const auto record = readGameRecord(entry.path(), error);
        if (record && record->scores.size() == 1 &&
            fileText(entry.path()).find("ENDSTATE=NORMAL") != std::string::npos)
            ++complete;
    }

    std::printf("pairs                 %d\n", pairs);
    std::printf("games ended           %d, %d played out; %d of %d clients saw GAMEOVER\n",
                gamesEnded, gamesPlayedOut, played, 2 * pairs);
    std::printf("connections refused   %d\n", refused);
    // The games still running when the clients left end without their last end.
    std::printf("logs complete         %d of %d played out (%d logs)\n", complete, gamesPlayedOut,
                logs);
    std::printf("wall time             %.2f s\n", seconds);
    std::printf("server peak memory    %ld kB\n", peak);
    std::printf("server CPU time       %.3f s, %.1f ms per game (logins included)\n", cpu,
                1000.0 * cpu / std::max(1, gamesEnded));
    std::printf("server exit           %s\n",
                WIFEXITED(status) && WEXITSTATUS(status) == 0 ? "0" : "FAILED");
    std::filesystem::current_path("/");
    std::filesystem::remove_all(dir);
    // Success needs no refusals, a GAMEOVER for every client, a complete log for each played-out
    // game, at least one played-out game per pair, and a clean server exit.
    const bool ok = refused == 0 && played == 2 * pairs && complete == gamesPlayedOut &&
                    gamesPlayedOut >= pairs && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return ok ? 0 : 1;
}
