// The engine's side of a game: one message in, at most one reply out.
#pragma once

#include "GameTracker.h"
#include "ShotChooser.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace sample {

class Engine {
public:
    explicit Engine(SearchSettings settings = {}) : settings_(settings) {}

    // The reply to send for `text`, with its line end, if the message asks for one.
    std::optional<std::string> handle(std::string_view text);

    const GameTracker& tracker() const { return tracker_; }

private:
    // How hard to think, from the full search down to a draw to the tee without any.
    enum Effort { Full, NoReply, AimOnly, Instant, EffortCount };

    std::string bestShot(int firstMs, int secondMs);
    Effort effortFor(int remainingMs) const;
    SearchSettings settingsFor(Effort effort) const;

    SearchSettings settings_;
    GameTracker tracker_;
    // What each effort has recently cost (ms); guesses on the safe side until measured.
    std::array<double, EffortCount> costMs_{60.0, 15.0, 5.0, 0.0};
};

} // namespace sample
