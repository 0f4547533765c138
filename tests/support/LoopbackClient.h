// A client of a game server on 127.0.0.1 for the server's tests: sends messages with their
// NUL and reads the server's, one at a time. Every wait has the safety net only.
#pragma once

#include "match/UniqueFd.h"
#include "support/WaitUntil.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstdint>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <vector>

namespace kestrel::test {

class LoopbackClient {
public:
    explicit LoopbackClient(std::uint16_t port)
        : socket_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        if (::connect(socket_.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            socket_.reset();
    }

    bool connected() const { return socket_.valid(); }

    void send(std::string_view message) { sendRaw(std::string(message) + '\0'); }
    void sendRaw(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t sent = ::send(socket_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (sent <= 0)
                return;
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        }
    }

    // The next message, or nothing once the server has closed the connection.
    std::optional<std::string> next() {
        for (;;) {
            const std::size_t nul = buffer_.find('\0');
            if (nul != std::string::npos) {
                std::string message = buffer_.substr(0, nul);
                buffer_.erase(0, nul + 1);
                received_.push_back(message);
                return message;
            }
            if (!readSome())
                return std::nullopt;
        }
    }
    // Reads up to the first message that starts with `prefix`; nothing if the connection
    // ended first.
    std::optional<std::string> nextStartingWith(std::string_view prefix) {
        while (auto message = next())
            if (message->rfind(prefix, 0) == 0)
                return message;
        return std::nullopt;
    }
    // Reads until the server closes; true when it did.
    bool waitForClose() {
        while (next()) {
        }
        return closed_;
    }
    // Every message read so far.
    const std::vector<std::string>& received() const { return received_; }

    void close() { socket_.reset(); }

private:
    bool readSome() {
        if (closed_ || !socket_.valid())
            return false;
        pollfd ready{socket_.get(), POLLIN, 0};
        const auto safetyMs = static_cast<int>(std::chrono::milliseconds(kSafetyNet).count());
        if (::poll(&ready, 1, safetyMs) <= 0)
            return false;
        char block[4096];
        const ssize_t got = ::recv(socket_.get(), block, sizeof block, 0);
        if (got <= 0) {
            closed_ = true;
            return false;
        }
        buffer_.append(block, static_cast<std::size_t>(got));
        return true;
    }

    UniqueFd socket_;
    std::string buffer_;
    std::vector<std::string> received_;
    bool closed_ = false;
};

} // namespace kestrel::test
