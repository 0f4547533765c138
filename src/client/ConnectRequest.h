// What a connection to a game server needs: where to connect and how to log in.
#pragma once

#include <cstdint>
#include <string>

namespace kestrel {

struct ConnectRequest {
    std::string address; // dotted IPv4, as typed
    std::uint16_t port = 0;
    std::string id;
    // Kept in memory only: never shown, logged or stored.
    std::string password;
    std::string name;
};

} // namespace kestrel
