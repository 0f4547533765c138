// What a client sends to the game server, as the server's link takes it apart: the bytes go
// through a socket in pieces, and every message handed on must be whole, bounded and in order.
#include "FuzzCheck.h"

#include "match/UniqueFd.h"
#include "server/ClientLink.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <thread>

namespace {

using kestrel::fuzz::require;
using kestrel::server::ClientLink;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > 64 * 1024)
        return 0;
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
        return 0;
    kestrel::UniqueFd client(fds[1]);
    ClientLink::Limits limits;
    limits.maxMessage = 64;
    limits.maxOverlong = 3;
    ClientLink link{kestrel::UniqueFd(fds[0]), "fuzz", limits};

    // The first byte is the size of the pieces the rest is sent in, by a client of its own
    // that then goes: the link ends after the last message.
    const std::size_t piece = 1 + data[0] % 97;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::thread sender([&client, bytes, piece] {
        for (std::size_t at = 0; at < bytes.size(); at += piece) {
            const std::string_view part = bytes.substr(at, piece);
            if (::send(client.get(), part.data(), part.size(), MSG_NOSIGNAL) < 0)
                break;
        }
        client.reset();
    });

    std::string message;
    std::uint64_t endMark = 0, lastMark = 0;
    ClientLink::Read read = ClientLink::Read::Message;
    for (;;) {
        // No deadline: a link that never sees the client go is a hang the fuzzer reports.
        read = link.next(message, endMark, std::nullopt);
        if (read != ClientLink::Read::Message)
            break;
        require(message.size() <= limits.maxMessage, "a message is at most the limit");
        require(message.find('\0') == std::string::npos, "a message holds no NUL");
        require(endMark > lastMark && endMark <= bytes.size(), "messages end in order");
        require(bytes[endMark - 1] == '\0', "a message ends at a NUL");
        require(bytes.substr(endMark - 1 - message.size(), message.size()) == message,
                "a message is the bytes before its NUL");
        lastMark = endMark;
    }
    require(read == ClientLink::Read::Closed, "the link ends with the client");
    // A link closed for too many over-long messages stops reading: the sender may be waiting.
    link.close("done");
    sender.join();
    return 0;
}
