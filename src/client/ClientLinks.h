// The two ends a client line can be passed to: the game server and the relay engine. The
// real ends (socket, engine pipe) come with network play; until then, and in tests, other
// implementations stand in.
#pragma once

#include <string_view>

namespace kestrel {

class ServerLink {
public:
    virtual ~ServerLink() = default;
    // The connected flag: set from a successful login until the connection is closed.
    virtual bool connected() const = 0;
    // One send of `text` followed by a NUL byte; a failure is noticed by the receiver, not here.
    virtual void send(std::string_view text) = 0;
};

class RelayEngine {
public:
    virtual ~RelayEngine() = default;
    // The engine-in-use flag: a relay engine runs and answers the server itself.
    virtual bool inUse() const = 0;
    // One write of `text` followed by a NUL byte to the engine's standard input.
    virtual void write(std::string_view text) = 0;
};

// No server: the viewer is not connected.
class NoServer final : public ServerLink {
public:
    bool connected() const override { return false; }
    void send(std::string_view) override {}
};

// No relay engine: the person at the window answers.
class NoRelayEngine final : public RelayEngine {
public:
    bool inUse() const override { return false; }
    void write(std::string_view) override {}
};

} // namespace kestrel
