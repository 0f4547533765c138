/*
 * Accumulates bytes across reads in partial_ and emits a message at each terminator. Once a
 * message outgrows kMaxMessage, discarding_ swallows bytes until the next terminator. finish
 * flushes what is left at end of input.
 */
#include "MessageSplitter.h"

namespace sample {

namespace {
bool isTerminator(char c) {
    return c == '\0' || c == '\r' || c == '\n';
}
} // namespace

std::vector<std::string> MessageSplitter::feed(std::string_view bytes) {
    std::vector<std::string> messages;
    for (const char c : bytes) {
        if (isTerminator(c)) {
            if (!discarding_ && !partial_.empty())
                messages.push_back(std::move(partial_));
            partial_.clear();
            discarding_ = false;
        } else if (!discarding_) {
            // The overflowing byte is dropped too, and the flag persists across feed calls.
            if (partial_.size() >= kMaxMessage) {
                partial_.clear();
                discarding_ = true;
            } else {
                partial_.push_back(c);
            }
        }
    }
    return messages;
}

std::optional<std::string> MessageSplitter::finish() {
    std::optional<std::string> rest;
    if (!discarding_ && !partial_.empty())
        rest = std::move(partial_);
    partial_.clear();
    discarding_ = false;
    return rest;
}

} // namespace sample
