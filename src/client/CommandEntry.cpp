/*
 * Routes a non-empty command box line to the running match, or else to the client handler as a
 * non-server line.
 */
#include "client/CommandEntry.h"

#include "model/Utf8Cut.h"

namespace kestrel {

std::string CommandEntry::commandText(std::string_view boxText) {
    return cutUtf8(boxText, kMaxCommandBytes);
}

void CommandEntry::submit(std::string_view boxText) {
    const std::string text = commandText(boxText);
    if (text.empty())
        return;
    aim_.withdraw();
    // Only the value 1 counts as a running match.
    if (state_.gameRunning == 1)
        match_.submitHumanLine(text);
    else
        client_.handleClientLine(text, false);
}

} // namespace kestrel
