// The match server's record of a running match and of each seat.
#pragma once

#include "match/MatchLog.h"
#include "model/SheetState.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace kestrel {

class PlayerChannel;

inline constexpr int kNoTimeLimit = -1;

struct PlayerSlot {
    int seat = 0;
    bool ready = false;
    PlayerChannel* channel = nullptr; // none for the human seat
    std::uint32_t clockStart = 0;     // tick at which thinking began; 0 while stopped
    std::uint32_t readySince = 0;     // tick at which ISREADY went out; 0 once answered
    int remainingMs = kNoTimeLimit;
    int timeLimitMs = kNoTimeLimit; // the seated player's own limit, restored each game
    std::string name;
    // A GO was sent (for a person: the turn was given) and not yet answered; only then does a
    // BESTSHOT count.
    bool goOutstanding = false;
    // The engine's received-bytes mark just before its GO went out: a reply ending at or
    // below it was written before the engine had its GO.
    std::uint64_t goMark = 0;
    // The engine's output or process has ended: it answers nothing any more.
    bool engineEnded = false;

    bool isHuman() const { return channel == nullptr; }
    bool clockRunning() const { return clockStart != 0; }
    bool hasLimit() const { return remainingMs != kNoTimeLimit; }
    bool awaitingReady() const { return !ready && readySince != 0; }
};

// Per player over a series: A sits first in the series' first game, B second.
struct SeriesCounters {
    int winsA = 0;
    int winsB = 0;
    int draws = 0;
    int pointsA = 0;
    int pointsB = 0;

    int gamesPlayed() const { return winsA + winsB + draws; }
};

struct MatchRecord {
    SheetState state{};
    std::array<bool, 2> human{};
    float random = 0.0f;
    bool randomForEveryGame = false; // see NewGameSettings
    std::array<PlayerSlot, 2> slots;
    // The engines of the match in the seats they started in; slots point at them. Reader
    // tasks share ownership, so a channel outlives the task that reads it.
    std::array<std::shared_ptr<PlayerChannel>, 2> engines;
    int gamesRemaining = -1; // -1 for a single game
    SeriesCounters series;
    MatchLog log;
    bool swapSeats = false;
    bool seatsExchanged = false;  // this game has player B in the first seat
    std::optional<int> timeLoser; // the seat that ran out of thinking time
    // Names and limits of players A and B, for the series summary.
    std::string nameA, nameB;
    int limitA = kNoTimeLimit, limitB = kNoTimeLimit;

    PlayerSlot& slot(int seat) { return slots[static_cast<std::size_t>(seat)]; }
    const PlayerSlot& slot(int seat) const { return slots[static_cast<std::size_t>(seat)]; }
};

} // namespace kestrel
