// Logged-in clients waiting for a game, paired first come, first paired.
#pragma once

#include "server/AccountStore.h"
#include "server/ClientLink.h"

#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace kestrel::server {

struct WaitingPlayer {
    std::shared_ptr<ClientLink> link;
    Account account;
};

class Lobby {
public:
    using Pair = std::pair<WaitingPlayer, WaitingPlayer>;

    // Adds a client; the two who waited longest once two are waiting (the first of them sits
    // first). A client already waiting is not added twice; a closed one is passed over.
    std::optional<Pair> add(WaitingPlayer player);
    // A client that left while waiting.
    void remove(const ClientLink& link);

private:
    void dropClosed(); // with lock_ held

    std::mutex lock_;
    std::deque<WaitingPlayer> queue_;
};

} // namespace kestrel::server
