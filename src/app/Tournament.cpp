/*
 * Plays kestrel-match's tournaments and prints their tables. It checks that every engine can run,
 * builds the schedule and keeps this shard's games, then skips those already recorded in the
 * results file. TournamentRunner plays the rest. Each finished game is appended to the file before
 * it is counted. After a game whose pair was already seen, the standings (and the SPRT when asked)
 * are recomputed from all results, and an SPRT decision ends the run. reportResults merges several
 * results files of one plan, counts each game once and prints the same tables.
 */
#include "app/Tournament.h"

#include "app/GamePictures.h"
#include "tournament/ResultsFile.h"
#include "tournament/Sprt.h"
#include "tournament/Standings.h"
#include "tournament/TournamentRunner.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <set>
#include <unistd.h>

namespace kestrel {
namespace {

using namespace tournament;

std::string duration(double seconds) {
    const long s = std::lround(seconds);
    char text[32];
    if (s >= 3600)
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    else
        std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
    return text;
}

// "-" before any game, else the signed Elo and its half-width rounded to whole numbers: 12.4 and
// 30.6 print "+12 ± 31".
std::string eloText(const ScoreEstimate& e) {
    char text[64];
    if (e.games == 0)
        return "-";
    std::snprintf(text, sizeof text, "%+.0f ± %.0f", e.elo, e.eloHalfWidth);
    return text;
}

// Wins plus half the draws, over games: 3 wins, 2 draws and 5 losses give (3 + 1) / 10 = 0.4. With
// no games it is 0 rather than a division by zero.
double scoreOf(const EngineStanding& e) {
    const long games = e.record.gameCount();
    return games == 0
               ? 0.0
               : (static_cast<double>(e.record.wins) + 0.5 * static_cast<double>(e.record.draws)) /
                     static_cast<double>(games);
}

// Best score first, equal scores by name: the same results print the same tables whatever
// order the engines were named or the files were read in.
void printTables(const Standings& standings) {
    // Indices are sorted, not the engines themselves, because `points` and `games` are indexed by
    // the engines' original positions.
    std::vector<std::size_t> order(standings.engines.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const double sa = scoreOf(standings.engines[a]);
        const double sb = scoreOf(standings.engines[b]);
        return sa != sb ? sa > sb : standings.engines[a].name < standings.engines[b].name;
    });
    std::printf("\n%-4s %-20s %6s %12s %7s %14s %6s %14s\n", "rank", "engine", "games", "W-D-L",
                "score", "Elo (pairs)", "LOS", "end diff");
    int rank = 0;
    for (std::size_t i : order) {
        const EngineStanding& e = standings.engines[i];
        const long games = e.record.gameCount();
        const double score = scoreOf(e);
        char wdl[48], diff[48];
        std::snprintf(wdl, sizeof wdl, "%ld-%ld-%ld", e.record.wins, e.record.draws,
                      e.record.losses);
        // A spread needs more than one value; with fewer the cell shows "-".
        if (e.endDifferential.count() > 1)
            std::snprintf(diff, sizeof diff, "%+.2f ± %.2f", e.endDifferential.mean(),
                          e.endDifferential.error95());
        else
            std::snprintf(diff, sizeof diff, "-");
        // Score and LOS are fractions printed as percentages; the rank counts up in sorted order.
        std::printf("%-4d %-20s %6ld %12s %6.1f%% %14s %5.1f%% %14s\n", ++rank, e.name.c_str(),
                    games, wdl, 100.0 * score, eloText(e.estimate).c_str(), 100.0 * e.estimate.los,
                    diff);
    }
    // Rows and columns follow the same ranked order, so the table reads like the ranking.
    std::printf("\ncross table (points of the row against the column, of games played)\n%-20s", "");
    for (std::size_t j : order)
        std::printf(" %12.12s", standings.engines[j].name.c_str());
    std::printf("\n");
    for (std::size_t i : order) {
        std::printf("%-20.20s", standings.engines[i].name.c_str());
        for (std::size_t j : order) {
            // An engine has no games against itself; its own cell is left blank.
            if (i == j) {
                std::printf(" %12s", "");
                continue;
            }
            char cell[32];
            // Points of the row engine over games between the two, as in "3.5/6".
            std::snprintf(cell, sizeof cell, "%.1f/%ld", standings.points[i][j],
                          standings.games[i][j]);
            std::printf(" %12s", cell);
        }
        std::printf("\n");
    }
    std::fflush(stdout);
}

// Continue, and any value outside the enum, read "continue".
const char* decisionText(SprtDecision decision) {
    switch (decision) {
    case SprtDecision::AcceptH0:
        return "H0 accepted";
    case SprtDecision::AcceptH1:
        return "H1 accepted";
    case SprtDecision::Continue:
        break;
    }
    return "continue";
}

} // namespace

// `onInterrupt` is given the function that stops the runner and later an empty function;
// `interrupted` reports a signal that may have come before that.
int runTournament(const MatchOptions& options, const ShotPhysics& physics,
                  const std::function<void(std::function<void()>)>& onInterrupt,
                  const std::function<bool()>& interrupted) {
    const TournamentPlan& plan = options.plan;
    // A broken engine path fails before any game.
    for (const EngineEntry& engine : plan.engines)
        if (::access(engine.path.c_str(), X_OK) != 0) {
            // Exit 2 before the results file is read or touched.
            std::fprintf(stderr, "kestrel-match: the engine %s (%s) cannot be run\n",
                         engine.name.c_str(), engine.path.c_str());
            return 2;
        }
    // Each stored game carries the fingerprint of its plan, and a file holding any other
    // fingerprint is refused below.
    const std::string fingerprint = planFingerprint(plan);
    std::vector<std::string> names;
    for (const EngineEntry& engine : plan.engines)
        names.push_back(engine.name);
    const std::vector<ScheduledGame> all = buildSchedule(plan);
    const std::vector<ScheduledGame> mine = shardOf(all, options.shard, options.shards);

    std::string error;
    std::vector<PlayedGame> results;
    const auto loaded = loadResults(options.results, error);
    if (!loaded) {
        std::fprintf(stderr, "kestrel-match: %s\n", error.c_str());
        return 2;
    }
    // Without --resume, a file that already holds results is refused instead of being appended to.
    if (!loaded->results.empty() && !options.resume) {
        std::fprintf(stderr,
                     "kestrel-match: %s already holds results; --resume continues that run, or "
                     "name another file with --results\n",
                     options.results.c_str());
        return 2;
    }
    for (const PlayedGame& game : loaded->results)
        if (game.plan != fingerprint) {
            std::fprintf(stderr,
                         "kestrel-match: %s holds results of another schedule (engines, format, "
                         "rounds, ends, time or spread differ); it is not mixed with this one\n",
                         options.results.c_str());
            return 2;
        }
    // A line torn by a crash is dropped; its game is played again.
    if (!dropTornTail(options.results, loaded->wholeBytes, error)) {
        // Exit 1: the results file cannot be rewritten.
        std::fprintf(stderr, "kestrel-match: %s\n", error.c_str());
        return 1;
    }
    // Of several records for one game index only the first is kept.
    std::set<int> done;
    for (const PlayedGame& game : loaded->results)
        if (done.insert(game.game).second)
            results.push_back(game);
    // This shard's games whose index has no recorded result.
    std::vector<ScheduledGame> todo;
    for (const ScheduledGame& game : mine)
        if (!done.count(game.index))
            todo.push_back(game);

    // The shard suffix is a temporary string, but its c_str stays valid until printf returns, the
    // end of the full expression.
    std::printf("%s of %zu engines, %d round(s): %zu games%s; %zu to play, %d at once\n",
                formatName(plan.format), plan.engines.size(), plan.rounds, mine.size(),
                options.shards > 1 ? (" (shard " + std::to_string(options.shard) + "/" +
                                      std::to_string(options.shards) + ")")
                                         .c_str()
                                   : "",
                todo.size(), options.concurrency);
    std::fflush(stdout);

    TournamentRunner runner(physics, plan, fingerprint, options.concurrency,
                            std::chrono::milliseconds(options.sendPauseMs));
    // The stop is registered before `interrupted` is checked, so a signal that came before
    // registration still stops the runner.
    onInterrupt([&runner] { runner.stop(); });
    if (interrupted())
        runner.stop();
    const auto startTime = std::chrono::steady_clock::now();
    // Games of this shard found done in the file count toward progress, but not toward the time
    // per game.
    const std::size_t alreadyDone = mine.size() - todo.size();
    std::size_t playedNow = 0;
    int status = 0;
    std::optional<SprtResult> sprtResult;
    std::set<int> pairsSeen;
    // The callback runs once per finished game. Returning false ends the run, either on a write
    // failure or on an SPRT decision.
    runner.run(todo, [&](const PlayedGame& game) {
        // The result is on disk before it is counted or printed. If the append fails the run ends
        // with status 1.
        if (!appendResult(options.results, game, error)) {
            std::fprintf(stderr, "kestrel-match: %s\n", error.c_str());
            status = 1;
            return false;
        }
        results.push_back(game);
        ++playedNow;
        // Games are numbered from 1 on screen and from 0 in the file.
        std::printf("game %d: %s %d - %d %s, %s%s%s\n", game.game + 1, game.first.c_str(),
                    game.firstTotal, game.secondTotal, game.second.c_str(),
                    game.winner == "draw"
                        ? "draw"
                        : (game.winner == "first" ? game.first : game.second).c_str(),
                    game.winner == "draw" ? "" : " wins",
                    game.loss.empty() ? "" : (" (" + game.loss + ")").c_str());
        // After each complete pair: the progress, and the test if one is run.
        if (!pairsSeen.insert(game.pair).second) {
            // Standings cover every result, including those loaded at the start.
            const Standings standings = computeStandings(names, results);
            const int leader = standings.leader();
            const double elapsed =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - startTime).count();
            const std::size_t finished = alreadyDone + playedNow;
            // Average time per game played in this run times games left. For example, 4 games in
            // 100 s with 10 of 20 finished gives 25 × 10 = 250 s. playedNow is at least 1 here.
            const double remaining = elapsed / static_cast<double>(playedNow) *
                                     static_cast<double>(mine.size() - finished);
            // A negative leader means no leader, and no progress line is printed.
            if (leader >= 0) {
                const EngineStanding& e = standings.engines[static_cast<std::size_t>(leader)];
                std::printf("  %zu/%zu games; leader %s %ld-%ld-%ld, Elo %s; elapsed %s, "
                            "remaining %s\n",
                            finished, mine.size(), e.name.c_str(), e.record.wins, e.record.draws,
                            e.record.losses, eloText(e.estimate).c_str(), duration(elapsed).c_str(),
                            duration(remaining).c_str());
            }
            if (options.sprt) {
                // The test is re-evaluated on all head-to-head results; accepting either
                // hypothesis ends the run.
                sprtResult = evaluateSprt(headToHead(names, results), *options.sprt);
                std::printf("  SPRT: LLR %.2f (%.2f, %.2f) %s\n", sprtResult->llr,
                            sprtResult->bounds.lower, sprtResult->bounds.upper,
                            decisionText(sprtResult->decision));
                if (sprtResult->decision != SprtDecision::Continue)
                    return false;
            }
        }
        std::fflush(stdout);
        return true;
    });
    // Cleared before `runner` goes out of scope, so a later signal no longer calls into it.
    onInterrupt({});

    printTables(computeStandings(names, results));
    if (sprtResult && sprtResult->decision != SprtDecision::Continue)
        std::printf("\nSPRT stopped the run: %s (elo0 %g, elo1 %g, alpha %g, beta %g)\n",
                    decisionText(sprtResult->decision), options.sprt->elo0, options.sprt->elo1,
                    options.sprt->alpha, options.sprt->beta);
    std::printf("results: %s\n", options.results.c_str());
    // Pictures are drawn only for games played in this run that have a log, and only when a
    // renderer was found.
    if (options.pictures) {
        const auto renderer = findRenderProgram();
        for (const PlayedGame& game : results)
            if (!game.log.empty() && !renderer.empty() && !done.count(game.game))
                renderGamePicture(renderer, game.log, error);
    }
    std::fflush(stdout);
    // An interrupted run exits 130 whatever `status` holds.
    if (interrupted()) {
        std::fprintf(stderr, "kestrel-match: interrupted; --resume continues the run\n");
        return 130;
    }
    return status;
}

int reportResults(const std::vector<std::string>& files) {
    std::vector<PlayedGame> results;
    std::vector<std::string> names;
    std::string plan;
    std::set<int> seen;
    for (const std::string& file : files) {
        std::string error;
        const auto loaded = loadResults(file, error);
        if (!loaded) {
            std::fprintf(stderr, "kestrel-match report: %s\n", error.c_str());
            return 2;
        }
        for (const PlayedGame& game : loaded->results) {
            // The first game read sets the plan that every game in every file must match.
            if (plan.empty())
                plan = game.plan;
            if (game.plan != plan) {
                std::fprintf(stderr, "kestrel-match report: %s holds results of another schedule\n",
                             file.c_str());
                return 2;
            }
            // The same game in two files (a shard run twice) counts once.
            if (!seen.insert(game.game).second)
                continue;
            // Names are kept in order of first appearance; printTables sorts them, so the file
            // order does not change the tables.
            for (const std::string& name : {game.first, game.second})
                if (std::find(names.begin(), names.end(), name) == names.end())
                    names.push_back(name);
            results.push_back(game);
        }
    }
    // Files that hold no games at all are bad input: exit 2.
    if (results.empty()) {
        std::fprintf(stderr, "kestrel-match report: no results\n");
        return 2;
    }
    std::printf("%zu games from %zu file(s)\n", results.size(), files.size());
    printTables(computeStandings(names, results));
    return 0;
}

} // namespace kestrel
