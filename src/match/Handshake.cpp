/*
 * Records the READYOK answers and the tick at which each engine seat began waiting.
 */
#include "match/Handshake.h"

namespace kestrel {

void Handshake::begin(std::array<bool, 2> person, std::uint32_t now) {
    for (std::size_t seat = 0; seat < 2; ++seat) {
        ready_[seat] = person[seat];
        // A since of 0 means "not waiting", so a tick of 0 is stored as 1.
        since_[seat] = person[seat] ? 0 : (now != 0 ? now : 1);
    }
}

bool Handshake::readyOk(int seat) {
    if (ready_[index(seat)])
        return false;
    ready_[index(seat)] = true;
    since_[index(seat)] = 0;
    return complete();
}

} // namespace kestrel
