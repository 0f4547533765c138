/*
 * Builds a match from the New Game settings and hands it to a Referee, which runs it and calls
 * finished() at its end. startMatch fills a MatchRecord with one player per side, resets the
 * traffic log and opens the match log. Only then does it set matchActive_ and create the referee.
 * refereeLock_ guards referee_ and engines_, which abortMatch, submitHumanLine and killEngines use
 * from other threads. waitUntilFinished sleeps on finished_ until finished() clears matchActive_.
 */
#include "match/MatchController.h"

#include "match/DisplayName.h"
#include "match/EngineSeat.h"
#include "match/PersonSeat.h"
#include "match/Protocol.h"
#include "settings/SettingBounds.h"

#include <algorithm>
#include <cstdio>

namespace kestrel {
namespace {

// Fronts bound what they read; this keeps the milliseconds within 32 bits whatever comes.
int limitMs(int seconds) {
    // For example 90 gives 90000, and 0 or a negative count gives kNoTimeLimit; a larger count is
    // first cut to kMaxThinkingSeconds.
    return seconds > 0 ? std::min(seconds, kMaxThinkingSeconds) * 1000 : kNoTimeLimit;
}

} // namespace

MatchController::MatchController(const ShotPhysics& physics, MatchListener& listener,
                                 SettingsFile settings, std::filesystem::path trafficLogFile)
    : physics_(physics), settings_(std::move(settings)), traffic_(std::move(trafficLogFile)) {
    // Callbacks first: a tool hears of a result before a message box about it waits.
    listeners_.all = {&callbacks_, &listener};
}

MatchController::~MatchController() {
    // The referee is taken out under the lock but destroyed outside it, so waiting for its match
    // never holds refereeLock_ against abortMatch, submitHumanLine or killEngines.
    std::unique_ptr<Referee> referee;
    {
        std::lock_guard guard(refereeLock_);
        referee = std::move(referee_);
    }
    // Aborts the match if it runs, and waits for it to end.
    referee.reset();
}

void MatchController::setEvents(MatchEvents events) {
    callbacks_ = std::move(events);
}

StartResult MatchController::refuse(StartRefusal refusal) {
    listeners_.onStartRefused(refusal);
    return {std::move(refusal)};
}

StartResult MatchController::startMatch(const NewGameSettings& settings) {
    return startMatch(settings, {});
}

StartResult MatchController::startMatch(const NewGameSettings& settings,
                                        std::array<std::unique_ptr<PlayerSeat>, 2> seats) {
    // matchActive_ stays true until the referee calls finished(), so a start while the last match
    // is still ending is refused with StillEnding.
    if (matchActive_)
        return refuse({StartRefusal::Reason::StillEnding, 0, {}, {}});
    {
        // The previous match has ended; its thread is leaving.
        std::unique_ptr<Referee> previous;
        {
            std::lock_guard guard(refereeLock_);
            // previous is destroyed at the closing brace, after the lock is released; emptying
            // engines_ keeps killEngines away from the old channels.
            previous = std::move(referee_);
            engines_.clear();
        }
    }

    auto match = std::make_unique<MatchRecord>();
    match->state = zeroState(settings.ends);
    match->random = settings.random;
    match->randomForEveryGame = settings.randomForEveryGame;
    match->swapSeats = settings.changePlayer == 1;
    // games 3 gives gamesRemaining 2 and games 3; games 0 or less gives gamesRemaining -1 and
    // games 1.
    match->gamesRemaining = settings.games > 0 ? settings.games - 1 : -1;
    match->games = match->gamesRemaining + 1 > 1 ? match->gamesRemaining + 1 : 1;
    match->sendPause = sendPause_;

    const std::string* paths[2] = {&settings.firstEngine, &settings.secondEngine};
    const std::string* names[2] = {&settings.firstName, &settings.secondName};
    const int limits[2] = {limitMs(settings.firstTime), limitMs(settings.secondTime)};
    std::vector<std::weak_ptr<PlayerChannel>> engines;
    std::array<std::string, 2> seatLines;
    for (int seat = 0; seat < 2; ++seat) {
        const auto index = static_cast<std::size_t>(seat);
        std::unique_ptr<PlayerSeat> player;
        // These stay -1 unless the seat is an engine started here.
        int readFd = -1, writeFd = -1;
        // A seat passed in wins. Otherwise an empty path makes a person under the typed name, and
        // any other path makes an engine named after its file.
        if (seats[index]) {
            player = std::move(seats[index]);
        } else if (paths[seat]->empty()) {
            player = std::make_unique<PersonSeat>(cleanDisplayName(*names[seat]));
        } else {
            std::string error;
            auto engine =
                EngineSeat::start(*paths[seat], displayNameFromPath(*paths[seat]), traffic_, error);
            // Engines started so far go with the record.
            if (!engine)
                return refuse({StartRefusal::Reason::EngineFailed, seat, *paths[seat], error});
            engine->channel()->setSendPause(sendPause_);
            readFd = engine->channel()->readFd();
            writeFd = engine->channel()->writeFd();
            // Weak references: killEngines reaches a channel while it still exists and skips it
            // once it is gone.
            engines.push_back(engine->channel());
            player = std::move(engine);
        }
        PlayerSlot& slot = match->slot(seat);
        slot.seat = seat;
        slot.player = seat;
        // occupant stays valid because the same record keeps the player in players, set below.
        slot.occupant = player.get();
        slot.clock = ThinkingClock(limits[seat]);
        slot.name = player->name();
        seatLines[index] =
            TrafficLog::seatEntry(seat == 0 ? "First" : "Second", slot.name, readFd, writeFd);
        match->players[index] = std::move(player);
    }
    match->seriesPlayers = {match->slot(0).name, match->slot(1).name, limits[0], limits[1]};

    // A game whose record cannot be kept is not started: the user would learn of it only
    // afterwards. The engines started so far go with the record.
    if (const std::error_code error = traffic_.reset(seatLines[0], seatLines[1]))
        return refuse({StartRefusal::Reason::LogNotWritable,
                       0,
                       {},
                       traffic_.file().string() + ": " + error.message()});
    const SeriesPlayers& players = match->seriesPlayers;
    match->log = MatchLog::create(players.nameA, players.nameB, localTimeNow());
    if (!match->log.failure().empty())
        return refuse({StartRefusal::Reason::LogNotWritable, 0, {}, match->log.failure()});
    // %f gives six decimals: a random of 0.25 is written as 0.250000.
    char random[64];
    std::snprintf(random, sizeof random, "%f", static_cast<double>(match->random));
    match->log.writeGameInfo(players.nameA, players.limitA, players.nameB, players.limitB, random);

    // Set before the referee exists, so a finished() that comes at once clears it afterwards and
    // is not undone by this line.
    matchActive_ = true;
    listeners_.onMatchStarted({{players.nameA, players.nameB}, match->games});
    // referee_ and engines_ are set together under the lock, so abortMatch and killEngines see
    // either no match or the whole new one.
    std::lock_guard guard(refereeLock_);
    engines_ = std::move(engines);
    referee_ = std::make_unique<Referee>(std::move(match), physics_, settings_, listeners_,
                                         [this] { finished(); });
    return {};
}

void MatchController::finished() {
    {
        // Changed under finishedLock_, so a waiter that has just found the match active cannot
        // miss this notify.
        std::lock_guard guard(finishedLock_);
        matchActive_ = false;
    }
    finished_.notify_all();
}

bool MatchController::waitUntilFinished(std::chrono::milliseconds timeout) {
    std::unique_lock guard(finishedLock_);
    // False when the timeout passes with the match still active.
    return finished_.wait_for(guard, timeout, [this] { return !matchActive_.load(); });
}

void MatchController::abortMatch() {
    if (!matchActive_)
        return;
    {
        std::lock_guard guard(refereeLock_);
        if (referee_)
            referee_->inbox().abort();
    }
    listeners_.onAbortRequested();
}

void MatchController::submitHumanLine(std::string_view line) {
    std::lock_guard guard(refereeLock_);
    // A line is dropped when no match runs; a longer one is cut to protocol::kMaxMessageBytes and
    // queued as a reply from kPerson.
    if (referee_ && matchActive_)
        referee_->inbox().push({InboxItem::Kind::Reply, kPerson,
                                std::string(line.substr(0, protocol::kMaxMessageBytes)), 0});
}

void MatchController::killEngines() {
    std::lock_guard guard(refereeLock_);
    // Ends the engines without waiting for the match to notice.
    for (const auto& engine : engines_)
        if (const auto channel = engine.lock())
            channel->terminate();
}

// Defines one method per event, passing its payload to every listener in all, in order;
// onAbortRequested takes none and is written out below.
#define KESTREL_FORWARD(method, Type)                                                              \
    void MatchController::Listeners::method(const Type& e) {                                       \
        for (MatchListener * listener : all)                                                       \
            listener->method(e);                                                                   \
    }
KESTREL_FORWARD(onStartRefused, StartRefusal)
KESTREL_FORWARD(onMatchStarted, MatchStarted)
KESTREL_FORWARD(onGameStarted, GameStarted)
KESTREL_FORWARD(onPositionChanged, SheetState)
KESTREL_FORWARD(onReplyReceived, ReplyReceived)
KESTREL_FORWARD(onIllegalShot, IllegalShot)
KESTREL_FORWARD(onShotPlayed, ShotPlayed)
KESTREL_FORWARD(onEndScored, EndScored)
KESTREL_FORWARD(onClockStarted, ClockChange)
KESTREL_FORWARD(onClockStopped, ClockChange)
KESTREL_FORWARD(onEngineEnded, EngineEnded)
KESTREL_FORWARD(onGameOver, GameOver)
KESTREL_FORWARD(onSeriesOver, SeriesOver)
KESTREL_FORWARD(onMatchEnded, MatchEnded)
#undef KESTREL_FORWARD

void MatchController::Listeners::onAbortRequested() {
    for (MatchListener* listener : all)
        listener->onAbortRequested();
}

} // namespace kestrel
