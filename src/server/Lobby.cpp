/*
 * Keeps a first-come queue of waiting clients under one mutex: add prunes closed links, queues the
 * newcomer and hands out the two oldest entries once two wait, and remove drops a client that
 * left.
 */
#include "server/Lobby.h"

#include <algorithm>

namespace kestrel::server {

void Lobby::dropClosed() {
    std::erase_if(queue_, [](const WaitingPlayer& p) { return p.link->closed(); });
}

std::optional<Lobby::Pair> Lobby::add(WaitingPlayer player) {
    std::lock_guard guard(lock_);
    dropClosed();
    const bool waiting = std::any_of(queue_.begin(), queue_.end(),
                                     [&](const WaitingPlayer& p) { return p.link == player.link; });
    if (!waiting && !player.link->closed())
        queue_.push_back(std::move(player));
    if (queue_.size() < 2)
        return std::nullopt;
    // queue_[0] has waited longest, so it becomes pair.first, the seat that plays first.
    Pair pair{std::move(queue_[0]), std::move(queue_[1])};
    queue_.erase(queue_.begin(), queue_.begin() + 2);
    return pair;
}

void Lobby::remove(const ClientLink& link) {
    std::lock_guard guard(lock_);
    std::erase_if(queue_, [&](const WaitingPlayer& p) { return p.link.get() == &link; });
}

} // namespace kestrel::server
