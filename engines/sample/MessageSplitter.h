// Cuts the referee's byte stream into messages. Each message ends with a NUL; CR and LF end
// one as well, so a hand-typed session or a relay that adds line ends works too.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sample {

class MessageSplitter {
public:
    // A message longer than this is garbage: it is dropped up to its terminator.
    static constexpr std::size_t kMaxMessage = 64 * 1024;

    // Takes the bytes of one read; returns the messages they complete, empty ones left out.
    std::vector<std::string> feed(std::string_view bytes);
    // At end of input: the unterminated rest, if there is one.
    std::optional<std::string> finish();

private:
    std::string partial_;
    bool discarding_ = false;
};

} // namespace sample
