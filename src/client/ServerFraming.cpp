/*
 * Splits each receive at NUL bytes, gathering pieces in pending_ until a NUL ends the message, or
 * ignoring the rest of a message once it passes the limit.
 */
#include "client/ServerFraming.h"

namespace kestrel {

std::vector<std::string> ServerFraming::feed(std::string_view bytes) {
    std::vector<std::string> messages;
    while (!bytes.empty()) {
        const std::size_t nul = bytes.find('\0');
        const std::string_view piece = bytes.substr(0, nul);
        if (!skipping_) {
            // With limit 4, pending "ab" and piece "cde" give 5 > 4, so the message is dropped; a
            // message of exactly the limit is kept.
            if (pending_.size() + piece.size() > limit_) {
                skipping_ = true;
                pending_.clear();
                pending_.shrink_to_fit();
                ++dropped_;
            } else {
                pending_.append(piece);
            }
        }
        if (nul == std::string_view::npos)
            break;
        if (!skipping_)
            messages.push_back(std::move(pending_));
        pending_.clear();
        skipping_ = false;
        bytes.remove_prefix(nul + 1);
    }
    return messages;
}

} // namespace kestrel
