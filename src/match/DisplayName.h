// The name under which an engine seat appears in messages, logs and the score board.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kestrel {

// Display names hold at most this many characters; longer ones are cut.
inline constexpr std::size_t kMaxDisplayName = 1023;

// The file name after the last "/" without its last extension ("/ai/Alpha.Beta.exe" gives
// "Alpha.Beta"); a path without "/" is its own name, extension included ("engine.exe").
std::string displayNameFromPath(std::string_view path);

} // namespace kestrel
