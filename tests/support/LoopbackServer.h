// A game server's end of one connection, on 127.0.0.1, for the client's tests: it accepts a
// client, sends raw bytes and reads what the client sent. Every wait has the safety net only.
#pragma once

#include "match/UniqueFd.h"
#include "support/WaitUntil.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <string_view>
#include <sys/socket.h>

namespace kestrel::test {

class LoopbackServer {
public:
    LoopbackServer() : listener_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(listener_.get(), reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(listener_.get(), 4) != 0 ||
            ::getsockname(listener_.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0)
            listener_.reset();
        port_ = ntohs(address.sin_port);
    }

    bool listening() const { return listener_.valid(); }
    std::uint16_t port() const { return port_; }

    // Waits for the next client; false when none came.
    bool accept() {
        pollfd ready{listener_.get(), POLLIN, 0};
        if (::poll(&ready, 1, static_cast<int>(kSafetyNetMs)) <= 0)
            return false;
        client_.reset(::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC));
        received_.clear();
        return client_.valid();
    }

    void send(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t sent = ::send(client_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (sent <= 0)
                return;
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        }
    }

    // Reads until what the client sent holds `needle`; everything read so far either way.
    std::string receiveUntil(std::string_view needle) {
        waitUntil([&] { return received_.find(needle) != std::string::npos || !readSome(); });
        return received_;
    }
    // What has arrived so far, after one short look for more (for waits that must keep
    // another loop turning meanwhile).
    std::string receivedSoFar() {
        readSome();
        return received_;
    }
    // Reads until the client closes its side (or the connection fails); everything read.
    std::string receiveUntilClosed() {
        waitUntil([&] { return !readSome(); });
        return received_;
    }

    // Ends our sending side only: the client's receives return 0, its sends still arrive.
    void closeSending() { ::shutdown(client_.get(), SHUT_WR); }
    void close() { client_.reset(); }
    // Stops accepting: a later connect is refused.
    void stopListening() { listener_.reset(); }

private:
    static constexpr long kSafetyNetMs = std::chrono::milliseconds(kSafetyNet).count();

    // One wait for bytes, a short one; false once the client's side has ended.
    bool readSome() {
        pollfd ready{client_.get(), POLLIN, 0};
        if (::poll(&ready, 1, 20) <= 0)
            return true;
        char block[4096];
        const ssize_t got = ::recv(client_.get(), block, sizeof block, 0);
        if (got <= 0)
            return false;
        received_.append(block, static_cast<std::size_t>(got));
        return true;
    }

    UniqueFd listener_;
    UniqueFd client_;
    std::uint16_t port_ = 0;
    std::string received_;
};

} // namespace kestrel::test
