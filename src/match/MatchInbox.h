// What comes in to a match, in the order it came: replies of its seats, the person's lines,
// the end of an engine. The match's own thread waits on it until its next deadline; readers
// and the window only put things in. An abort overtakes everything waiting.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

namespace kestrel {

struct InboxItem {
    enum class Kind { Reply, SeatEnded };
    Kind kind = Kind::Reply;
    // The player whose seat sent it (0: the first seat of the match's first game, 1: the
    // other), or kPerson for a line of the person at the screen.
    int player = 0;
    std::string text;          // Reply: the message; SeatEnded: why it ended
    std::uint64_t endMark = 0; // Reply from an engine: bytes received up to its end
};

inline constexpr int kPerson = -1;

class MatchInbox {
public:
    void push(InboxItem item);
    // Makes every wait return Aborted from now on.
    void abort();
    bool aborted() const;

    enum class Outcome { Item, TimedOut, Aborted };
    // Waits for the next item; with a timeout, at most that long.
    Outcome wait(std::optional<std::chrono::milliseconds> timeout, InboxItem& item);

private:
    mutable std::mutex lock_;
    std::condition_variable changed_;
    std::deque<InboxItem> items_;
    bool aborted_ = false;
};

} // namespace kestrel
