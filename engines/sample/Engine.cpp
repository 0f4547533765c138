/*
 * Turns each referee message into tracker updates and at most one reply. State commands feed the
 * GameTracker, while ISREADY and GO are answered. For GO, bestShot maps the mover's clock to an
 * Effort and runs chooseShot with settings cut down for it. It then folds the measured time into
 * costMs_, which effortFor reads on the next GO.
 */
#include "Engine.h"

#include "Protocol.h"

#include <algorithm>
#include <chrono>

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
        // Both seats' remaining times arrive; bestShot uses the one of the seat to move.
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
    const Effort effort = effortFor(seat == 0 ? firstMs : secondMs);
    // Instant skips the search entirely: a draw to the tee with curl 0.
    if (effort == Instant) {
        ShotVector shot{};
        CreateShot(ShotTarget{kTeeX, kTeeY, 0, {}}, &shot);
        return formatBestShot(shot);
    }

    const Situation situation{tracker_.inLastEnd(), tracker_.leadOf(seat)};
    const auto start = std::chrono::steady_clock::now();
    const Choice choice = chooseShot(tracker_.state(), situation, settingsFor(effort));
    const std::chrono::duration<double, std::milli> spent =
        std::chrono::steady_clock::now() - start;
    // Positions differ in cost: let a cheap one lower the estimate only slowly.
    costMs_[effort] = std::max(spent.count(), 0.8 * costMs_[effort]);
    return formatBestShot(choice.candidate.shot);
}

Engine::Effort Engine::effortFor(int remainingMs) const {
    // A negative time selects the full search without consulting any cost.
    if (remainingMs < 0)
        return Full;
    // Share the time over the stones still to throw, keeping a reserve for the pipe and
    // for positions dearer than the ones measured.
    constexpr double kSafety = 3.0;
    const int stones = tracker_.stonesLeftFor(tracker_.seatToMove());
    // The +1 adds a spare share: 600 ms with 7 stones left gives 75 ms, so Full (60×3=180) fails
    // and NoReply (15×3=45) is chosen.
    const double perShot = remainingMs / static_cast<double>(stones + 1);
    for (const Effort e : {Full, NoReply, AimOnly}) {
        if (costMs_[e] * kSafety < perShot)
            return e;
    }
    // Reached when even AimOnly's tripled cost is not below the share.
    return Instant;
}

SearchSettings Engine::settingsFor(Effort effort) const {
    SearchSettings s = settings_;
    // Only Full keeps the reply search; AimOnly also turns spread off.
    if (effort != Full)
        s.replyWidth = 0;
    if (effort == AimOnly)
        s.spread = false;
    return s;
}

} // namespace sample
