/*
 * Builds standings from results. Each game whose two engines are both among the names adds to both
 * engines' records, their end differentials and the cross table. Games are also grouped by pair
 * number. A pair counts only when it holds exactly two games with the seats exchanged; then it
 * adds to both engines' pentanomial counts, from which their estimates come. headToHead reuses
 * this for the first two names.
 */
#include "tournament/Standings.h"

#include <algorithm>
#include <map>

namespace kestrel::tournament {
namespace {

int indexOf(const std::vector<std::string>& names, const std::string& name) {
    const auto it = std::find(names.begin(), names.end(), name);
    // -1 for a name not given, which makes the caller skip the game. With a repeated name the
    // first place wins.
    return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

// The result of a game for the engine in `seat`.
GameResult resultFor(const PlayedGame& game, int seat) {
    if (game.winner == "draw")
        return GameResult::Draw;
    const bool firstWon = game.winner == "first";
    // Seat 0 wins when the first seat won, and seat 1 wins when it did not; a draw was handled
    // above.
    return firstWon == (seat == 0) ? GameResult::Win : GameResult::Loss;
}

double pointsOf(GameResult result) {
    // Takes the enumerator's integer value as half points.
    return static_cast<double>(static_cast<int>(result)) / 2.0;
}

} // namespace

// Engines with no games are skipped. The strict > keeps the earlier engine on equal scores, and -1
// comes back when no engine has played.
int Standings::leader() const {
    int best = -1;
    double bestScore = -1.0;
    for (std::size_t i = 0; i < engines.size(); ++i) {
        const auto& record = engines[i].record;
        if (record.gameCount() == 0)
            continue;
        const double score =
            (static_cast<double>(record.wins) + 0.5 * static_cast<double>(record.draws)) /
            static_cast<double>(record.gameCount());
        if (score > bestScore) {
            bestScore = score;
            best = static_cast<int>(i);
        }
    }
    return best;
}

Standings computeStandings(const std::vector<std::string>& names,
                           const std::vector<PlayedGame>& results) {
    Standings standings;
    const std::size_t n = names.size();
    standings.engines.resize(n);
    standings.points.assign(n, std::vector<double>(n, 0.0));
    standings.games.assign(n, std::vector<long>(n, 0));
    for (std::size_t i = 0; i < n; ++i)
        standings.engines[i].name = names[i];

    // A std::map visits pairs in ascending number. The pointers stay valid because `results` is
    // not changed while they are used.
    std::map<int, std::vector<const PlayedGame*>> byPair;
    std::vector<std::vector<int>> differentials(n);
    for (const PlayedGame& game : results) {
        const int first = indexOf(names, game.first);
        const int second = indexOf(names, game.second);
        if (first < 0 || second < 0)
            continue;
        // Counts games, not seats: one per game with both engines known.
        ++standings.gamesCounted;
        for (int seat = 0; seat < 2; ++seat) {
            const int me = seat == 0 ? first : second;
            const int them = seat == 0 ? second : first;
            EngineStanding& standing = standings.engines[static_cast<std::size_t>(me)];
            const GameResult result = resultFor(game, seat);
            addGame(standing.record, result);
            const int mine = seat == 0 ? game.firstTotal : game.secondTotal;
            const int theirs = seat == 0 ? game.secondTotal : game.firstTotal;
            // Totals 7 and 4 give the first seat +3 and the second −3.
            differentials[static_cast<std::size_t>(me)].push_back(mine - theirs);
            standings.points[static_cast<std::size_t>(me)][static_cast<std::size_t>(them)] +=
                pointsOf(result);
            ++standings.games[static_cast<std::size_t>(me)][static_cast<std::size_t>(them)];
        }
        byPair[game.pair].push_back(&game);
    }
    // A pair counts once both its games are in.
    for (const auto& [pair, games] : byPair) {
        // A pair with one game is not yet complete; a pair with three or more games (a repeated
        // result) is left out as well.
        if (games.size() != 2)
            continue;
        const PlayedGame& a = *games[0];
        const PlayedGame& b = *games[1];
        const int first = indexOf(names, a.first);
        const int second = indexOf(names, a.second);
        // In the pair's other game the seats are exchanged.
        if (b.first != a.second || b.second != a.first)
            continue;
        ++standings.pairsCounted;
        // The engine seated first in game a sits second in game b. If it wins a and draws b, that
        // is Win and Draw, counted as 3 half points.
        addPair(standings.engines[static_cast<std::size_t>(first)].pairs, resultFor(a, 0),
                resultFor(b, 1));
        addPair(standings.engines[static_cast<std::size_t>(second)].pairs, resultFor(a, 1),
                resultFor(b, 0));
    }
    // Added in a fixed order: the same games give the same figures to the last digit, whatever
    // order the results were read in (shards merged, a run resumed).
    for (std::size_t i = 0; i < n; ++i) {
        std::sort(differentials[i].begin(), differentials[i].end());
        for (int differential : differentials[i])
            standings.engines[i].endDifferential.add(static_cast<double>(differential));
        // The estimate uses complete pairs only; an engine without one gets the estimate of empty
        // counts.
        standings.engines[i].estimate = estimateScore(standings.engines[i].pairs);
    }
    return standings;
}

PentanomialCounts headToHead(const std::vector<std::string>& names,
                             const std::vector<PlayedGame>& results) {
    // Only the first two names are kept, so games against any other engine are left out.
    const std::vector<std::string> two(names.begin(), names.begin() + 2);
    return computeStandings(two, results).engines[0].pairs;
}

} // namespace kestrel::tournament
