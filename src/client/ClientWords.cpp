#include "client/ClientWords.h"

#include "match/Protocol.h"

namespace kestrel::client {

std::string_view cutLine(std::string_view line) {
    // The text a caller hands over ends at its NUL, like the buffer it came from.
    return line.substr(0, line.find_first_of(std::string_view("\r\n\0", 3)));
}

ClientWords::ClientWords(std::string_view cutLine) : words_(protocol::wordsOf(cutLine)) {}

std::optional<std::string_view> ClientWords::command() const {
    return argument(0, kMaxShortWord);
}

std::optional<std::string_view> ClientWords::argument(std::size_t index,
                                                      std::size_t maxLength) const {
    if (index >= words_.size() || words_[index].size() > maxLength)
        return std::nullopt;
    return words_[index];
}

} // namespace kestrel::client
