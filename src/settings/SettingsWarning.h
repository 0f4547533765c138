// Telling the user, on standard error, that a setting was not used as it stands. Each text is
// told once per run: a series reads its settings again for every game.
#pragma once

#include <string_view>

namespace kestrel {

void warnAboutSetting(std::string_view text);

} // namespace kestrel
