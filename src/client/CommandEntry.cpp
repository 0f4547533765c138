#include "client/CommandEntry.h"

namespace kestrel {

std::string CommandEntry::commandText(std::string_view boxText) {
    if (boxText.size() <= kMaxCommandBytes)
        return std::string(boxText);
    std::size_t end = kMaxCommandBytes;
    // Back over continuation bytes to the start of the character that does not fit.
    while (end > 0 && (static_cast<unsigned char>(boxText[end]) & 0xC0) == 0x80)
        --end;
    return std::string(boxText.substr(0, end));
}

void CommandEntry::submit(std::string_view boxText) {
    const std::string text = commandText(boxText);
    if (text.empty())
        return;
    aim_.withdraw();
    if (state_.gameRunning == 1)
        match_.submitHumanLine(text);
    else
        client_.handleClientLine(text, false);
}

} // namespace kestrel
