// One player of a match as the referee sees it: messages go out, replies come in through the
// match's inbox, and it can be ended. The referee knows a seat's kind only where the rules
// differ: a person gets no ISREADY and gives target points, not deliveries.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kestrel {

class MatchInbox;

enum class SeatKind { Engine, Person, Network };

class PlayerSeat {
public:
    virtual ~PlayerSeat() = default;

    virtual SeatKind kind() const = 0;
    bool isPerson() const { return kind() == SeatKind::Person; }
    const std::string& name() const { return name_; }

    // Sends one message; the bytes written, 0 when the seat is not written to, -1 on failure.
    // `receivedBefore`, when given, gets the count of bytes received from the seat just
    // before the message went out, and `writtenAt` the tick of the write (left alone when
    // nothing is written).
    virtual int send(std::string_view message, std::uint64_t* receivedBefore = nullptr,
                     std::uint32_t* writtenAt = nullptr) = 0;
    // From now on the seat's replies go to `inbox` as those of `player`.
    virtual void startReading(MatchInbox& inbox, int player) = 0;
    // Ends the seat (an engine is killed and reaped); any thread, any time, more than once.
    virtual void end() = 0;

protected:
    explicit PlayerSeat(std::string name) : name_(std::move(name)) {}

private:
    std::string name_;
};

} // namespace kestrel
