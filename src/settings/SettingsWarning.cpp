/*
 * Prints each distinct warning text to standard error once per process. It remembers the printed
 * texts in a set guarded by its own mutex.
 */
#include "settings/SettingsWarning.h"

#include <cstdio>
#include <mutex>
#include <set>
#include <string>

namespace kestrel {

void warnAboutSetting(std::string_view text) {
    static std::mutex lock;
    static std::set<std::string, std::less<>> told;
    std::lock_guard guard(lock);
    // emplace fails for a text already printed, so the repeat is dropped.
    if (!told.emplace(text).second)
        return;
    std::fprintf(stderr, "kestrel: %.*s\n", static_cast<int>(text.size()), text.data());
    std::fflush(stderr);
}

} // namespace kestrel
