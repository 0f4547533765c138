// Reading a player's BESTSHOT: its delivery, and whether it breaks the speed rule.
#pragma once

#include "match/Protocol.h"

#include <optional>
#include <string_view>
#include <vector>

namespace kestrel {

struct ShotReply {
    std::optional<protocol::BestShot> shot; // nullopt when a word is missing
    bool tooStrong = false;                 // then `shot` is the null shot
};

ShotReply readShotReply(const std::vector<std::string_view>& words);

} // namespace kestrel
