#include "client/ClientHandler.h"

#include "client/ClientLogFile.h"
#include "client/ClientWords.h"
#include "match/MatchLog.h"
#include "match/Protocol.h"
#include "model/LenientNumber.h"

#include <chrono>
#include <cstdio>
#include <limits>
#include <string>
#include <thread>

namespace kestrel {
namespace {

constexpr int kPositionNumbers = 2 * kStoneCount;
constexpr auto kAnimationPoll = std::chrono::milliseconds(50);

constexpr const char* kReadyBoxText = "ゲームを開始します";
constexpr const char* kReadyBoxCaption = "ISREADY";

float realOf(std::string_view word) {
    return static_cast<float>(readLenientReal(word));
}

} // namespace

// One line as the handler sees it: the text cut at its first CR or LF, and its words.
class ClientHandler::Line {
public:
    explicit Line(std::string_view raw) : text_(client::cutLine(raw)), words_(text_) {}

    std::string_view text() const { return text_; }
    std::optional<std::string_view> command() const { return words_.command(); }
    bool is(std::string_view name) const {
        const auto word = command();
        return word && protocol::isCommand(*word, name);
    }
    std::optional<std::string_view> arg(std::size_t index,
                                        std::size_t maxLength = client::kMaxShortWord) const {
        return words_.argument(index, maxLength);
    }
    // Words 1..3 as x, y (decimals) and curl (an integer, true when not 0); all required.
    std::optional<ShotVector> shot() const {
        const auto x = arg(1), y = arg(2), curl = arg(3);
        if (!x || !y || !curl)
            return std::nullopt;
        return ShotVector{realOf(*x),
                          realOf(*y),
                          static_cast<std::uint8_t>(readLenientInt(*curl) != 0 ? 1 : 0),
                          {}};
    }

private:
    std::string_view text_;
    client::ClientWords words_;
};

ClientHandler::ClientHandler(Viewer& viewer, const ShotPhysics& physics, ServerLink& server,
                             RelayEngine& relay, ClientHandlerOptions options)
    : viewer_(viewer), physics_(physics), server_(server), relay_(relay),
      options_(std::move(options)) {
    if (!options_.localTime)
        options_.localTime = localTimeNow;
}

bool ClientHandler::handleClientLine(std::string_view raw, bool fromServer) {
    const Line line(raw);
    // No command word (empty, or too long to be one): the line goes nowhere, not even on.
    if (!line.command())
        return true;
    if (fromServer && server_.connected())
        serverLine(line);
    else
        localLine(line);
    return true;
}

void ClientHandler::serverLine(const Line& line) {
    // The relay engine sees every server line first, also those the viewer ignores.
    if (relay_.inUse())
        relay_.write(line.text());

    if (line.is("NEWGAME")) {
        resetForNewGame(line);
    } else if (line.is("GAMEOVER")) {
        applyGameOver();
    } else if (line.is("POSITION")) {
        waitForAnimation();
        applyPosition(line);
    } else if (line.is("SETSTATE")) {
        waitForAnimation();
        applySetState(line);
    } else if (line.is("RUNSHOT")) {
        serverRunShot(line);
    } else if (line.is("ISREADY")) {
        if (!relay_.inUse())
            answerIsReady();
    } else if (line.is("SCORE")) {
        applyScore(line);
    }
}

void ClientHandler::localLine(const Line& line) {
    if (line.is("SETRAND") || line.is("SRAND") || line.is("SETRANDOM")) {
        setRandom(line);
        return;
    }
    if (line.is("SETSTATE")) {
        applySetState(line);
        return;
    }
    if (line.is("POSITION")) {
        applyPosition(line);
        return;
    }
    // With a relay engine these are the engine's answers, meant for the server.
    if (!relay_.inUse()) {
        if (line.is("BESTSHOT")) {
            bestShot(line);
            return;
        }
        if (line.is("RUNSHOT")) {
            localRunShot(line);
            return;
        }
        if (line.is("SPEED") || line.is("SPEEDTEST")) {
            speedTest(line);
            return;
        }
    }
    forwardToServer(line);
}

void ClientHandler::forwardToServer(const Line& line) {
    if (!server_.connected())
        return;
    std::string echo = "\n>";
    // A typed LOGIN carries a password, which is never shown.
    const auto password = line.arg(2, std::string_view::npos);
    if (line.is("LOGIN") && password) {
        const auto at = static_cast<std::size_t>(password->data() - line.text().data());
        echo.append(line.text().substr(0, at))
            .append("********")
            .append(line.text().substr(at + password->size()));
    } else {
        echo.append(line.text());
    }
    echo.append("\n");
    viewer_.consoleWrite(echo);
    server_.send(line.text());
}

void ClientHandler::resetForNewGame(const Line& line) {
    std::lock_guard guard(stateLock_);
    SheetState state = viewer_.state().displayState();
    for (auto& stone : state.stones)
        stone[0] = stone[1] = 0.0f;
    for (auto& score : state.score)
        score = 0;
    viewer_.clearScoreBoard();
    state.shot = 0;
    state.end = 0;
    state.lastEnd = kMaxEnds;
    state.sideToMove = 0;
    viewer_.state().setDisplayState(state);

    // An over-long name shows as missing; the log below refuses it as a file name.
    const auto unlimited = std::numeric_limits<std::size_t>::max();
    const std::string_view first = line.arg(1, unlimited).value_or("");
    const std::string_view second = line.arg(2, unlimited).value_or("");
    viewer_.state().setScoreCell(kFirstNameCell,
                                 std::string(line.arg(1, client::kMaxLongWord).value_or("")));
    viewer_.state().setScoreCell(kSecondNameCell,
                                 std::string(line.arg(2, client::kMaxLongWord).value_or("")));
    if (options_.createGameLog)
        createEmptyClientLog(first, second, options_.localTime(), options_.baseDirectory);
}

void ClientHandler::applyPosition(const Line& line) {
    int n = 0;
    while (n < kPositionNumbers && line.arg(static_cast<std::size_t>(n) + 1))
        ++n;
    std::lock_guard guard(stateLock_);
    SheetState state = viewer_.state().displayState();
    const int stones = n / 2;
    for (int i = 0; i < stones; ++i) {
        state.stones[i][0] = realOf(*line.arg(static_cast<std::size_t>(2 * i) + 1));
        state.stones[i][1] = realOf(*line.arg(static_cast<std::size_t>(2 * i) + 2));
    }
    // A full position leaves the progress alone; a shorter one tells how many stones are in
    // play, and with that whose turn it is.
    if (n < kPositionNumbers) {
        state.shot = stones;
        state.sideToMove = static_cast<std::uint8_t>(stones % 2);
    }
    viewer_.state().setDisplayState(state);
    showChange();
}

void ClientHandler::applySetState(const Line& line) {
    const auto shot = line.arg(1), end = line.arg(2), lastEnd = line.arg(3), side = line.arg(4);
    if (!shot || !end || !lastEnd || !side)
        return;
    // Stored as given: the status line and the score board read them within bounds.
    std::lock_guard guard(stateLock_);
    SheetState state = viewer_.state().displayState();
    state.shot = readLenientInt(*shot);
    state.end = readLenientInt(*end);
    state.lastEnd = readLenientInt(*lastEnd);
    state.sideToMove = readLenientInt(*side) != 0 ? 1 : 0;
    viewer_.state().setDisplayState(state);
    showChange();
}

void ClientHandler::applyGameOver() {
    std::lock_guard guard(stateLock_);
    SheetState state = viewer_.state().displayState();
    state.end = state.lastEnd;
    viewer_.state().setDisplayState(state);
    showChange();
}

void ClientHandler::applyScore(const Line& line) {
    const auto value = line.arg(1, client::kMaxLongWord);
    if (!value)
        return;
    std::lock_guard guard(stateLock_);
    SheetState state = viewer_.state().displayState();
    if (state.end >= 0 && state.end < kMaxEnds) {
        state.score[state.end] = readLenientInt(*value);
        viewer_.state().setDisplayState(state);
    }
    viewer_.requestRepaint();
}

void ClientHandler::serverRunShot(const Line& line) {
    // A malformed shot starts nothing, so nothing later waits for it.
    const auto shot = line.shot();
    if (!shot)
        return;
    const SheetState state = viewer_.state().displayState();
    if (state.shot == 0)
        viewer_.state().endLeader = state.sideToMove;
    viewer_.startShotAnimation(*shot);
}

void ClientHandler::localRunShot(const Line& line) {
    if (const auto shot = line.shot())
        viewer_.startShotAnimation(*shot);
}

void ClientHandler::bestShot(const Line& line) {
    // The words name a target point; the server and the animation want a delivery.
    const auto target = line.shot();
    if (!target)
        return;
    const ShotVector shot = physics_.createShot(ShotTarget{target->x, target->y, target->curl, {}});
    if (server_.connected()) {
        char text[160];
        std::snprintf(text, sizeof text, "BestShot %f %f %d", static_cast<double>(shot.x),
                      static_cast<double>(shot.y), shot.curl != 0 ? 1 : 0);
        server_.send(text);
    } else {
        viewer_.startShotAnimation(shot);
    }
}

void ClientHandler::setRandom(const Line& line) {
    const auto value = line.arg(1);
    if (!value)
        return;
    const float random = realOf(*value);
    viewer_.state().setRandomValue(random);
    char text[128];
    std::snprintf(text, sizeof text, "乱数の値を %f に設定しました\n", static_cast<double>(random));
    viewer_.consoleWrite(text);
}

void ClientHandler::speedTest(const Line& line) {
    const auto count = line.arg(1, client::kMaxLongWord);
    int trials = count ? readLenientInt(*count) : 0;
    // A count below 1 cannot be run as asked; it gets the usual count.
    if (trials < 1)
        trials = kDefaultSpeedTrials;
    speedTests_.start(
        physics_, [this](std::string_view text) { viewer_.consoleWrite(text); }, trials);
}

void ClientHandler::answerIsReady() {
    viewer_.messageBox(kReadyBoxText, kReadyBoxCaption, MessageButtons::Ok, MessageIcon::None);
    server_.send(protocol::kReadyOk);
}

void ClientHandler::waitForAnimation() {
    // The last animation started, then any other still drawing.
    viewer_.waitForAnimation();
    while (viewer_.state().animating.load() == 1) {
        std::this_thread::sleep_for(kAnimationPoll);
        viewer_.waitForAnimation();
    }
}

void ClientHandler::showChange() {
    viewer_.refreshStatus();
    viewer_.requestRepaint();
}

} // namespace kestrel
