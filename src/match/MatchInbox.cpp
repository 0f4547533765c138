/*
 * A mutex-guarded queue with a condition variable: push appends and wakes all waiters, abort sets
 * a flag that never clears and wakes them, and wait blocks until an item or the abort arrives.
 */
#include "match/MatchInbox.h"

namespace kestrel {

void MatchInbox::push(InboxItem item) {
    {
        std::lock_guard guard(lock_);
        items_.push_back(std::move(item));
    }
    changed_.notify_all();
}

void MatchInbox::abort() {
    {
        std::lock_guard guard(lock_);
        aborted_ = true;
    }
    changed_.notify_all();
}

bool MatchInbox::aborted() const {
    std::lock_guard guard(lock_);
    return aborted_;
}

MatchInbox::Outcome MatchInbox::wait(std::optional<std::chrono::milliseconds> timeout,
                                     InboxItem& item) {
    std::unique_lock guard(lock_);
    const auto ready = [this] { return aborted_ || !items_.empty(); };
    if (timeout) {
        if (!changed_.wait_for(guard, *timeout, ready))
            return Outcome::TimedOut;
    } else {
        changed_.wait(guard, ready);
    }
    // Checked before the queue, so once aborted every wait returns Aborted and items still queued
    // are never handed out.
    if (aborted_)
        return Outcome::Aborted;
    item = std::move(items_.front());
    items_.pop_front();
    return Outcome::Item;
}

} // namespace kestrel
