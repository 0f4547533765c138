// Cuts what a game server sends into messages (and, at the server, what a client sends): each
// ends at a NUL byte. Bytes after the last NUL of a receive are kept and completed by the next
// one, so a message split by TCP arrives whole. A message longer than the limit is dropped
// whole, up to its NUL, and what follows it is read as usual: a peer that sends megabytes
// without a NUL costs at most the limit.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

class ServerFraming {
public:
    static constexpr std::size_t kDefaultLimit = 64 * 1024;

    explicit ServerFraming(std::size_t limit = kDefaultLimit) : limit_(limit) {}

    // One receive. Returns the messages it completed, in order; an empty message (two NULs in
    // a row) is one too.
    std::vector<std::string> feed(std::string_view bytes);

    // Bytes of a message begun but not yet ended.
    std::size_t pending() const { return pending_.size(); }
    // Messages dropped for their length so far.
    std::size_t dropped() const { return dropped_; }

private:
    std::size_t limit_;
    std::string pending_;
    bool skipping_ = false; // inside a message that is too long
    std::size_t dropped_ = 0;
};

} // namespace kestrel
