// Cutting text to a byte limit without splitting a UTF-8 character, so that what is kept
// stays valid text in files and in the window.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kestrel {

inline std::string cutUtf8(std::string_view text, std::size_t limit) {
    if (text.size() <= limit)
        return std::string(text);
    std::size_t end = limit;
    // Back over continuation bytes to the start of the character that does not fit.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return std::string(text.substr(0, end));
}

} // namespace kestrel
