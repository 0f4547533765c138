// What the referee tells its fronts, as facts of the game; each front (the window's presenter,
// kestrel-match, a server) puts them into its own words.
//
// Events of a running match come on its own thread, in the order they happen, and a handler
// may block (a message box, an animation): the match waits for it. startRefused and
// abortRequested come on the thread that asked.
#pragma once

#include "match/SeriesScore.h"
#include "model/SheetState.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kestrel {

// Why a match was not started.
struct StartRefusal {
    enum class Reason {
        StillEnding,   // the previous match is still being wound up
        EngineFailed,  // an engine could not be started
        LogNotWritable // the game log or the traffic log cannot be written
    };
    Reason reason = Reason::StillEnding;
    int seat = 0;       // EngineFailed: the seat whose engine failed
    std::string path;   // EngineFailed: the engine's path
    std::string detail; // the system's reason (with the file's path for LogNotWritable)
};

struct MatchStarted {
    std::array<std::string, 2> names; // first and second seat
    int games = 1;                    // games to play; 1 for a single game
};

struct GameStarted {
    int gameNumber = 1; // from 1
    int games = 1;      // of the series; 1 for a single game
    std::array<std::string, 2> names;
    std::array<int, 2> remainingMs{}; // kNoTimeLimit for a seat without limit
    std::array<bool, 2> person{};     // the seat is played by the person at the screen
    SheetState opening{};
};

// A reply the referee took up (whatever it says); seat -1 for the person's line.
struct ReplyReceived {
    int seat = -1;
    std::string_view message;
};

// A shot broke a rule: the seat, its name, the end and shot (from 0) and the notice the
// console shows. `played` is false when the reply lacked words and was dropped.
struct IllegalShot {
    int seat = 0;
    std::string name;
    int end = 0;
    int shot = 0;
    std::string notice;
    bool played = true;
};

// A shot was run: the position it started from and what the physics ran.
struct ShotPlayed {
    int seat = 0;
    SheetState before{};
    ShotVector delivery{};
    ShotVector runShot{};
    SheetState after{};
};

// An end was completed: its index from 0, its score, the totals so far, and whether it was
// the game's last end.
struct EndScored {
    int end = 0;
    int score = 0;
    Totals totals{};
    bool lastEnd = false;
};

// A seat's thinking clock started (its GO went out) or stopped (its shot was taken).
struct ClockChange {
    int seat = 0;
    int remainingMs = -1;
    std::uint32_t startTick = 0; // when started: the tick the clock runs from
};

// An engine has ended (its output closed, or its process ended) while its game ran.
struct EngineEnded {
    int seat = 0;
    std::string name;
    std::string reason;
};

struct GameOver {
    std::string endState; // "NORMAL" or "TIMEOVER"
    std::string firstName, secondName;
    Totals totals;
    std::string logPath;
    int gameNumber = 1;
    // For "TIMEOVER": the seat that lost, and whether its engine had ended (otherwise its
    // time ran out).
    std::optional<int> timeLoser;
    bool engineEnded = false;
    bool inSeries = false;
    // How a "TIMEOVER" came about: the loser's thinking time ran out, or its allowance for
    // answering ISREADY, or its engine ended in an untimed game.
    enum class Loss { None, ThinkingTime, HandshakeTime, EngineEnded };
    Loss loss = Loss::None;
};

// A series ended: players A and B with their counters, and the summary file.
struct SeriesOver {
    std::string nameA, nameB;
    SeriesCounters counters;
    std::string summaryPath;
};

struct MatchEnded {
    bool aborted = false;
    SheetState finalState{};
    std::string logPath; // the log of the last game
};

class MatchListener {
public:
    virtual ~MatchListener() = default;
    virtual void onStartRefused(const StartRefusal&) {}
    // On the thread that started the match, before anything of it runs.
    virtual void onMatchStarted(const MatchStarted&) {}
    virtual void onGameStarted(const GameStarted&) {}
    // The position to show (an end's last stone at rest, a new end, the final position).
    virtual void onPositionChanged(const SheetState&) {}
    virtual void onReplyReceived(const ReplyReceived&) {}
    virtual void onIllegalShot(const IllegalShot&) {}
    virtual void onShotPlayed(const ShotPlayed&) {}
    virtual void onEndScored(const EndScored&) {}
    virtual void onClockStarted(const ClockChange&) {}
    virtual void onClockStopped(const ClockChange&) {}
    virtual void onEngineEnded(const EngineEnded&) {}
    virtual void onGameOver(const GameOver&) {}
    virtual void onSeriesOver(const SeriesOver&) {}
    virtual void onAbortRequested() {}
    // The match is over and its engines are gone; a new one may start.
    virtual void onMatchEnded(const MatchEnded&) {}
};

// Callbacks for what a headless tool or a test wants to hear; empty ones are skipped.
struct MatchEvents : MatchListener {
    std::function<void(int end, int score, Totals totals)> endCompleted;
    using GameOver = kestrel::GameOver;
    std::function<void(const GameOver&)> gameOver;
    using IllegalShot = kestrel::IllegalShot;
    // Only shots that were replaced by the null shot and played.
    std::function<void(const IllegalShot&)> illegalShot;
    std::function<void(int seat, const std::string& name, const std::string& reason)> engineEnded;
    using SeriesOver = kestrel::SeriesOver;
    std::function<void(const SeriesOver&)> seriesOver;

    void onEndScored(const EndScored& e) override {
        if (endCompleted)
            endCompleted(e.end, e.score, e.totals);
    }
    void onGameOver(const GameOver& e) override {
        if (gameOver)
            gameOver(e);
    }
    void onIllegalShot(const IllegalShot& e) override {
        if (illegalShot && e.played)
            illegalShot(e);
    }
    void onEngineEnded(const EngineEnded& e) override {
        if (engineEnded)
            engineEnded(e.seat, e.name, e.reason);
    }
    void onSeriesOver(const SeriesOver& e) override {
        if (seriesOver)
            seriesOver(e);
    }
};

} // namespace kestrel
