#include "match/ShotReply.h"

#include "model/LenientNumber.h"

namespace kestrel {

ShotReply readShotReply(const std::vector<std::string_view>& words) {
    ShotReply reply;
    reply.shot = protocol::parseBestShot(words);
    // The speed is judged on the word as given, even when a later word is missing.
    reply.tooStrong = words.size() > 2 &&
                      static_cast<float>(readLenientReal(words[2])) < protocol::kStrongestShotY;
    if (reply.tooStrong && reply.shot)
        reply.shot = protocol::BestShot{};
    return reply;
}

} // namespace kestrel
