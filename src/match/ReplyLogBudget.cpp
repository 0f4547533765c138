#include "match/ReplyLogBudget.h"

#include <utility>

namespace kestrel {

ReplyLogBudget::Decision ReplyLogBudget::admit(std::size_t entryBytes, std::size_t replyBytes,
                                               Clock::time_point now) {
    Decision decision;
    if (!started_ || now - periodStart_ >= kPeriod) {
        decision.droppedBefore = takeDropped();
        started_ = true;
        periodStart_ = now;
        used_ = 0;
    }
    if (dropped_ == 0 && used_ + entryBytes <= kBytesPerPeriod) {
        used_ += entryBytes;
        decision.log = true;
    } else {
        // Once a period has dropped a reply it drops the rest too, so the note that follows
        // stands for one unbroken stretch of replies.
        dropped_ += replyBytes;
    }
    return decision;
}

std::size_t ReplyLogBudget::takeDropped() {
    return std::exchange(dropped_, 0);
}

} // namespace kestrel
