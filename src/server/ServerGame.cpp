/*
 * Runs one game between two paired clients on a MatchController and records its result once. start
 * builds the settings and two network seats and hands them to the controller. The controller's
 * thread then calls onClockStarted, onGameOver and onMatchEnded, which sort out the outcome, write
 * a row through the account store and finally call the ended callback. The destructor aborts the
 * match and waits for it, so the controller has finished before the other members go.
 */
#include "server/ServerGame.h"

#include "server/NetworkSeat.h"

#include <chrono>
#include <ctime>

namespace kestrel::server {
namespace {

// Formats the current time in UTC as ISO 8601 text to whole seconds; gmtime_r is the reentrant
// form, since several games run on their own threads at once.
std::string utcNow() {
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    gmtime_r(&now, &t);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &t);
    return text;
}

} // namespace

ServerGame::ServerGame(int number, Lobby::Pair players, const GameRules& rules,
                       const ShotPhysics& physics, AccountStore& store,
                       std::function<void(const std::string&)> print,
                       std::function<void(ServerGame&)> ended)
    : number_(number), players_(std::move(players)), rules_(rules), store_(store),
      print_(std::move(print)), ended_(std::move(ended)),
      // No settings file and no traffic log of its own: the match log is the game's record.
      controller_(physics, *this, SettingsFile("/dev/null"), "/dev/null") {
    controller_.setSendPause(std::chrono::milliseconds(0));
}

ServerGame::~ServerGame() {
    controller_.abortMatch();
    // Aborting before waiting makes the match wind down, so the wait ends before the members the
    // controller's thread calls are destroyed.
    controller_.waitUntilFinished(std::chrono::hours(1));
}

bool ServerGame::start(std::string& error) {
    NewGameSettings settings;
    settings.ends = rules_.ends;
    settings.firstTime = settings.secondTime = rules_.timeSeconds;
    settings.random = rules_.random;
    settings.randomForEveryGame = true;
    settings.changePlayer = 0;
    settings.games = 0;
    std::array<std::unique_ptr<PlayerSeat>, 2> seats{
        std::make_unique<NetworkSeat>(players_.first.link, players_.first.account.name),
        std::make_unique<NetworkSeat>(players_.second.link, players_.second.account.name)};
    started_ = utcNow();
    const StartResult result = controller_.startMatch(settings, std::move(seats));
    // On refusal the game is marked finished at once, and the refusal's detail becomes the
    // returned error.
    if (!result) {
        error = result.refusal->detail;
        finished_ = true;
        return false;
    }
    print_("game " + std::to_string(number_) + " started: " + players_.first.account.id + " vs " +
           players_.second.account.id);
    return true;
}

void ServerGame::record(const std::string& outcome, Totals totals, std::optional<int> loserSeat,
                        const std::string& logFile) {
    {
        // Both onGameOver and an aborted onMatchEnded call record, so this flag, taken under the
        // lock, lets only the first call write a row and print.
        std::lock_guard guard(recordLock_);
        if (recorded_)
            return;
        recorded_ = true;
    }
    GameRecordRow row;
    row.firstId = players_.first.account.id;
    row.secondId = players_.second.account.id;
    row.firstScore = totals.first;
    row.secondScore = totals.second;
    row.outcome = outcome;
    // An explicit loser seat takes precedence; otherwise only a normal game with unequal totals
    // names the lower scorer, e.g. totals 7 to 4 make the second player the loser, and equal
    // totals leave loserId empty.
    if (loserSeat)
        row.loserId = player(*loserSeat).account.id;
    else if (totals.first != totals.second && outcome == "normal")
        row.loserId = totals.first < totals.second ? row.firstId : row.secondId;
    row.logFile = logFile;
    row.started = started_;
    row.ended = utcNow();
    std::string error;
    // A failed store write is only printed; the end line still follows.
    if (!store_.recordGame(row, error))
        print_("game " + std::to_string(number_) + ": result not recorded: " + error);
    print_("game " + std::to_string(number_) + " ended: " + row.firstId + " " +
           std::to_string(totals.first) + " - " + std::to_string(totals.second) + " " +
           row.secondId + ", " + outcome + (row.loserId ? ", " + *row.loserId + " lost" : "") +
           ", log " + logFile);
}

void ServerGame::onClockStarted(const ClockChange&) {
    played_ = true;
}

void ServerGame::onGameOver(const GameOver& over) {
    // A NORMAL end state records a normal result; any other loss except EngineEnded is a loss on
    // time naming the time loser; an engine end after the first clock started is a disconnect;
    // before it, the game is unplayed and nobody loses.
    if (over.endState == "NORMAL") {
        record("normal", over.totals, std::nullopt, over.logPath);
    } else if (over.loss != GameOver::Loss::EngineEnded) {
        record("time", over.totals, over.timeLoser, over.logPath);
    } else if (played_) {
        record("disconnect", over.totals, over.timeLoser, over.logPath);
    } else {
        // Gone before the game began (players are paired again the moment a game ends, so a
        // client that is leaving meets its next game's ISREADY): no game to lose.
        record("unplayed", over.totals, std::nullopt, over.logPath);
    }
}

void ServerGame::onMatchEnded(const MatchEnded& ended) {
    // An aborted match records totals taken from its final state; if onGameOver already recorded,
    // record returns without writing.
    if (ended.aborted)
        record("aborted", totalsSoFar(ended.finalState), std::nullopt, ended.logPath);
    // finished_ is set before ended_ runs, so the callback, and anything it wakes, sees the game
    // as finished.
    finished_ = true;
    if (ended_)
        ended_(*this);
}

} // namespace kestrel::server
