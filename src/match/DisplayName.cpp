/*
 * Turns a typed seat name or an engine's path into the name shown for a seat, cut to length and
 * with control bytes replaced.
 */
#include "match/DisplayName.h"

#include "model/PrintableText.h"

namespace kestrel {

// The cut counts bytes and comes before the replacement, which swaps byte for byte.
std::string cleanDisplayName(std::string_view name) {
    return withoutControlBytes(name.substr(0, kMaxDisplayName));
}

std::string displayNameFromPath(std::string_view path) {
    std::string_view name = path;
    if (std::size_t slash = path.rfind('/'); slash != std::string_view::npos) {
        name = path.substr(slash + 1);
        // Only a name taken after a slash loses its extension.
        if (std::size_t dot = name.rfind('.'); dot != std::string_view::npos)
            name = name.substr(0, dot);
    }
    return cleanDisplayName(name);
}

} // namespace kestrel
