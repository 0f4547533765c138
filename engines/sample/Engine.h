// The engine's side of a game: one message in, at most one reply out.
#pragma once

#include "GameTracker.h"
#include "ShotChooser.h"

#include <chrono>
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
    std::string bestShot(int firstMs, int secondMs);
    SearchSettings settingsFor(int remainingMs) const;

    SearchSettings settings_;
    GameTracker tracker_;
    // How long the last full search took; what the clock has to afford per shot.
    std::chrono::duration<double, std::milli> fullSearchCost_{0.0};
};

} // namespace sample
