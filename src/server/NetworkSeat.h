// A network client as a seat of the referee: messages go out on its connection, its replies
// come in through the connection's reading thread. Ending the seat releases the client from
// the game; the connection stays, so the client can be paired again.
#pragma once

#include "match/PlayerSeat.h"
#include "server/ClientLink.h"

#include <atomic>
#include <memory>

namespace kestrel::server {

class NetworkSeat final : public PlayerSeat {
public:
    NetworkSeat(std::shared_ptr<ClientLink> link, std::string name)
        : PlayerSeat(std::move(name)), link_(std::move(link)) {}
    ~NetworkSeat() override { end(); }

    SeatKind kind() const override { return SeatKind::Network; }
    int send(std::string_view message, std::uint64_t* receivedBefore = nullptr,
             std::uint32_t* writtenAt = nullptr) override;
    void startReading(MatchInbox& inbox, int player) override {
        inbox_ = &inbox;
        link_->attach(inbox, player);
    }
    void end() override {
        if (inbox_)
            link_->detach(*inbox_);
    }

private:
    std::shared_ptr<ClientLink> link_;
    // The game this seat belongs to, once it reads; only that game is left on end().
    std::atomic<MatchInbox*> inbox_{nullptr};
};

} // namespace kestrel::server
