// The name under which a seat appears in messages, logs and the score board.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kestrel {

// Display names hold at most this many characters; longer ones are cut.
inline constexpr std::size_t kMaxDisplayName = 1023;

// `name` as it may appear in the logs: cut to kMaxDisplayName, and every control byte
// replaced by '?' (withoutControlBytes), so that no name can make a line of a log.
std::string cleanDisplayName(std::string_view name);

// The file name after the last "/" without its last extension ("/ai/Alpha.Beta.exe" gives
// "Alpha.Beta"); a path without "/" is its own name, extension included ("engine.exe").
// Cleaned as cleanDisplayName does.
std::string displayNameFromPath(std::string_view path);

} // namespace kestrel
