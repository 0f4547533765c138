// The person at the screen: nothing is written to them; their lines reach the match through
// MatchController::submitHumanLine.
#pragma once

#include "match/PlayerSeat.h"

namespace kestrel {

class PersonSeat final : public PlayerSeat {
public:
    explicit PersonSeat(std::string name) : PlayerSeat(std::move(name)) {}
    SeatKind kind() const override { return SeatKind::Person; }
    int send(std::string_view, std::uint64_t*, std::uint32_t*) override { return 0; }
    void startReading(MatchInbox&, int) override {}
    void end() override {}
};

} // namespace kestrel
