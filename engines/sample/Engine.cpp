#include "Engine.h"

#include "Protocol.h"

namespace sample {

std::optional<std::string> Engine::handle(std::string_view text) {
    const Message m = parseMessage(text);
    switch (m.command) {
    case Command::IsReady:
        return std::string(kReadyOk);
    case Command::NewGame:
        tracker_.newGame();
        break;
    case Command::Position:
        tracker_.setPosition(m);
        break;
    case Command::SetState:
        tracker_.setState(m);
        break;
    case Command::Go:
        return bestShot(intArg(m, 0), intArg(m, 1));
    case Command::Score:
        tracker_.endScored(intArg(m, 0));
        break;
    case Command::TotalScore:
    case Command::GameOver:
    case Command::Unknown:
        break;
    }
    return std::nullopt;
}

std::string Engine::bestShot(int firstMs, int secondMs) {
    const int seat = tracker_.seatToMove();
    const Situation situation{tracker_.inLastEnd(), tracker_.leadOf(seat)};
    const SearchSettings settings = settingsFor(seat == 0 ? firstMs : secondMs);

    const auto start = std::chrono::steady_clock::now();
    const Choice choice = chooseShot(tracker_.state(), situation, settings);
    const auto spent = std::chrono::steady_clock::now() - start;
    if (settings.replyWidth == settings_.replyWidth && settings.spread == settings_.spread)
        fullSearchCost_ = spent;
    return formatBestShot(choice.candidate.shot);
}

SearchSettings Engine::settingsFor(int remainingMs) const {
    if (remainingMs < 0)
        return settings_;
    // Leave a reserve for the pipe and the referee, and share the rest over our stones.
    constexpr double kSafety = 3.0;
    const int seat = tracker_.seatToMove();
    const double perShot = remainingMs / static_cast<double>(tracker_.stonesLeftFor(seat) + 1);
    if (fullSearchCost_.count() * kSafety < perShot)
        return settings_;
    // Short of time: no reply search; then not even the spread.
    SearchSettings quick = settings_;
    quick.replyWidth = 0;
    if (fullSearchCost_.count() < perShot)
        return quick;
    quick.spread = false;
    return quick;
}

} // namespace sample
