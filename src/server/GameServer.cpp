/*
 * Runs the server. listen() binds one listening socket, and run() polls it together with an
 * eventfd. run() accepts clients and collects finished games and connection threads. Each accepted
 * client gets a ClientLink and a thread running serve(), which logs the client in, enters it in
 * the lobby and passes its messages to the game it is attached to until the connection ends. When
 * the lobby pairs two players, a ServerGame starts, and when that game ends both players rejoin.
 * stop() may be called from any thread; the shutdown then aborts games, closes links and joins
 * threads.
 */
#include "server/GameServer.h"

#include "client/ServerWords.h"
#include "match/Protocol.h"
#include "model/WipeText.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kestrel::server {
using namespace network;
namespace {

// The address without its port; an IPv4 client reaching the IPv6 socket shows as IPv4, so
// that it counts against the same limits either way.
std::string addressText(const sockaddr_storage& address) {
    // Stays "?" for an address of neither family.
    char text[INET6_ADDRSTRLEN] = "?";
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        ::inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
    } else if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        if (IN6_IS_ADDR_V4MAPPED(&v6.sin6_addr))
            ::inet_ntop(AF_INET, &v6.sin6_addr.s6_addr[12], text, sizeof text);
        else
            ::inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
    }
    return text;
}

} // namespace

GameServer::GameServer(ServerOptions options, AccountStore& store, const ShotPhysics& physics,
                       Print print)
    : options_(std::move(options)), store_(store), physics_(physics), print_(std::move(print)),
      limits_(options_.maxConnections, options_.maxPerAddress), throttle_(options_.throttle),
      wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
      loginSlots_(std::clamp(options_.concurrentLogins, 1, 64)) {}

GameServer::~GameServer() {
    // stop() wakes run() and any login pause; when run() has already shut down, shutDown() finds
    // empty lists.
    stop();
    shutDown();
}

bool GameServer::listen(std::string& error) {
    // One socket for both families where the system allows it, else IPv4 alone.
    UniqueFd fd(::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const int on = 1, off = 0;
    if (fd.valid()) {
        ::setsockopt(fd.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        ::setsockopt(fd.get(), IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off);
        sockaddr_in6 any{};
        any.sin6_family = AF_INET6;
        any.sin6_addr = in6addr_any;
        any.sin6_port = htons(options_.port);
        if (::bind(fd.get(), reinterpret_cast<sockaddr*>(&any), sizeof any) != 0)
            fd.reset();
    }
    if (!fd.valid()) {
        fd.reset(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (!fd.valid()) {
            error = std::string("cannot create a socket: ") + std::strerror(errno);
            return false;
        }
        ::setsockopt(fd.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in any{};
        any.sin_family = AF_INET;
        any.sin_addr.s_addr = htonl(INADDR_ANY);
        any.sin_port = htons(options_.port);
        if (::bind(fd.get(), reinterpret_cast<sockaddr*>(&any), sizeof any) != 0) {
            error = "cannot listen on port " + std::to_string(options_.port) + ": " +
                    std::strerror(errno);
            return false;
        }
    }
    if (::listen(fd.get(), 128) != 0) {
        error = std::string("cannot listen: ") + std::strerror(errno);
        return false;
    }
    // Reads the port back, so that port 0 in the options yields the port the system chose.
    sockaddr_storage bound{};
    socklen_t length = sizeof bound;
    ::getsockname(fd.get(), reinterpret_cast<sockaddr*>(&bound), &length);
    port_ = ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6&>(bound).sin6_port
                                              : reinterpret_cast<sockaddr_in&>(bound).sin_port);
    listeners_.push_back(std::move(fd));
    return true;
}

void GameServer::stop() {
    {
        // Set under stopLock_, so that a wait in pauseUnlessStopping cannot miss it between its
        // check and its sleep.
        std::lock_guard guard(stopLock_);
        stopping_ = true;
    }
    stopped_.notify_all();
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(wake_.get(), &one, sizeof one);
}

void GameServer::run() {
    std::vector<pollfd> fds;
    while (!stopping_.load()) {
        fds.clear();
        fds.push_back({wake_.get(), POLLIN, 0});
        for (const UniqueFd& listener : listeners_)
            fds.push_back({listener.get(), POLLIN, 0});
        const int ready = ::poll(fds.data(), fds.size(), -1);
        if (ready < 0 && errno != EINTR)
            break;
        if (fds[0].revents & POLLIN) {
            std::uint64_t drained = 0;
            while (::read(wake_.get(), &drained, sizeof drained) > 0) {
            }
        }
        for (std::size_t i = 1; i < fds.size(); ++i)
            if (fds[i].revents & POLLIN)
                accept(fds[i].fd);
        // Runs after every wake, and serve() and gameEnded() write the eventfd so that finished
        // work is collected.
        reap();
    }
    shutDown();
}

void GameServer::accept(int listener) {
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    UniqueFd fd(::accept4(listener, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC));
    if (!fd.valid())
        return; // the client gave up already, or descriptors ran out: the next one may do
    const std::string address = addressText(peer);
    // The || skips admit() while stopping, so a refused client is never counted or released; the
    // notice is best effort, and the descriptor closes on return.
    if (stopping_.load() || !limits_.admit(address)) {
        const std::string full = std::string(kServerFull) + '\0';
        [[maybe_unused]] const auto sent =
            ::send(fd.get(), full.data(), full.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        return;
    }
    // A client whose machine vanished sends no end of its connection; keep-alive probes find
    // it within a few minutes, so that its game does not wait for it for ever.
    const int on = 1, idle = 60, interval = 10, probes = 6;
    ::setsockopt(fd.get(), SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
    ::setsockopt(fd.get(), IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
    ::setsockopt(fd.get(), IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
    ::setsockopt(fd.get(), IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof probes);
    std::lock_guard guard(connectionsLock_);
    Connection& connection = connections_.emplace_back();
    connection.link = std::make_shared<ClientLink>(std::move(fd), address, options_.limits);
    // The thread keeps a reference into connections_; a std::list element keeps its address until
    // reap() splices it out after done is set.
    connection.thread = std::thread([this, &connection] { serve(connection); });
}

void GameServer::serve(Connection& connection) {
    ClientLink& link = *connection.link;
    Account account;
    if (logIn(link, account)) {
        bool first = false;
        {
            std::lock_guard guard(onlineLock_);
            // insert's second is false when the ID is already online, which allows one login per
            // account at a time.
            first = online_.insert(account.id).second;
        }
        if (!first) {
            link.send(kAlreadyLoggedIn);
            link.close("already logged in");
        } else {
            print_("login: " + account.id + " from " + link.address());
            join({connection.link, account});
            std::string message;
            std::uint64_t endMark = 0;
            while (link.next(message, endMark, std::nullopt) == ClientLink::Read::Message) {
                const auto words = protocol::wordsOf(message);
                if (!words.empty() && protocol::isCommand(words[0], kLogout)) {
                    link.close("it logged out");
                    break;
                }
                // Outside a game there is nobody to answer; the message is dropped.
                link.deliver(std::move(message), endMark);
            }
            link.reportEnd();
            lobby_.remove(link);
            {
                std::lock_guard guard(onlineLock_);
                online_.erase(account.id);
            }
            print_("logout: " + account.id + " (" + link.closeReason() + ")");
        }
    }
    // The limit is released after the close, so that a new connection is admitted only once this
    // one is shut down.
    link.close("the connection has ended");
    limits_.release(link.address());
    // Set last: reap() joins only threads that are done, and this one only returns from here on.
    connection.done = true;
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(wake_.get(), &one, sizeof one);
}

bool GameServer::pauseUnlessStopping(std::chrono::milliseconds pause) {
    std::unique_lock lock(stopLock_);
    // True when the whole pause passed; false as soon as stop() is called.
    return !stopped_.wait_for(lock, pause, [this] { return stopping_.load(); });
}

bool GameServer::logIn(ClientLink& link, Account& account) {
    std::string message;
    std::uint64_t endMark = 0;
    const ClientLink::Read read = link.next(message, endMark, options_.loginDeadline);
    if (read == ClientLink::Read::TimedOut) {
        link.send(kLoginTimedOut);
        link.close("no login in time");
        return false;
    }
    if (read != ClientLink::Read::Message)
        return false;
    // "LOGIN id password name"; the name the client gives is not used: players are shown by
    // their accounts' names.
    const auto words = protocol::wordsOf(message);
    const std::string address = link.address();
    const auto delay = throttle_.delayFor(address, LoginThrottle::Clock::now());
    // The throttle's pause comes before any hashing, and a stop during it abandons the login.
    if (delay.count() > 0 && !pauseUnlessStopping(delay)) {
        wipeText(message);
        return false;
    }
    std::optional<Account> verified;
    // A line that is not a LOGIN with an ID and a password counts as a failed attempt for the
    // throttle too.
    if (words.size() >= 3 && protocol::isCommand(words[0], kLogin)) {
        // A flood of logins waits here rather than taking memory for each at once.
        loginSlots_.acquire();
        verified = store_.verify(words[1], words[2]);
        loginSlots_.release();
    }
    wipeText(message);
    if (!verified) {
        throttle_.failed(address, LoginThrottle::Clock::now());
        link.send(kLoginRefused);
        link.close("its login was refused");
        print_("login refused from " + address);
        return false;
    }
    throttle_.succeeded(address);
    account = *verified;
    return true;
}

void GameServer::join(WaitingPlayer player) {
    if (stopping_.load() || player.link->closed())
        return;
    // lobby_.add gives back a pair when a second player is waiting.
    if (auto pair = lobby_.add(std::move(player)))
        startGame(std::move(*pair));
}

void GameServer::startGame(Lobby::Pair pair) {
    std::lock_guard guard(gamesLock_);
    // Checked under gamesLock_, which shutDown() also takes to empty games_, so no game is added
    // after that.
    if (stopping_.load())
        return;
    const int number = ++gamesStarted_;
    auto game =
        std::make_unique<ServerGame>(number, std::move(pair), options_.rules, physics_, store_,
                                     print_, [this](ServerGame& ended) { gameEnded(ended); });
    std::string error;
    if (!game->start(error)) {
        print_("game " + std::to_string(number) + " not started: " + error);
        for (int seat = 0; seat < 2; ++seat)
            game->player(seat).link->close("its game could not start");
    }
    // Kept even when it failed to start, with both of its links closed.
    games_.push_back(std::move(game));
}

void GameServer::gameEnded(ServerGame& game) {
    // Both players are free again; those still here wait for the next game.
    for (int seat = 0; seat < 2; ++seat)
        join(game.player(seat));
    const std::uint64_t one = 1;
    // Wakes run(), so that reap() collects the finished game.
    [[maybe_unused]] const auto written = ::write(wake_.get(), &one, sizeof one);
}

void GameServer::reap() {
    std::list<std::unique_ptr<ServerGame>> over;
    {
        std::lock_guard guard(gamesLock_);
        // splice moves nodes without copying, so games and threads keep their addresses while they
        // are collected.
        for (auto it = games_.begin(); it != games_.end();)
            if ((*it)->finished())
                over.splice(over.end(), games_, it++);
            else
                ++it;
    }
    over.clear(); // each waits for its referee's thread, outside the lock that thread may want
    std::list<Connection> ended;
    {
        std::lock_guard guard(connectionsLock_);
        for (auto it = connections_.begin(); it != connections_.end();)
            if (it->done.load())
                ended.splice(ended.end(), connections_, it++);
            else
                ++it;
    }
    // Joined outside connectionsLock_, so that accept() is not held up by a thread that is ending.
    for (Connection& connection : ended)
        connection.thread.join();
}

void GameServer::shutDown() {
    // The listeners close first, so that no client arrives while the rest ends.
    listeners_.clear();
    std::list<std::unique_ptr<ServerGame>> games;
    {
        std::lock_guard guard(gamesLock_);
        games.swap(games_);
    }
    for (const auto& game : games)
        game->abort();
    games.clear();
    std::list<Connection> connections;
    {
        std::lock_guard guard(connectionsLock_);
        connections.swap(connections_);
    }
    // Every link is closed before any join, so that each serve() thread leaves its next() and can
    // finish.
    for (Connection& connection : connections)
        connection.link->close("the server is stopping");
    for (Connection& connection : connections)
        if (connection.thread.joinable())
            connection.thread.join();
}

} // namespace kestrel::server
