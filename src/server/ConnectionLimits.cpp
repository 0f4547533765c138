/*
 * Counts open connections, in all and per address, under one mutex; each admit() that returns true
 * needs one release() with the same address string.
 */
#include "server/ConnectionLimits.h"

namespace kestrel::server {

bool ConnectionLimits::admit(const std::string& address) {
    std::lock_guard guard(lock_);
    std::size_t& fromThere = byAddress_[address];
    if (open_ >= total_ || fromThere >= perAddress_) {
        // operator[] added a zero entry for a new address; it is removed so that refusals leave no
        // entries.
        if (fromThere == 0)
            byAddress_.erase(address);
        return false;
    }
    ++fromThere;
    ++open_;
    return true;
}

void ConnectionLimits::release(const std::string& address) {
    std::lock_guard guard(lock_);
    const auto it = byAddress_.find(address);
    // An address with no entry changes nothing.
    if (it == byAddress_.end())
        return;
    --open_;
    if (--it->second == 0)
        byAddress_.erase(it);
}

} // namespace kestrel::server
