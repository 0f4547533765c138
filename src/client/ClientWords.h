// How a client line is split: cut at its first CR or LF, words separated by runs of spaces,
// and each kind of word with its own length limit beyond which it counts as missing.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace kestrel::client {

// Command words and numeric arguments: at most 31 characters.
inline constexpr std::size_t kMaxShortWord = 31;
// Names, the SCORE value and the SPEED count: at most 1023 characters.
inline constexpr std::size_t kMaxLongWord = 1023;

// The line up to its first CR or LF (or the NUL that ends its text).
std::string_view cutLine(std::string_view line);

class ClientWords {
public:
    explicit ClientWords(std::string_view cutLine);

    // The command word, or nothing for an empty line or an over-long first word.
    std::optional<std::string_view> command() const;
    // Word `index` (1 = first argument) when present and at most `maxLength` characters.
    std::optional<std::string_view> argument(std::size_t index,
                                             std::size_t maxLength = kMaxShortWord) const;

private:
    std::vector<std::string_view> words_;
};

} // namespace kestrel::client
