// A thinking engine over pipes: its channel, and a reader thread that puts every message it
// writes into the match's inbox, then the end of its output if the engine ends by itself.
#pragma once

#include "match/PlayerChannel.h"
#include "match/PlayerSeat.h"

#include <memory>
#include <thread>

namespace kestrel {

class EngineSeat final : public PlayerSeat {
public:
    // Starts the engine at `path`; nullptr with the reason in `error` when it cannot start.
    static std::unique_ptr<EngineSeat> start(const std::string& path, const std::string& name,
                                             TrafficLog& traffic, std::string& error);
    EngineSeat(std::shared_ptr<PlayerChannel> channel, std::string name);
    // Ends the engine and waits for its reader.
    ~EngineSeat() override;

    SeatKind kind() const override { return SeatKind::Engine; }
    int send(std::string_view message, std::uint64_t* receivedBefore = nullptr,
             std::uint32_t* writtenAt = nullptr) override;
    void startReading(MatchInbox& inbox, int player) override;
    void end() override { channel_->terminate(); }

    // Shared so that the window can kill engines without waiting for the match.
    const std::shared_ptr<PlayerChannel>& channel() const { return channel_; }

private:
    std::shared_ptr<PlayerChannel> channel_;
    std::thread reader_;
};

} // namespace kestrel
