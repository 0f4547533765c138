/*
 * Follows one game at a time through a server's messages. NEWGAME opens a game, SCORE and
 * TOTALSCORE change its points only while it is open, and GAMEOVER closes it and returns its
 * summary.
 */
#include "client/GameTally.h"

#include "client/ClientWords.h"
#include "match/Protocol.h"
#include "model/LenientNumber.h"

#include <cstdlib>

namespace kestrel {

std::string summaryLine(const GameSummary& game) {
    return "game " + std::to_string(game.number) + ": " + game.first + " " +
           std::to_string(game.firstScore) + " - " + std::to_string(game.secondScore) + " " +
           game.second + ", " + game.result;
}

std::optional<GameSummary> GameTally::message(std::string_view text) {
    const client::ClientWords words(client::cutLine(text));
    const auto command = words.command();
    if (!command)
        return std::nullopt;
    const auto is = [&](std::string_view name) { return protocol::isCommand(*command, name); };
    // Names are for a console line: cut to the dialog's length.
    const auto name = [&](std::size_t index) {
        // A missing or over-long name becomes empty. A kept one is cut to 32 bytes, which can
        // split a multi-byte character.
        return std::string(words.argument(index, client::kMaxLongWord).value_or("").substr(0, 32));
    };
    if (is("NEWGAME")) {
        // A second NEWGAME starts over without counting the unfinished game.
        current_ = GameSummary{ended_ + 1, name(1), name(2), 0, 0, {}};
        inGame_ = true;
    } else if (is("SCORE") && inGame_) {
        // The sign picks the seat, so -3 adds 3 to secondScore. Zero and values beyond ±8 are
        // ignored.
        const int points = readLenientInt(words.argument(1, client::kMaxLongWord).value_or(""));
        // Bounded so that a hostile count cannot overflow the sum.
        if (points > 0 && points <= 8)
            current_.firstScore += points;
        else if (points < 0 && points >= -8)
            current_.secondScore -= points;
    } else if (is("TOTALSCORE") && inGame_) {
        const auto first = words.argument(1), second = words.argument(2);
        if (first && second) {
            // Replaces both points outright, but only when both words are present and short.
            current_.firstScore = readLenientInt(*first);
            current_.secondScore = readLenientInt(*second);
        }
    } else if (is("GAMEOVER") && inGame_) {
        // A missing or over-long result word is stored as "?".
        current_.result = std::string(words.argument(1).value_or("?"));
        inGame_ = false;
        ++ended_;
        return current_;
    }
    return std::nullopt;
}

} // namespace kestrel
