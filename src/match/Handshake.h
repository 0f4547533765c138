// The start handshake of a game: every engine seat is sent ISREADY and the game begins once
// each has answered READYOK. A person's seat is ready at once.
#pragma once

#include <array>
#include <cstdint>

namespace kestrel {

class Handshake {
public:
    // A new game at tick `now`; `person` marks the seats that need no handshake.
    void begin(std::array<bool, 2> person, std::uint32_t now);
    // A READYOK from `seat`; true exactly when it completes the handshake.
    bool readyOk(int seat);
    bool complete() const { return ready_[0] && ready_[1]; }
    // The seat was sent ISREADY at since(seat) and has not answered yet.
    bool awaiting(int seat) const { return !ready_[index(seat)] && since_[index(seat)] != 0; }
    std::uint32_t since(int seat) const { return since_[index(seat)]; }
    // The seat no longer counts as waiting (it lost the game meanwhile).
    void forget(int seat) { since_[index(seat)] = 0; }

private:
    static std::size_t index(int seat) { return static_cast<std::size_t>(seat); }
    std::array<bool, 2> ready_{};
    std::array<std::uint32_t, 2> since_{};
};

} // namespace kestrel
