// The referee's record of a running match and of each seat.
#pragma once

#include "match/Handshake.h"
#include "match/MatchLog.h"
#include "match/PlayerSeat.h"
#include "match/SeriesScore.h"
#include "match/ThinkingClock.h"
#include "model/SheetState.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace kestrel {

struct PlayerSlot {
    int seat = 0;
    int player = 0;                 // whose seat this is: 0 for player A, 1 for player B
    PlayerSeat* occupant = nullptr; // owned by the record
    ThinkingClock clock;            // the seated player's own limit, reset each game
    std::string name;
    // A GO was sent (for a person: the turn was given) and not yet answered; only then does a
    // BESTSHOT count.
    bool goOutstanding = false;
    // The engine's received-bytes mark just before its GO went out: a reply ending at or
    // below it was written before the engine had its GO.
    std::uint64_t goMark = 0;
    // The engine's output or process has ended: it answers nothing any more.
    bool engineEnded = false;

    bool isHuman() const { return occupant->isPerson(); }
};

struct MatchRecord {
    SheetState state{};
    float random = 0.0f;
    bool randomForEveryGame = false; // see NewGameSettings
    std::array<PlayerSlot, 2> slots;
    // Players A and B (A sits first in the first game); slots point at them.
    std::array<std::unique_ptr<PlayerSeat>, 2> players;
    Handshake handshake;
    int gamesRemaining = -1; // -1 for a single game
    int games = 1;           // in all
    int gameNumber = 1;
    SeriesCounters series;
    SeriesPlayers seriesPlayers;
    MatchLog log;
    bool swapSeats = false;
    bool seatsExchanged = false;             // this game has player B in the first seat
    std::optional<int> timeLoser;            // the seat that lost without playing the game out
    std::chrono::milliseconds sendPause{10}; // before each message to an engine

    PlayerSlot& slot(int seat) { return slots[static_cast<std::size_t>(seat)]; }
    const PlayerSlot& slot(int seat) const { return slots[static_cast<std::size_t>(seat)]; }
    std::array<bool, 2> persons() const { return {slot(0).isHuman(), slot(1).isHuman()}; }
};

} // namespace kestrel
