#include "client/ServerConnection.h"

#include "client/ServerFraming.h"
#include "model/WipeText.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kestrel {
namespace {

// The server's address: dotted IPv4 as the dialog takes it, or an IPv6 literal for the
// headless client. Anything else (a host name) cannot be connected to.
bool socketAddressOf(const ConnectRequest& request, sockaddr_storage& address, socklen_t& length) {
    address = {};
    auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
    if (::inet_pton(AF_INET, request.address.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(request.port);
        length = sizeof(sockaddr_in);
        return true;
    }
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
    if (::inet_pton(AF_INET6, request.address.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(request.port);
        length = sizeof(sockaddr_in6);
        return true;
    }
    return false;
}

} // namespace

ServerConnection::ServerConnection(ConnectionEvents& events)
    : events_(events), stop_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

ServerConnection::~ServerConnection() {
    disconnect();
    wait();
}

bool ServerConnection::connect(ConnectRequest request) {
    if (running_.load())
        return false;
    wait();
    // A stop asked for an earlier connection does not stop this one.
    std::uint64_t drained = 0;
    while (::read(stop_.get(), &drained, sizeof drained) > 0) {
    }
    running_ = true;
    thread_ =
        std::thread([this, request = std::move(request)]() mutable { run(std::move(request)); });
    return true;
}

void ServerConnection::wait() {
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
        thread_.join();
}

void ServerConnection::disconnect() {
    const bool wasConnected = connected_.exchange(false);
    if (wasConnected)
        sendBytes(std::string_view("LOGOUT\0", 7));
    {
        // Shut down rather than closed: the receiving thread still waits on the descriptor,
        // which must not be reused under it. That thread closes it.
        std::lock_guard guard(socketLock_);
        if (socket_.valid())
            ::shutdown(socket_.get(), SHUT_RDWR);
    }
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(stop_.get(), &one, sizeof one);
    if (wasConnected)
        events_.connectionClosed();
}

void ServerConnection::send(std::string_view text) {
    if (!connected_.load())
        return;
    std::string bytes(text);
    bytes.push_back('\0');
    sendBytes(bytes);
}

bool ServerConnection::sendBytes(std::string_view bytes) {
    std::lock_guard guard(socketLock_);
    if (!socket_.valid())
        return false;
    while (!bytes.empty()) {
        const ssize_t sent = ::send(socket_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR)
                continue;
            return false; // broken, or the send timeout ran out
        }
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

bool ServerConnection::stopRequested() const {
    pollfd stop{stop_.get(), POLLIN, 0};
    return ::poll(&stop, 1, 0) > 0;
}

bool ServerConnection::waitFor(int fd, short events, int timeoutMs) const {
    pollfd fds[2] = {{stop_.get(), POLLIN, 0}, {fd, events, 0}};
    const nfds_t count = fd >= 0 ? 2 : 1;
    for (;;) {
        const int ready = ::poll(fds, count, timeoutMs);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0 || (fds[0].revents & POLLIN))
            return false;
        return ready > 0 || fd < 0;
    }
}

void ServerConnection::closeSocket() {
    std::lock_guard guard(socketLock_);
    socket_.reset();
}

bool ServerConnection::connectOnce(const ConnectRequest& request, std::string& reason) {
    sockaddr_storage address{};
    socklen_t length = 0;
    if (!socketAddressOf(request, address, length)) {
        reason = "\"" + request.address + "\" is not a numeric address";
        return false;
    }
    // A fresh socket for every attempt: a socket whose connect failed cannot be relied on
    // to connect again.
    UniqueFd fd(::socket(address.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd.valid()) {
        reason = std::string("cannot create a socket: ") + std::strerror(errno);
        return false;
    }
    int error = 0;
    if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        if (errno != EINPROGRESS) {
            error = errno;
        } else {
            if (!waitFor(fd.get(), POLLOUT, -1)) {
                reason = "stopped";
                return false;
            }
            socklen_t size = sizeof error;
            if (::getsockopt(fd.get(), SOL_SOCKET, SO_ERROR, &error, &size) != 0)
                error = errno;
        }
    }
    if (error != 0) {
        reason = std::strerror(error);
        return false;
    }
    // Blocking from here, with a bound on how long a send may wait for a server that does
    // not read.
    const int flags = ::fcntl(fd.get(), F_GETFL);
    ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
    timeval timeout{static_cast<time_t>(kSendTimeout.count()), 0};
    ::setsockopt(fd.get(), SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    std::lock_guard guard(socketLock_);
    socket_ = std::move(fd);
    return true;
}

void ServerConnection::run(ConnectRequest request) {
    std::string reason;
    while (!connectOnce(request, reason)) {
        if (stopRequested() || !events_.retryConnect(reason) || stopRequested()) {
            wipeText(request.password);
            running_ = false;
            return;
        }
    }
    connected_ = true;
    events_.connectionOpened();
    std::string login = "LOGIN " + request.id + " " + request.password + " " + request.name;
    login.push_back('\0');
    sendBytes(login);
    wipeText(login);
    wipeText(request.password);

    receive();

    // Already said when the disconnect command ended the connection.
    const bool wasConnected = connected_.exchange(false);
    closeSocket();
    if (wasConnected)
        events_.connectionClosed();
    running_ = false;
}

void ServerConnection::receive() {
    int fd = -1;
    {
        std::lock_guard guard(socketLock_);
        fd = socket_.get(); // closed only by this thread, after this loop
    }
    ServerFraming framing;
    char block[kReceiveBlock];
    const int pauseMs = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(kClosedServerPause).count());
    while (connected_.load()) {
        if (!waitFor(fd, POLLIN, -1))
            return;
        const ssize_t received = ::recv(fd, block, sizeof block, 0);
        if (received < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return;
        }
        if (received == 0) {
            // The server closed its side. It is answered, so that a connection it has really
            // dropped shows as a failing send; until then it is looked at once a pause.
            if (!connected_.load() || !sendBytes(std::string_view("\0\0", 2)))
                return;
            if (!waitFor(-1, 0, pauseMs))
                return;
            continue;
        }
        for (const std::string& message :
             framing.feed(std::string_view(block, static_cast<std::size_t>(received))))
            events_.serverMessage(message);
    }
}

} // namespace kestrel
