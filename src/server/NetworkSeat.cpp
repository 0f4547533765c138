/*
 * Sends a referee message on the client's link, first filling the optional outputs with the link's
 * received mark and the tick count, and returns the message size plus one when the link takes it,
 * or -1.
 */
#include "server/NetworkSeat.h"

#include "match/TickClock.h"

namespace kestrel::server {

int NetworkSeat::send(std::string_view message, std::uint64_t* receivedBefore,
                      std::uint32_t* writtenAt) {
    if (receivedBefore)
        *receivedBefore = link_->receivedMark();
    if (writtenAt)
        *writtenAt = tickCount();
    return link_->send(message) ? static_cast<int>(message.size() + 1) : -1;
}

} // namespace kestrel::server
