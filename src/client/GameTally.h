// Follows the server's messages to one seat through its games, so that a tool without a
// window can say in one line how each game went: the names from NEWGAME, the points from
// SCORE (or TOTALSCORE), the seat's own word from GAMEOVER.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kestrel {

struct GameSummary {
    int number = 0; // 1 for the first game of the tally
    std::string first;
    std::string second;
    int firstScore = 0;
    int secondScore = 0;
    std::string result; // WIN, LOSE or DRAW, as the server said
};

// "game 3: Alpha 4 - 2 Beta, WIN"
std::string summaryLine(const GameSummary& game);

class GameTally {
public:
    // One server message. Returns the game it ended, if it ended one.
    std::optional<GameSummary> message(std::string_view text);

    int gamesEnded() const { return ended_; }

private:
    GameSummary current_;
    bool inGame_ = false;
    int ended_ = 0;
};

} // namespace kestrel
