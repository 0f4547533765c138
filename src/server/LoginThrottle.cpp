/*
 * Tracks failed logins per address in a list ordered by last failure, quietest first, with a map
 * from address to list node for cheap lookup and moves. Each locked call first drops entries from
 * the front that have been quiet for quietPeriod. failed moves or adds the address at the back and
 * counts the failure, and delayFor turns the count beyond freeFailures into a doubling delay.
 */
#include "server/LoginThrottle.h"

#include <algorithm>
#include <iterator>
#include <limits>

namespace kestrel {

std::chrono::milliseconds LoginThrottle::delayFor(const std::string& address,
                                                  Clock::time_point now) {
    const std::lock_guard lock(mutex_);
    forgetExpired(now);
    const auto found = byAddress_.find(address);
    if (found == byAddress_.end() || expired(*found->second, now))
        return std::chrono::milliseconds(0);
    // With freeFailures 3, firstDelay 1000 ms and cap 30000 ms, a count of 3 gives 1000 ms, a
    // count of 5 doubles twice to 4000 ms, and a count of 9 reaches 32000 ms and is clipped to
    // 30000; below 3 there is no delay.
    int beyondFree = found->second->count - limits_.freeFailures;
    if (beyondFree < 0)
        return std::chrono::milliseconds(0);
    // Doubling stops at the cap: a count of thousands neither loops long nor overflows.
    auto delay = limits_.firstDelay;
    for (; beyondFree > 0 && delay.count() > 0 && delay < limits_.longestDelay; --beyondFree)
        delay *= 2;
    return std::min(delay, limits_.longestDelay);
}

void LoginThrottle::failed(const std::string& address, Clock::time_point now) {
    const std::lock_guard lock(mutex_);
    forgetExpired(now);
    auto found = byAddress_.find(address);
    if (found == byAddress_.end()) {
        if (limits_.addresses == 0)
            return;
        // When the table is full, the front entry, quiet longest, is forgotten to make room.
        if (byAddress_.size() >= limits_.addresses) {
            byAddress_.erase(order_.front().address);
            order_.pop_front();
        }
        order_.push_back(Failures{address, 0, now});
        found = byAddress_.emplace(address, std::prev(order_.end())).first;
    } else {
        // splice relinks the node at the back without invalidating the map's iterator, keeping
        // order_ sorted by last failure.
        order_.splice(order_.end(), order_, found->second);
    }
    Failures& failures = *found->second;
    // Threads may pass their times slightly out of order, so an expired entry can sit behind
    // a fresh one, out of forgetExpired's reach.
    if (expired(failures, now))
        failures.count = 0;
    if (failures.count < std::numeric_limits<int>::max())
        ++failures.count;
    failures.last = now;
}

void LoginThrottle::succeeded(const std::string& address) {
    const std::lock_guard lock(mutex_);
    const auto found = byAddress_.find(address);
    if (found == byAddress_.end())
        return;
    order_.erase(found->second);
    byAddress_.erase(found);
}

std::size_t LoginThrottle::size() const {
    const std::lock_guard lock(mutex_);
    return byAddress_.size();
}

bool LoginThrottle::expired(const Failures& failures, Clock::time_point now) const {
    return now - failures.last >= limits_.quietPeriod;
}

void LoginThrottle::forgetExpired(Clock::time_point now) {
    while (!order_.empty() && expired(order_.front(), now)) {
        byAddress_.erase(order_.front().address);
        order_.pop_front();
    }
}

} // namespace kestrel
