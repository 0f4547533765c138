// A network client as a seat of the referee: messages go out on its connection, its replies
// come in through the connection's reading thread. Ending the seat releases the client from
// the game; the connection stays, so the client can be paired again.
#pragma once

#include "match/PlayerSeat.h"
#include "server/ClientLink.h"

#include <memory>

namespace kestrel::server {

class NetworkSeat final : public PlayerSeat {
public:
    NetworkSeat(std::shared_ptr<ClientLink> link, std::string name)
        : PlayerSeat(std::move(name)), link_(std::move(link)) {}
    ~NetworkSeat() override { link_->detach(); }

    SeatKind kind() const override { return SeatKind::Network; }
    int send(std::string_view message, std::uint64_t* receivedBefore = nullptr,
             std::uint32_t* writtenAt = nullptr) override;
    void startReading(MatchInbox& inbox, int player) override { link_->attach(inbox, player); }
    void end() override { link_->detach(); }

private:
    std::shared_ptr<ClientLink> link_;
};

} // namespace kestrel::server
