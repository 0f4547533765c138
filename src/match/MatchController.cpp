#include "match/MatchController.h"

#include "match/DisplayName.h"
#include "match/PlayerChannel.h"
#include "match/Protocol.h"
#include "match/TickClock.h"
#include "model/LenientNumber.h"
#include "settings/SettingBounds.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <future>

namespace kestrel {
namespace {

using namespace std::chrono_literals;

constexpr const char* kNewGameText = "新しいゲーム(&S)";
constexpr const char* kAbortGameText = "ゲームの中断(&S)";
constexpr const char* kIdleCaption = "Kestrel - 未接続";
constexpr const char* kGameOverCaption = "ゲーム終了";

std::string format(const char* pattern, auto... args) {
    const int size = std::snprintf(nullptr, 0, pattern, args...);
    std::string text(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    std::snprintf(text.data(), text.size() + 1, pattern, args...);
    return text;
}

// Fronts bound what they read; this keeps the milliseconds within 32 bits whatever comes.
int limitMs(int seconds) {
    return seconds > 0 ? std::min(seconds, kMaxThinkingSeconds) * 1000 : kNoTimeLimit;
}

std::string secondsText(int remainingMs) {
    return remainingMs == kNoTimeLimit ? "∞" : std::to_string(remainingMs / 1000);
}

ControlId timeValueLabel(int seat) {
    return seat == 0 ? ControlId::FirstTimeValue : ControlId::SecondTimeValue;
}

// A nonzero tick: 0 marks a clock that is not running.
std::uint32_t startTick() {
    const std::uint32_t now = tickCount();
    return now != 0 ? now : 1;
}

// What a seat with a limit has left: of its thinking time while its clock runs, or of the
// same allowance for answering ISREADY. nullopt when nothing is being timed.
std::optional<std::int32_t> timeLeft(const PlayerSlot& slot, std::uint32_t now) {
    if (!slot.hasLimit())
        return std::nullopt;
    const std::uint32_t since = slot.clockRunning()    ? slot.clockStart
                                : slot.awaitingReady() ? slot.readySince
                                                       : 0;
    if (since == 0)
        return std::nullopt;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(slot.remainingMs) + since - now);
}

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

MatchController::MatchController(Viewer& viewer, const ShotPhysics& physics, SettingsFile settings,
                                 std::filesystem::path trafficLogFile)
    : viewer_(viewer), physics_(physics), settings_(std::move(settings)),
      traffic_(std::move(trafficLogFile)) {}

MatchController::~MatchController() {
    if (matchActive_) {
        viewer_.state().gameRunning = 0;
        gameOverStep(true);
    }
    std::vector<Task> tasks;
    {
        std::lock_guard guard(tasksLock_);
        tasks.swap(tasks_);
    }
    for (Task& task : tasks)
        task.thread.join();
}

void MatchController::setEvents(MatchEvents events) {
    Lock lock(matchLock_);
    events_ = std::move(events);
}

void MatchController::spawn(std::function<void()> task) {
    reapFinishedTasks();
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::lock_guard guard(tasksLock_);
    tasks_.push_back({std::thread([task = std::move(task), done] {
                          task();
                          *done = true;
                      }),
                      done});
}

// Joins tasks that have finished; running ones stay, so the caller never waits for a
// worker that may be waiting for it.
void MatchController::reapFinishedTasks() {
    std::vector<Task> finished;
    {
        std::lock_guard guard(tasksLock_);
        for (auto it = tasks_.begin(); it != tasks_.end();) {
            if (*it->done && it->thread.get_id() != std::this_thread::get_id()) {
                finished.push_back(std::move(*it));
                it = tasks_.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (Task& task : finished)
        task.thread.join();
}

bool MatchController::waitUntilFinished(std::chrono::milliseconds timeout) {
    std::unique_lock guard(finishedLock_);
    return finished_.wait_for(guard, timeout, [this] { return !matchActive_.load(); });
}

bool MatchController::startMatch(const NewGameSettings& settings) {
    if (matchActive_) {
        viewer_.messageBox("前のゲームの終了処理が終わっていません", "システムメッセージ",
                           MessageButtons::Ok, MessageIcon::Warning);
        return false;
    }
    reapFinishedTasks();

    auto match = std::make_unique<MatchRecord>();
    match->slot(0).seat = 0;
    match->slot(1).seat = 1;
    match->state = zeroState(settings.ends);
    match->random = settings.random;
    match->randomForEveryGame = settings.randomForEveryGame;
    match->swapSeats = settings.changePlayer == 1;
    match->slot(0).timeLimitMs = match->slot(0).remainingMs = limitMs(settings.firstTime);
    match->slot(1).timeLimitMs = match->slot(1).remainingMs = limitMs(settings.secondTime);
    match->gamesRemaining = settings.games > 0 ? settings.games - 1 : -1;

    viewer_.clearScoreBoard();

    const std::string* paths[2] = {&settings.firstEngine, &settings.secondEngine};
    const std::string* names[2] = {&settings.firstName, &settings.secondName};
    for (int seat = 0; seat < 2; ++seat) {
        PlayerSlot& slot = match->slot(seat);
        if (paths[seat]->empty()) {
            slot.name = cleanDisplayName(*names[seat]);
        } else {
            std::string error;
            std::shared_ptr<PlayerChannel> channel =
                PlayerChannel::start(*paths[seat], traffic_, error);
            if (!channel) {
                // Engines started so far go with the record.
                viewer_.messageBox(format("%sの思考エンジンを起動できませんでした。\n%s\n%s",
                                          seat == 0 ? "先手" : "後手", paths[seat]->c_str(),
                                          error.c_str()),
                                   "エラー", MessageButtons::Ok, MessageIcon::Error);
                return false;
            }
            slot.channel = channel.get();
            {
                std::lock_guard guard(enginesLock_);
                std::erase_if(liveEngines_, [](const auto& e) { return e.expired(); });
                liveEngines_.push_back(channel);
            }
            match->engines[static_cast<std::size_t>(seat)] = std::move(channel);
            slot.name = displayNameFromPath(*paths[seat]);
        }
        viewer_.state().setScoreCell(seat == 0 ? kFirstNameCell : kSecondNameCell, slot.name);
    }
    match->nameA = match->slot(0).name;
    match->nameB = match->slot(1).name;
    match->limitA = match->slot(0).timeLimitMs;
    match->limitB = match->slot(1).timeLimitMs;

    // A game whose record cannot be kept is not started: the user would learn of it only
    // afterwards. The engines started so far go with the record.
    const auto cannotLog = [this](const std::string& why) {
        viewer_.messageBox(format("ログファイルを作成できませんでした。\n%s", why.c_str()),
                           "エラー", MessageButtons::Ok, MessageIcon::Error);
        return false;
    };
    const auto seatLine = [&](const char* seat, const PlayerSlot& slot) {
        return TrafficLog::seatEntry(seat, slot.name, slot.channel ? slot.channel->readFd() : -1,
                                     slot.channel ? slot.channel->writeFd() : -1);
    };
    if (const std::error_code error =
            traffic_.reset(seatLine("First", match->slot(0)), seatLine("Second", match->slot(1))))
        return cannotLog(traffic_.file().string() + ": " + error.message());
    match->log = MatchLog::create(match->nameA, match->nameB, localTimeNow());
    if (!match->log.failure().empty())
        return cannotLog(match->log.failure());
    match->log.writeGameInfo(match->nameA, match->limitA, match->nameB, match->limitB,
                             format("%f", static_cast<double>(match->random)));

    viewer_.state().gameRunning = 1;

    viewer_.setMenuItemText(kNewGameItem, kAbortGameText);
    viewer_.setMenuItemEnabled(kNetworkItem, false);
    viewer_.setMenuItemEnabled(kEngineItem, false);
    viewer_.setMenuItemEnabled(kOpenLogItem, false);
    for (ControlId button : kReplayButtons)
        viewer_.setControlEnabled(button, false);
    viewer_.state().setReplayLogPath({});

    const std::array<int, 2> remaining = {match->slot(0).remainingMs, match->slot(1).remainingMs};
    const SheetState opening = match->state;
    // Settled before the record is published: a person's line may be handed over the moment
    // it is, and must find the seat already marked human.
    settleReadyMarks(*match);
    {
        Lock lock(matchLock_);
        match_ = std::move(match);
        gameNumber_ = 1;
        matchActive_ = true;
    }
    const unsigned generation = ++generation_;
    spawn([this] { gameStartTask(); });
    spawn([this, remaining, generation] { watchdogTask(remaining, generation); });
    showState(opening);
    return true;
}

void MatchController::gameStartTask() {
    std::vector<std::shared_ptr<PlayerChannel>> engines;
    {
        Lock lock(matchLock_);
        if (!match_)
            return;
        MatchRecord& match = *match_;
        const int games = match.gamesRemaining + 1;
        viewer_.setCaption(games > 1 ? format("連続対戦 1/%d", games) : kIdleCaption);
        for (int seat = 0; seat < 2; ++seat)
            if (!match.slot(seat).isHuman())
                engines.push_back(match.engines[static_cast<std::size_t>(seat)]);
    }
    for (const auto& channel : engines) {
        spawn([this, channel] { readerTask(channel); });
        channel->send(protocol::kIsReady);
    }
}

// Every ready mark is settled before the first ISREADY goes out, so a quick READYOK can never
// be cleared again or meet a seat not yet marked. A seat is human exactly when it has no
// channel; two human seats need no handshake, so their opening is logged at once.
void MatchController::settleReadyMarks(MatchRecord& match) {
    for (int seat = 0; seat < 2; ++seat) {
        PlayerSlot& slot = match.slot(seat);
        match.human[static_cast<std::size_t>(seat)] = slot.isHuman();
        slot.ready = slot.isHuman();
        slot.readySince = slot.isHuman() ? 0 : startTick();
        slot.goOutstanding = false;
    }
    if (match.human[0] && match.human[1]) {
        match.log.writePositionAndState(match.state);
        // Two people: the first seat to move has its turn without a GO.
        match.slot(match.state.sideToMove & 1).goOutstanding = true;
    }
}

void MatchController::readerTask(std::shared_ptr<PlayerChannel> channel) {
    std::vector<PlayerChannel::Received> messages;
    while (viewer_.state().gameRunning) {
        // At the end of the engine's output nothing will ever come again: stop reading
        // rather than spin on it, and let the referee decide about its seat.
        if (channel->readAll(messages) <= 0) {
            if (!channel->terminated())
                engineEnded(channel.get(), channel->endReason());
            return;
        }
        for (const PlayerChannel::Received& message : messages)
            handleReply(message.text, channel.get(), message.endMark);
    }
}

void MatchController::submitHumanLine(std::string_view line) {
    std::string copy(line.substr(0, protocol::kMaxMessageBytes));
    auto handedOver = std::make_shared<std::promise<void>>();
    std::future<void> handed = handedOver->get_future();
    std::uint64_t ticket = 0;
    {
        std::lock_guard guard(humanOrderLock_);
        ticket = nextHumanTicket_++;
    }
    // Each line has a task of its own; the tickets keep them in the order the person gave them.
    spawn([this, copy = std::move(copy), handedOver, ticket] {
        handedOver->set_value();
        {
            std::unique_lock guard(humanOrderLock_);
            humanTurn_.wait(guard, [&] { return servedHumanTicket_ == ticket; });
        }
        handleReply(copy, nullptr);
        {
            std::lock_guard guard(humanOrderLock_);
            ++servedHumanTicket_;
        }
        humanTurn_.notify_all();
    });
    handed.wait();
}

void MatchController::handleReply(std::string_view bytes, PlayerChannel* from,
                                  std::uint64_t endMark) {
    const std::string_view message = protocol::messageOf(bytes);
    const std::vector<std::string_view> words = protocol::wordsOf(message);
    if (words.empty())
        return;
    Lock lock(matchLock_);
    if (!match_ || !viewer_.state().gameRunning)
        return;
    MatchRecord& match = *match_;
    viewer_.consoleWrite(">" + std::string(message) + "\n");

    int seat = -1;
    if (from) {
        for (int s = 0; s < 2; ++s)
            if (match.slot(s).channel == from)
                seat = s;
        if (seat < 0)
            return;
    }
    if (protocol::isCommand(words[0], protocol::kReadyOk)) {
        if (seat >= 0)
            handleReadyOk(match, seat);
        return;
    }
    if (!protocol::isCommand(words[0], protocol::kBestShot))
        return;
    const int mover = match.state.sideToMove;
    const bool fromMover = seat >= 0 ? seat == mover : match.human[mover & 1];
    // Only an answer to the mover's GO counts: nothing before the game began, nothing the
    // engine wrote before it had its GO, nothing after its shot was taken.
    const PlayerSlot& moverSlot = match.slot(mover & 1);
    if (!fromMover || !moverSlot.goOutstanding || (seat >= 0 && endMark <= moverSlot.goMark))
        return;

    std::optional<protocol::BestShot> shot = protocol::parseBestShot(words);
    const bool tooStrong = words.size() > 2 && static_cast<float>(readLenientReal(words[2])) <
                                                   protocol::kStrongestShotY;
    if (tooStrong)
        viewer_.consoleWrite(protocol::kTooStrongNotice);
    if (!shot)
        return;
    if (tooStrong) {
        shot = protocol::BestShot{};
        if (events_.illegalShot)
            events_.illegalShot({mover, match.slot(mover).name, match.state.end, match.state.shot,
                                 protocol::kTooStrongNotice});
    }

    PlayerSlot& slot = match.slot(mover);
    slot.goOutstanding = false;
    stopClock(slot);
    ShotVector delivery{shot->x, shot->y, shot->curl, {}};
    if (slot.isHuman())
        delivery = physics_.createShot(ShotTarget{shot->x, shot->y, shot->curl, {}});
    delivery.curl = delivery.curl != 0 ? 1 : 0;
    match.log.writeBestShot(match.state.end, match.state.shot, delivery);
    runShot(match, delivery, lock);
}

void MatchController::handleReadyOk(MatchRecord& match, int seat) {
    PlayerSlot& slot = match.slot(seat);
    if (slot.ready)
        return;
    slot.ready = true;
    slot.readySince = 0;
    if (match.slot(0).ready && match.slot(1).ready)
        startPlay(match);
}

void MatchController::startPlay(MatchRecord& match) {
    sendToBoth(match, protocol::kNewGame);
    sendToBoth(match, protocol::positionMessage(match.state));
    sendToBoth(match, protocol::setStateMessage(match.state));
    match.log.writePositionAndState(match.state);
    sendGo(match);
}

void MatchController::runShot(MatchRecord& match, const ShotVector& delivery, Lock& lock) {
    const SheetState before = match.state;
    viewer_.state().setDisplayState(before);
    SheetState after = before;
    ShotVector runShot{};
    physics_.simulation(after, delivery, match.random, &runShot, -1);
    match.state = after;

    if (before.shot == 0)
        viewer_.state().endLeader = before.sideToMove;
    viewer_.startShotAnimation(runShot);
    match.log.writeRunShot(before.end, before.shot, runShot);
    viewer_.waitForAnimation();

    SheetState shown = after;
    if (after.shot == 0) {
        shown.end -= 1;
        shown.shot = kEndFinishedShot;
    }
    showState(shown);

    if (after.shot != 0 || after.end == 0) {
        sendToBoth(match, protocol::positionMessage(after));
        sendToBoth(match, protocol::setStateMessage(after));
        match.log.writePositionAndState(after);
    } else {
        const int completed = after.end - 1;
        const int score = lastEndScore(after);
        sendToBoth(match, protocol::positionMessage(after));
        match.log.writeEndResult(completed, after, score);
        sendToBoth(match, protocol::scoreMessage(score));
        if (events_.endCompleted)
            events_.endCompleted(completed, score, totalsSoFar(after));
        if (after.end >= after.lastEnd) {
            gameOverAfterLastEnd(match, lock);
            return; // the record may be gone now
        }
        if (match.human[0] || match.human[1]) {
            const std::string text =
                score == 0 ? std::string("同点")
                           : format("%s が %d点 取りました", seatName(score > 0 ? 0 : 1).c_str(),
                                    std::abs(score));
            viewer_.messageBox(text, format("第%dエンド", completed + 1), MessageButtons::Ok,
                               MessageIcon::Information);
        }
        SheetState next = after;
        for (auto& stone : next.stones)
            stone[0] = stone[1] = 0.0f;
        match.state = next;
        showState(next);
        sendToBoth(match, protocol::positionMessage(next));
        sendToBoth(match, protocol::setStateMessage(next));
        match.log.writePositionAndState(next);
    }
    sendGo(match);
}

void MatchController::gameOverAfterLastEnd(MatchRecord& match, Lock& lock) {
    const Totals totals = gameTotals(match.state);
    sendToBoth(match, protocol::totalScoreMessage(totals.first, totals.second));
    match.log.writeTotalScore(match.state.lastEnd - 1, totals);
    match.log.writeGameOver("NORMAL", match.slot(0).name, match.slot(1).name, totals);
    if (events_.gameOver)
        events_.gameOver({"NORMAL", match.slot(0).name, match.slot(1).name, totals,
                          match.log.path().string(), gameNumber_, std::nullopt});
    if (match.gamesRemaining >= 0) {
        seriesGameEnded(match, lock);
        return;
    }
    std::string text;
    switch (resultOf(totals)) {
    case GameResult::FirstWins:
        text = format("%d点 対 %d点 で\n先手 %s の勝ちです", totals.first, totals.second,
                      seatName(0).c_str());
        break;
    case GameResult::Draw:
        text = format("%d点 対 %d点 で 引き分けです", totals.first, totals.second);
        break;
    case GameResult::SecondWins:
        text = format("%d点 対 %d点 で\n後手 %s の勝ちです", totals.first, totals.second,
                      seatName(1).c_str());
        break;
    }
    viewer_.messageBox(text, kGameOverCaption, MessageButtons::Ok, MessageIcon::Information);
    lock.unlock();
    gameOverStep(false);
    lock.lock();
}

void MatchController::seriesGameEnded(MatchRecord& match, Lock& lock) {
    const Totals totals = match.timeLoser ? totalsSoFar(match.state) : gameTotals(match.state);
    SeriesCounters& counters = match.series;
    const bool exchanged = match.seatsExchanged;
    counters.pointsA += exchanged ? totals.second : totals.first;
    counters.pointsB += exchanged ? totals.first : totals.second;
    // The seat that won this game, or -1 for a draw; running out of time loses outright.
    int winnerSeat = -1;
    if (match.timeLoser)
        winnerSeat = 1 - *match.timeLoser;
    else if (totals.first != totals.second)
        winnerSeat = totals.first > totals.second ? 0 : 1;
    if (winnerSeat < 0)
        ++counters.draws;
    else if ((winnerSeat == 0) != exchanged)
        ++counters.winsA;
    else
        ++counters.winsB;

    const int played = counters.gamesPlayed();
    if (match.gamesRemaining > 0) {
        viewer_.setCaption(format("連続対戦 %d/%d", played + 1, played + match.gamesRemaining));
        lock.unlock();
        gameOverStep(false);
        lock.lock();
        if (match_.get() != &match || !viewer_.state().gameRunning)
            return; // aborted meanwhile
        match.gamesRemaining -= 1;
        ++gameNumber_;
        startNextGame(match);
        return;
    }

    const std::string randomText = match.randomForEveryGame
                                       ? format("%f", static_cast<double>(match.random))
                                       : settings_.randomText();
    const MatchLog summary = MatchLog::create(match.nameA, match.nameB, localTimeNow(), true);
    summary.write("GameInfo", "First", match.nameA);
    summary.write("GameInfo", "Second", match.nameB);
    summary.write("GameInfo", "FirstRemTime", std::to_string(match.limitA));
    summary.write("GameInfo", "SecondRemTime", std::to_string(match.limitB));
    summary.write("GameInfo", "Random", randomText);
    summary.write("GameInfo", "Games", std::to_string(played));
    summary.write("Wins", "First", std::to_string(counters.winsA));
    summary.write("Wins", "Second", std::to_string(counters.winsB));
    summary.write("Wins", "Draws", std::to_string(counters.draws));
    summary.write("Score", "First", std::to_string(counters.pointsA));
    summary.write("Score", "Second", std::to_string(counters.pointsB));
    if (events_.seriesOver)
        events_.seriesOver({match.nameA, match.nameB, counters, summary.path().string()});
    viewer_.messageBox(
        format("連続対戦が終了しました\n %s の勝利: %d\n引き分け: %d\n %s の勝利: %d",
               match.nameA.c_str(), counters.winsA, counters.draws, match.nameB.c_str(),
               counters.winsB),
        kGameOverCaption, MessageButtons::Ok, MessageIcon::Information);
    viewer_.setCaption(kIdleCaption);
    lock.unlock();
    gameOverStep(false);
    lock.lock();
}

void MatchController::startNextGame(MatchRecord& match) {
    const int first = match.swapSeats ? 1 : 0;
    const int second = 1 - first;
    match.log = MatchLog::create(match.slot(first).name, match.slot(second).name, localTimeNow());
    match.log.write("GameInfo", "First", match.slot(first).name);
    match.log.write("GameInfo", "FirstRemTime", std::to_string(match.slot(first).timeLimitMs));
    match.log.write("GameInfo", "Second", match.slot(second).name);
    match.log.write("GameInfo", "SecondRemTime", std::to_string(match.slot(second).timeLimitMs));

    if (match.swapSeats) {
        std::swap(match.slots[0], match.slots[1]);
        match.slot(0).seat = 0;
        match.slot(1).seat = 1;
        viewer_.state().setScoreCell(kFirstNameCell, match.slot(0).name);
        viewer_.state().setScoreCell(kSecondNameCell, match.slot(1).name);
        match.seatsExchanged = !match.seatsExchanged;
    }
    for (int seat = 0; seat < 2; ++seat) {
        PlayerSlot& slot = match.slot(seat);
        slot.clockStart = 0;
        slot.remainingMs = slot.timeLimitMs;
        viewer_.setControlText(timeValueLabel(seat), secondsText(slot.remainingMs));
    }
    match.timeLoser.reset();
    match.state = zeroState(match.state.lastEnd);
    std::string randomText;
    if (match.randomForEveryGame) {
        randomText = format("%f", static_cast<double>(match.random));
    } else {
        randomText = settings_.randomText();
        match.random = randomValueOf(randomText);
    }
    match.log.write("GameInfo", "Random", randomText);

    settleReadyMarks(match);
    bool sentBefore = false;
    bool endedEngine = false;
    for (int seat = 0; seat < 2; ++seat) {
        PlayerSlot& slot = match.slot(seat);
        if (slot.isHuman())
            continue;
        if (sentBefore)
            std::this_thread::sleep_for(PlayerChannel::kSendDelay);
        slot.channel->send(protocol::kIsReady);
        sentBefore = true;
        endedEngine = endedEngine || slot.engineEnded;
    }
    showState(match.state);
    if (endedEngine)
        spawn([this, game = gameNumber_] { declareEndedEngineOut(game); });
}

void MatchController::gameOverStep(bool abort) {
    Lock lock(matchLock_);
    viewer_.waitForAnimation();
    if (!match_)
        return;
    MatchRecord& match = *match_;
    for (int seat = 0; seat < 2; ++seat) {
        protocol::GameOverWord word = wordFor(seat, gameTotals(match.state));
        if (match.timeLoser)
            word = seat == *match.timeLoser ? protocol::GameOverWord::Lose
                                            : protocol::GameOverWord::Win;
        send(match, seat, protocol::gameOverMessage(word));
    }
    if (!abort && match.gamesRemaining > 0)
        return;
    for (const auto& engine : match.engines)
        if (engine)
            engine->terminate();
    viewer_.state().gameRunning = 0;
    restoreMenus();
    showState(match.state);
    match_.reset();
    {
        std::lock_guard guard(finishedLock_);
        matchActive_ = false;
    }
    finished_.notify_all();
}

void MatchController::killEngines() {
    std::lock_guard guard(enginesLock_);
    for (const auto& engine : liveEngines_)
        if (const auto channel = engine.lock())
            channel->terminate();
}

void MatchController::abortMatch() {
    if (!matchActive_)
        return;
    viewer_.state().gameRunning = 0;
    spawn([this] { gameOverStep(true); });
    viewer_.messageBox("ゲームを中断しました", "システムメッセージ", MessageButtons::Ok,
                       MessageIcon::Information);
}

void MatchController::watchdogTask(std::array<int, 2> initialRemaining, unsigned generation) {
    viewer_.setControlText(ControlId::TimeCaption, "思考時間 -");
    viewer_.setControlText(ControlId::FirstTimeCaption, "先手：");
    viewer_.setControlText(ControlId::SecondTimeCaption, "後手：");
    viewer_.setControlText(ControlId::FirstTimeUnit, "[秒]");
    viewer_.setControlText(ControlId::SecondTimeUnit, "[秒]");
    for (int seat = 0; seat < 2; ++seat)
        viewer_.setControlText(timeValueLabel(seat),
                               secondsText(initialRemaining[static_cast<std::size_t>(seat)]));

    std::array<int, 2> shown = {-1, -1};
    // A later match has a watchdog of its own.
    while (viewer_.state().gameRunning && generation_ == generation) {
        std::this_thread::sleep_for(1ms);
        // While another thread holds the lock a shot is being handled and no clock runs;
        // looking again a millisecond later is enough.
        Lock lock(matchLock_, std::try_to_lock);
        if (!lock || !match_)
            continue;
        MatchRecord& match = *match_;
        const std::uint32_t now = tickCount();
        int seat = -1;
        std::int32_t left = 0;
        // At most one clock runs, but both engines may owe their READYOK.
        for (int s = 0; s < 2; ++s) {
            const auto remaining = timeLeft(match.slot(s), now);
            if (remaining && (seat < 0 || *remaining < left)) {
                seat = s;
                left = *remaining;
            }
        }
        if (seat < 0)
            continue;
        if (!match.slot(seat).clockRunning()) {
            // A silent engine in the handshake loses when its allowance is used up; there
            // is no thinking time to show.
            if (left <= 0) {
                lock.unlock();
                timeOut(seat);
            }
            continue;
        }
        if (left > 0) {
            const int seconds = (left + 999) / 1000;
            if (seconds != shown[static_cast<std::size_t>(seat)]) {
                shown[static_cast<std::size_t>(seat)] = seconds;
                viewer_.setControlText(timeValueLabel(seat), std::to_string(seconds));
            }
            continue;
        }
        shown[static_cast<std::size_t>(seat)] = 0;
        viewer_.setControlText(timeValueLabel(seat), "0");
        lock.unlock();
        timeOut(seat);
        shown = {-1, -1};
    }
}

void MatchController::timeOut(int loser) {
    Lock lock(matchLock_);
    if (!match_ || !viewer_.state().gameRunning)
        return;
    MatchRecord& match = *match_;
    // The reply may have been accepted since the watchdog looked.
    const auto left = timeLeft(match.slot(loser), tickCount());
    if (!left || *left > 0)
        return;
    const std::string text =
        loser == 0
            ? format("%s の時間切れ\n後手 %s の勝ちです", seatName(0).c_str(), seatName(1).c_str())
            : format("%s の時間切れ\n先手 %s の勝ちです", seatName(1).c_str(), seatName(0).c_str());
    declareLoss(match, loser, text, lock);
}

// A game lost by one seat without playing it out: on time, or by an engine that has ended. The
// log records both as a time-over ending, the one form that readers of logs know.
void MatchController::declareLoss(MatchRecord& match, int loser, const std::string& text,
                                  Lock& lock) {
    const int winner = 1 - loser;
    match.timeLoser = loser;
    match.slot(loser).clockStart = 0;
    match.slot(loser).readySince = 0;
    match.slot(loser).goOutstanding = false;
    const Totals totals = totalsSoFar(match.state);
    match.log.writeTimeOver(match.slot(winner).name, match.slot(loser).name, totals);
    if (events_.gameOver)
        events_.gameOver({"TIMEOVER", match.slot(0).name, match.slot(1).name, totals,
                          match.log.path().string(), gameNumber_, loser,
                          match.slot(loser).engineEnded});
    viewer_.messageBox(text, kGameOverCaption, MessageButtons::Ok, MessageIcon::Information);
    if (match.gamesRemaining >= 0) {
        // In a series the lost game counts and the series goes on.
        seriesGameEnded(match, lock);
        return;
    }
    lock.unlock();
    gameOverStep(false);
}

void MatchController::engineEnded(PlayerChannel* channel, const std::string& reason) {
    Lock lock(matchLock_);
    if (!match_ || !viewer_.state().gameRunning)
        return;
    MatchRecord& match = *match_;
    int seat = -1;
    for (int s = 0; s < 2; ++s)
        if (match.slot(s).channel == channel)
            seat = s;
    if (seat < 0 || match.slot(seat).engineEnded)
        return;
    PlayerSlot& slot = match.slot(seat);
    slot.engineEnded = true;
    viewer_.consoleWrite(format("ENGINE ENDED: %s (%s), %s.\n", slot.name.c_str(),
                                seat == 0 ? "first" : "second", reason.c_str()));
    if (events_.engineEnded)
        events_.engineEnded(seat, slot.name, reason);
    // A timed seat loses when its clock runs out, as any engine that stops answering does.
    if (slot.hasLimit())
        return;
    declareLoss(match, seat, engineEndedText(seat), lock);
}

// The next game of a series begins with an engine that ended in an earlier one: it cannot
// answer, so it is out of this game too, unless its clock will decide.
void MatchController::declareEndedEngineOut(int gameNumber) {
    Lock lock(matchLock_);
    if (!match_ || !viewer_.state().gameRunning || gameNumber_ != gameNumber)
        return;
    MatchRecord& match = *match_;
    for (int seat = 0; seat < 2; ++seat) {
        PlayerSlot& slot = match.slot(seat);
        if (!slot.engineEnded || slot.hasLimit())
            continue;
        declareLoss(match, seat, engineEndedText(seat), lock);
        return;
    }
}

int MatchController::send(MatchRecord& match, int seat, const std::string& message) {
    PlayerChannel* channel = match.slot(seat).channel;
    return channel ? channel->send(message) : 0;
}

void MatchController::sendToBoth(MatchRecord& match, const std::string& message) {
    send(match, 0, message);
    send(match, 1, message);
}

void MatchController::sendGo(MatchRecord& match) {
    const int mover = match.state.sideToMove & 1;
    PlayerSlot& slot = match.slot(mover);
    const std::string go =
        protocol::goMessage(match.slot(0).remainingMs, match.slot(1).remainingMs);
    if (slot.channel)
        slot.channel->send(go, &slot.goMark);
    slot.goOutstanding = true;
    slot.clockStart = startTick();
}

void MatchController::stopClock(PlayerSlot& slot) {
    if (slot.hasLimit() && slot.clockRunning()) {
        slot.remainingMs -= ticksBetween(slot.clockStart, tickCount());
        // A reply in the last instant may leave the time below zero, but never at the
        // value that means "no limit".
        if (slot.remainingMs == kNoTimeLimit)
            slot.remainingMs = kNoTimeLimit - 1;
    }
    slot.clockStart = 0;
}

// Every change shown is followed by a repaint request: a message box that comes next must
// not stand over the position before the change.
void MatchController::showState(const SheetState& state) {
    viewer_.state().setDisplayState(state);
    viewer_.refreshStatus();
    viewer_.requestRepaint();
}

std::string MatchController::engineEndedText(int loser) const {
    return loser == 0 ? format("%s の思考エンジンが終了しました\n後手 %s の勝ちです",
                               seatName(0).c_str(), seatName(1).c_str())
                      : format("%s の思考エンジンが終了しました\n先手 %s の勝ちです",
                               seatName(1).c_str(), seatName(0).c_str());
}

std::string MatchController::seatName(int seat) const {
    return viewer_.state().scoreCell(seat == 0 ? kFirstNameCell : kSecondNameCell);
}

void MatchController::restoreMenus() {
    viewer_.setMenuItemText(kNewGameItem, kNewGameText);
    viewer_.setMenuItemEnabled(kNetworkItem, true);
    viewer_.setMenuItemEnabled(kEngineItem, true);
    viewer_.setMenuItemEnabled(kOpenLogItem, true);
}

} // namespace kestrel
