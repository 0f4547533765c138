/*
 * Runs one match or series on the referee's own thread. run() starts both seats' readers and sends
 * ISREADY. It then loops: it handles engines found already ended, charges an expired clock or
 * handshake allowance, or waits on the inbox for the next reply or seat end. A READYOK that
 * completes the handshake leads to NEWGAME, POSITION, SETSTATE and GO. A BESTSHOT goes through
 * handleBestShot and runShot, which simulate the delivery, log it, send the new position and the
 * next GO. Every game ends in gameOverStep, either directly or through seriesGameEnded; in a
 * series with games left, seriesGameEnded starts the next game and keeps the seats.
 */
#include "match/Referee.h"

#include "match/PlayerChannel.h"
#include "match/Protocol.h"
#include "match/ShotReply.h"
#include "match/TickClock.h"

#include <cstdio>

namespace kestrel {
namespace {

std::string randomText(float random) {
    char text[64];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(random));
    return text;
}

// Seat 0 owns totals.first. Equal totals, such as 5 against 5, give Draw.
protocol::GameOverWord wordFor(int seat, Totals totals) {
    const int mine = seat == 0 ? totals.first : totals.second;
    const int theirs = seat == 0 ? totals.second : totals.first;
    if (mine > theirs)
        return protocol::GameOverWord::Win;
    if (mine < theirs)
        return protocol::GameOverWord::Lose;
    return protocol::GameOverWord::Draw;
}

} // namespace

// record_ is declared before match_, so it has already been moved in when match_ binds to
// *record_.
Referee::Referee(std::unique_ptr<MatchRecord> record, const ShotPhysics& physics,
                 const SettingsFile& settings, MatchListener& events,
                 std::function<void()> finished)
    : record_(std::move(record)), match_(*record_), physics_(physics), settings_(settings),
      events_(events), finished_(std::move(finished)) {
    // The thread starts last, in the body, after every member is set, so run() never sees one half
    // built.
    thread_ = std::thread([this] { run(); });
}

Referee::~Referee() {
    // Abort makes a waiting run() take the Aborted outcome: it sends GAMEOVER, ends both seats and
    // sets over_. join then waits until finished_ has returned.
    inbox_.abort();
    thread_.join();
}

void Referee::run() {
    // The readers start before the first ISREADY goes out, so a quick READYOK already has a reader
    // to carry it into the inbox.
    for (int player = 0; player < 2; ++player)
        match_.players[static_cast<std::size_t>(player)]->startReading(inbox_, player);
    beginFirstGame();
    while (!over_) {
        // beginGame sets this flag when an engine that has already ended is given ISREADY. It is
        // handled before any deadline or wait.
        if (checkEndedEngines_) {
            checkEndedEngines_ = false;
            declareEndedEngineOut();
            continue;
        }
        std::int32_t left = 0;
        const int timed = nextDeadline(left);
        // A left of zero or below means the time is already spent. continue re-checks over_,
        // because the loss may have ended the match or started the next game.
        if (timed >= 0 && left <= 0) {
            declareLoss(timed, match_.slot(timed).clock.running() ? Loss::ThinkingTime
                                                                  : Loss::HandshakeTime);
            continue;
        }
        InboxItem item;
        // With no deadline the wait has no timeout. Any outcome other than Aborted or Item falls
        // through to the next pass, which finds the deadline reached.
        const auto outcome = inbox_.wait(
            timed >= 0 ? std::optional(std::chrono::milliseconds(left)) : std::nullopt, item);
        if (outcome == MatchInbox::Outcome::Aborted)
            gameOverStep(true);
        else if (outcome == MatchInbox::Outcome::Item)
            handle(item);
    }
    finished_();
}

int Referee::nextDeadline(std::int32_t& left) const {
    const std::uint32_t now = tickCount();
    int seat = -1;
    // At most one clock runs, but both engines may owe their READYOK.
    for (int s = 0; s < 2; ++s) {
        const PlayerSlot& slot = match_.slot(s);
        std::optional<std::int32_t> remaining;
        // A running clock counts its own remaining time. A seat still owing READYOK counts the
        // handshake allowance from when its wait began.
        if (slot.clock.running())
            remaining = slot.clock.left(now);
        else if (match_.handshake.awaiting(s))
            remaining = slot.clock.allowanceLeft(match_.handshake.since(s), now);
        // The strict < keeps seat 0 on a tie. For 300 ms against 200 ms, seat 1 is chosen with
        // left set to 200.
        if (remaining && (seat < 0 || *remaining < left)) {
            seat = s;
            left = *remaining;
        }
    }
    return seat;
}

GameStarted Referee::gameStarted() const {
    return {match_.gameNumber,
            match_.games,
            {match_.slot(0).name, match_.slot(1).name},
            {match_.slot(0).clock.remainingMs(), match_.slot(1).clock.remainingMs()},
            match_.persons(),
            match_.state};
}

void Referee::beginFirstGame() {
    events_.onGameStarted(gameStarted());
    beginGame(false);
}

// Every ready mark is settled before the first ISREADY goes out, so a quick READYOK always
// finds its seat waiting. Two people need no handshake: their opening is logged at once, and
// the first seat to move has its turn without a GO.
void Referee::beginGame(bool pauseBetweenReadies) {
    match_.handshake.begin(match_.persons(), tickCount());
    // No seat owes a shot until GO, so a BESTSHOT left over from the previous game is ignored.
    for (int seat = 0; seat < 2; ++seat)
        match_.slot(seat).goOutstanding = false;
    if (match_.slot(0).isHuman() && match_.slot(1).isHuman()) {
        match_.log.writePositionAndState(match_.state);
        match_.slot(match_.state.sideToMove & 1).goOutstanding = true;
    }
    bool sentBefore = false;
    for (int seat = 0; seat < 2; ++seat) {
        PlayerSlot& slot = match_.slot(seat);
        if (slot.isHuman())
            continue;
        // The pause goes only between the ISREADYs of a later game of a series, never before the
        // first one.
        if (sentBefore && pauseBetweenReadies)
            std::this_thread::sleep_for(match_.sendPause);
        send(seat, protocol::kIsReady);
        sentBefore = true;
        // Once true for either seat, the flag stays set until run() handles it.
        checkEndedEngines_ = checkEndedEngines_ || slot.engineEnded;
    }
    events_.onPositionChanged(match_.state);
}

void Referee::handle(InboxItem& item) {
    if (item.kind == InboxItem::Kind::SeatEnded)
        engineEnded(item.player, item.text);
    else
        handleReply(item.text, item.player, item.endMark);
}

int Referee::seatOf(int player) const {
    // Slots may be swapped between games, so a reader's player number is matched against each
    // slot's player field. Returns -1 when no slot holds it.
    for (int seat = 0; seat < 2; ++seat)
        if (match_.slot(seat).player == player)
            return seat;
    return -1;
}

void Referee::handleReply(std::string_view bytes, int player, std::uint64_t endMark) {
    // Only the first message in the bytes is read; anything after its first CR, LF or NUL is
    // dropped. An empty or blank reply is not even reported.
    const std::string_view message = protocol::messageOf(bytes);
    const std::vector<std::string_view> words = protocol::wordsOf(message);
    if (words.empty())
        return;
    // Input from the person (kPerson) has no seat.
    const int seat = player == kPerson ? -1 : seatOf(player);
    // The reply is reported before it is judged, so ignored replies are shown too.
    events_.onReplyReceived({seat, message});
    if (protocol::isCommand(words[0], protocol::kReadyOk)) {
        // A READYOK from the person is ignored.
        if (seat >= 0)
            handleReadyOk(seat);
        return;
    }
    if (!protocol::isCommand(words[0], protocol::kBestShot))
        return;
    const int mover = match_.state.sideToMove & 1;
    const PlayerSlot& moverSlot = match_.slot(mover);
    // A reply from the person counts only when the mover's slot is human.
    const bool fromMover = seat >= 0 ? seat == mover : moverSlot.isHuman();
    // Only an answer to the mover's GO counts: nothing before the game began, nothing the
    // engine wrote before it had its GO, nothing after its shot was taken.
    if (!fromMover || !moverSlot.goOutstanding || (seat >= 0 && endMark <= moverSlot.goMark))
        return;
    handleBestShot(words, mover);
}

void Referee::handleReadyOk(int seat) {
    // Play starts only when readyOk returns true for this answer; otherwise the match keeps
    // waiting.
    if (match_.handshake.readyOk(seat))
        startPlay();
}

void Referee::startPlay() {
    // A network client is told who plays: it has no New Game dialog of its own.
    const std::string named =
        std::string(protocol::kNewGame) + " " + match_.slot(0).name + " " + match_.slot(1).name;
    // Each seat gets NEWGAME first, then the position and state, which are logged once, then the
    // mover gets GO.
    for (int seat = 0; seat < 2; ++seat)
        send(seat, isNetwork(seat) ? named : std::string(protocol::kNewGame));
    sendToBoth(protocol::positionMessage(match_.state));
    sendToBoth(protocol::setStateMessage(match_.state));
    match_.log.writePositionAndState(match_.state);
    sendGo();
}

void Referee::handleBestShot(const std::vector<std::string_view>& words, int mover) {
    const ShotReply reply = readShotReply(words);
    // The too-strong notice is reported even when a shot comes with it.
    if (reply.tooStrong)
        events_.onIllegalShot({mover, match_.slot(mover).name, match_.state.end, match_.state.shot,
                               protocol::kTooStrongNotice, reply.shot.has_value()});
    // With no shot, GO stays outstanding and the clock keeps running, so the mover may still
    // answer.
    if (!reply.shot)
        return;
    PlayerSlot& slot = match_.slot(mover);
    // Cleared first, so any further BESTSHOT from this seat is ignored until its next GO.
    slot.goOutstanding = false;
    stopClock(mover);
    const protocol::BestShot& shot = *reply.shot;
    ShotVector delivery{shot.x, shot.y, shot.curl, {}};
    // A person's x and y are a target point, which the physics turns into a delivery. An engine's
    // numbers are taken as the delivery itself.
    if (slot.isHuman())
        delivery = physics_.createShot(ShotTarget{shot.x, shot.y, shot.curl, {}});
    // Any non-zero curl is stored as 1 before the delivery is logged and simulated.
    delivery.curl = delivery.curl != 0 ? 1 : 0;
    match_.log.writeBestShot(match_.state.end, match_.state.shot, delivery);
    runShot(mover, delivery);
}

void Referee::runShot(int seat, const ShotVector& delivery) {
    const SheetState before = match_.state;
    SheetState after = before;
    ShotVector runShot{};
    // The simulation works on a copy, so `before` keeps the position for the log line and the
    // event.
    physics_.simulation(after, delivery, match_.random, &runShot, -1);
    match_.state = after;
    match_.log.writeRunShot(before.end, before.shot, runShot);
    events_.onShotPlayed({seat, before, delivery, runShot, after});

    SheetState shown = after;
    // A shot number of 0 after the simulation is shown as the previous end with kEndFinishedShot,
    // so the display stays on the end just played.
    if (after.shot == 0) {
        shown.end -= 1;
        shown.shot = kEndFinishedShot;
    }
    events_.onPositionChanged(shown);

    // Network clients animate the shot as it ran before they see where it ended.
    const std::string ran = protocol::runShotLine(runShot);
    for (int s = 0; s < 2; ++s)
        if (isNetwork(s))
            send(s, ran);

    // A non-zero shot, or end 0, continues the game with the new position and state. Otherwise an
    // end is complete: with lastEnd 8, after.end 8 and shot 0, end 7 is scored and, being the
    // last, ends the game with no further GO.
    if (after.shot != 0 || after.end == 0) {
        sendToBoth(protocol::positionMessage(after));
        sendToBoth(protocol::setStateMessage(after));
        match_.log.writePositionAndState(after);
    } else {
        const int completed = after.end - 1;
        const int score = lastEndScore(after);
        // Only POSITION goes before SCORE here. SETSTATE follows later for the cleared sheet of
        // the next end.
        sendToBoth(protocol::positionMessage(after));
        match_.log.writeEndResult(completed, after, score);
        sendToBoth(protocol::scoreMessage(score));
        const bool lastEnd = after.end >= after.lastEnd;
        events_.onEndScored({completed, score, totalsSoFar(after), lastEnd});
        if (lastEnd) {
            gameOverAfterLastEnd();
            return;
        }
        SheetState next = after;
        // Every stone is reset to 0,0 for the next end.
        for (auto& stone : next.stones)
            stone[0] = stone[1] = 0.0f;
        match_.state = next;
        events_.onPositionChanged(next);
        sendToBoth(protocol::positionMessage(next));
        sendToBoth(protocol::setStateMessage(next));
        match_.log.writePositionAndState(next);
    }
    sendGo();
}

void Referee::gameOverAfterLastEnd() {
    // TOTALSCORE goes to both seats before the log lines and the event. The series path then
    // decides whether the seats are ended.
    const Totals totals = gameTotals(match_.state);
    sendToBoth(protocol::totalScoreMessage(totals.first, totals.second));
    match_.log.writeTotalScore(match_.state.lastEnd - 1, totals);
    match_.log.writeGameOver("NORMAL", match_.slot(0).name, match_.slot(1).name, totals);
    GameOver over{"NORMAL",
                  match_.slot(0).name,
                  match_.slot(1).name,
                  totals,
                  match_.log.path().string(),
                  match_.gameNumber,
                  std::nullopt,
                  false,
                  match_.gamesRemaining >= 0,
                  GameOver::Loss::None};
    events_.onGameOver(over);
    // A negative gamesRemaining marks a single game rather than a series.
    if (match_.gamesRemaining >= 0)
        seriesGameEnded();
    else
        gameOverStep(false);
}

void Referee::seriesGameEnded() {
    // A game lost on time or by an ended engine was not played out, so only the ends played so far
    // count.
    const Totals totals = match_.timeLoser ? totalsSoFar(match_.state) : gameTotals(match_.state);
    countGame(match_.series, totals, match_.seatsExchanged, match_.timeLoser);
    if (match_.gamesRemaining > 0) {
        // GAMEOVER goes out while gamesRemaining is still above zero, which stops gameOverStep
        // from ending the seats. Decrementing first would end them when exactly one game was left.
        gameOverStep(false);
        match_.gamesRemaining -= 1;
        ++match_.gameNumber;
        beginNextGame();
        return;
    }
    // With randomForEveryGame the summary records the value used in every game; otherwise it
    // records the text the settings give now.
    const std::string random =
        match_.randomForEveryGame ? randomText(match_.random) : settings_.randomText();
    const MatchLog summary = writeSeriesSummary(match_.seriesPlayers, match_.series, random);
    events_.onSeriesOver({match_.seriesPlayers.nameA, match_.seriesPlayers.nameB, match_.series,
                          summary.path().string()});
    gameOverStep(false);
}

void Referee::beginNextGame() {
    // The log names come from the slots before the swap below, which moves the slot at index
    // `first` to seat 0.
    const int first = match_.swapSeats ? 1 : 0;
    const PlayerSlot& firstSlot = match_.slot(first);
    const PlayerSlot& secondSlot = match_.slot(1 - first);
    match_.log = MatchLog::create(firstSlot.name, secondSlot.name, localTimeNow());
    match_.log.write("GameInfo", "First", firstSlot.name);
    match_.log.write("GameInfo", "FirstRemTime", std::to_string(firstSlot.clock.limitMs()));
    match_.log.write("GameInfo", "Second", secondSlot.name);
    match_.log.write("GameInfo", "SecondRemTime", std::to_string(secondSlot.clock.limitMs()));

    if (match_.swapSeats) {
        // Swapping whole slots moves each player's name, clock and occupant together. The seat
        // numbers are then rewritten to match the new positions.
        std::swap(match_.slots[0], match_.slots[1]);
        match_.slot(0).seat = 0;
        match_.slot(1).seat = 1;
        match_.seatsExchanged = !match_.seatsExchanged;
    }
    for (int seat = 0; seat < 2; ++seat)
        match_.slot(seat).clock.reset();
    match_.timeLoser.reset();
    // The fresh position keeps the match's number of ends.
    match_.state = zeroState(match_.state.lastEnd);
    std::string random;
    // With randomForEveryGame the current value is reused. Otherwise a new text comes from the
    // settings and is parsed into match_.random.
    if (match_.randomForEveryGame) {
        random = randomText(match_.random);
    } else {
        random = settings_.randomText();
        match_.random = randomValueOf(random);
    }
    match_.log.write("GameInfo", "Random", random);
    events_.onGameStarted(gameStarted());
    beginGame(true);
}

void Referee::gameOverStep(bool abort) {
    for (int seat = 0; seat < 2; ++seat) {
        // Each seat's word comes from the totals, unless a seat lost on time or by ending. Then
        // that seat gets LOSE and the other gets WIN.
        protocol::GameOverWord word = wordFor(seat, gameTotals(match_.state));
        if (match_.timeLoser)
            word = seat == *match_.timeLoser ? protocol::GameOverWord::Lose
                                             : protocol::GameOverWord::Win;
        send(seat, protocol::gameOverMessage(word));
    }
    // Between series games the seats stay up for the next game. An abort, or the last game, ends
    // them.
    if (!abort && match_.gamesRemaining > 0)
        return;
    for (const auto& player : match_.players)
        player->end();
    over_ = true;
    events_.onMatchEnded({abort, match_.state, match_.log.path().string()});
}

// A game lost by one seat without playing it out: on time, or by an engine that has ended. The
// log records both as a time-over ending, the one form that readers of logs know.
void Referee::declareLoss(int loser, Loss loss) {
    const int winner = 1 - loser;
    PlayerSlot& slot = match_.slot(loser);
    // Read before the clock is stopped. Of `loss`, only EngineEnded is used; otherwise a running
    // clock makes this a thinking-time loss and a stopped clock a handshake loss.
    const bool clockRan = slot.clock.running();
    match_.timeLoser = loser;
    slot.clock.stop(tickCount());
    // The loser's READYOK is no longer awaited and its shot no longer owed, so neither can time
    // out or count afterwards.
    match_.handshake.forget(loser);
    slot.goOutstanding = false;
    const Totals totals = totalsSoFar(match_.state);
    match_.log.writeTimeOver(match_.slot(winner).name, slot.name, totals);
    GameOver over{"TIMEOVER",
                  match_.slot(0).name,
                  match_.slot(1).name,
                  totals,
                  match_.log.path().string(),
                  match_.gameNumber,
                  loser,
                  slot.engineEnded,
                  match_.gamesRemaining >= 0,
                  loss == Loss::EngineEnded ? GameOver::Loss::EngineEnded
                  : clockRan                ? GameOver::Loss::ThinkingTime
                                            : GameOver::Loss::HandshakeTime};
    events_.onGameOver(over);
    // In a series the lost game counts and the series goes on.
    if (match_.gamesRemaining >= 0)
        seriesGameEnded();
    else
        gameOverStep(false);
}

void Referee::engineEnded(int player, const std::string& reason) {
    const int seat = seatOf(player);
    // An unknown player, or a second end reported for the same seat, is ignored.
    if (seat < 0 || match_.slot(seat).engineEnded)
        return;
    PlayerSlot& slot = match_.slot(seat);
    slot.engineEnded = true;
    events_.onEngineEnded({seat, slot.name, reason});
    // A timed seat loses when its clock runs out, as any engine that stops answering does. A
    // network client that has gone cannot come back into the game: it loses at once.
    if (!slot.clock.hasLimit() || isNetwork(seat))
        declareLoss(seat, Loss::EngineEnded);
}

// A game of a series begins with an engine that ended in an earlier one: it cannot answer,
// so it is out of this game too, unless its clock will decide.
void Referee::declareEndedEngineOut() {
    for (int seat = 0; seat < 2; ++seat) {
        const PlayerSlot& slot = match_.slot(seat);
        // Only the first such seat loses here. When a next game begins, beginGame sets
        // checkEndedEngines_ again if an ended engine is still seated.
        if (slot.engineEnded && !slot.clock.hasLimit()) {
            declareLoss(seat, Loss::EngineEnded);
            return;
        }
    }
}

bool Referee::isNetwork(int seat) const {
    return match_.slot(seat).occupant->kind() == SeatKind::Network;
}

void Referee::send(int seat, const std::string& message) {
    // The result of the write is not used here.
    match_.slot(seat).occupant->send(message);
}

void Referee::sendToBoth(const std::string& message) {
    send(0, message);
    send(1, message);
}

void Referee::sendGo() {
    const int mover = match_.state.sideToMove & 1;
    PlayerSlot& slot = match_.slot(mover);
    // GO carries both seats' remaining times, seat 0 first, whichever seat moves.
    const std::string go =
        protocol::goMessage(match_.slot(0).clock.remainingMs(), match_.slot(1).clock.remainingMs());
    // The clock runs from the write of GO: a referee held up after it by a busy machine must
    // not let the engine think uncharged. (A person's turn starts now.)
    std::uint32_t sentAt = tickCount();
    // goMark gets the bytes received before the write, which handleReply compares with each
    // reply's end. A person's seat writes nothing, so sentAt keeps the tick taken above.
    slot.occupant->send(go, &slot.goMark, &sentAt);
    slot.goOutstanding = true;
    // The clock is charged from the tick of the write.
    slot.clock.start(sentAt);
    events_.onClockStarted({mover, slot.clock.remainingMs(), slot.clock.startTick()});
}

void Referee::stopClock(int seat) {
    PlayerSlot& slot = match_.slot(seat);
    slot.clock.stop(tickCount());
    events_.onClockStopped({seat, slot.clock.remainingMs(), 0});
}

} // namespace kestrel
