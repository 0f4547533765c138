/*
 * Starts an engine's channel and carries its output into the match inbox on a reader thread of its
 * own. start() passes on the channel's failure reason. startReading launches the reader. The
 * destructor ends the channel first, then joins that thread.
 */
#include "match/EngineSeat.h"

#include "match/MatchInbox.h"

namespace kestrel {

std::unique_ptr<EngineSeat> EngineSeat::start(const std::string& path, const std::string& name,
                                              TrafficLog& traffic, std::string& error) {
    std::shared_ptr<PlayerChannel> channel = PlayerChannel::start(path, traffic, error);
    if (!channel)
        return nullptr;
    return std::make_unique<EngineSeat>(std::move(channel), name);
}

EngineSeat::EngineSeat(std::shared_ptr<PlayerChannel> channel, std::string name)
    : PlayerSeat(std::move(name)), channel_(std::move(channel)) {}

EngineSeat::~EngineSeat() {
    // Terminating first releases a reader blocked in readAll; joining before it would wait on an
    // engine that is still running.
    channel_->terminate();
    if (reader_.joinable())
        reader_.join();
}

int EngineSeat::send(std::string_view message, std::uint64_t* receivedBefore,
                     std::uint32_t* writtenAt) {
    return channel_->send(message, receivedBefore, writtenAt);
}

void EngineSeat::startReading(MatchInbox& inbox, int player) {
    reader_ = std::thread([this, &inbox, player] {
        std::vector<PlayerChannel::Received> messages;
        // The read blocks until the engine writes or ends, or terminate() releases it.
        while (channel_->readAll(messages) > 0)
            for (PlayerChannel::Received& message : messages)
                inbox.push(
                    {InboxItem::Kind::Reply, player, std::move(message.text), message.endMark});
        // After terminate() the end was asked for, so only an engine that ended by itself is
        // reported, with the channel's reason.
        if (!channel_->terminated())
            inbox.push({InboxItem::Kind::SeatEnded, player, channel_->endReason(), 0});
    });
}

} // namespace kestrel
