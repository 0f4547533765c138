// Text from outside (a file name, a name typed into a box) on its way into a file that is read
// line by line: a control byte there could end a line and start one of its own.
#pragma once

#include <string>
#include <string_view>

namespace kestrel {

// `text` with every ASCII control byte (below 0x20, and 0x7F) replaced by '?'; other bytes,
// those of UTF-8 characters among them, stay as they are.
inline std::string withoutControlBytes(std::string_view text) {
    std::string clean(text);
    for (char& c : clean)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    return clean;
}

} // namespace kestrel
