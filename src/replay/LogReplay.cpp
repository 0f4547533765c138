#include "replay/LogReplay.h"

#include "match/MatchLog.h"
#include "match/Protocol.h"
#include "model/LenientNumber.h"
#include "model/Utf8Cut.h"
#include "settings/IniFile.h"

#include <algorithm>

namespace kestrel {
namespace {

std::string sectionOf(int end, int shot) {
    return MatchLog::section(end, shot);
}

} // namespace

LogReplay::LogReplay(Viewer& viewer, ClientHandler& client, std::function<void()> standardSpeed)
    : viewer_(viewer), client_(client), standardSpeed_(std::move(standardSpeed)) {}

std::string LogReplay::readValue(const std::filesystem::path& log, int end, int shot,
                                 const char* key) {
    const auto value = ini::findValue(log, sectionOf(end, shot), key);
    return value ? cutUtf8(*value, kMaxValueBytes) : std::string();
}

std::string LogReplay::read(int end, int shot, const char* key) const {
    return readValue(log_, end, shot, key);
}

bool LogReplay::has(int end, int shot, const char* key) const {
    return ini::findValue(log_, sectionOf(end, shot), key).has_value();
}

void LogReplay::hand(const std::string& line) {
    client_.handleClientLine(line, false);
}

// Counters from a damaged log may be anything; the cursor stays where sections can be, so
// that no step runs away (or overflows) searching for them.
LogReplay::Cursor LogReplay::cursor() const {
    const SheetState state = viewer_.state().displayState();
    return {std::clamp(state.end, -1, kMaxEnds), std::clamp(state.shot, -1, kEndFinishedShot)};
}

int LogReplay::lastEnd() const {
    return std::clamp(viewer_.state().displayState().lastEnd, 0, kMaxEnds);
}

void LogReplay::moveTo(Cursor cursor) {
    SheetState state = viewer_.state().displayState();
    state.end = cursor.end;
    state.shot = cursor.shot;
    viewer_.state().setDisplayState(state);
}

// Before a position is loaded at the start of an end, the side that moved first in the
// position shown so far is remembered as the end's leader (the score board colours by it).
void LogReplay::memo(int movedShot) {
    if (movedShot == 0)
        viewer_.state().endLeader = viewer_.state().displayState().sideToMove;
}

// A recorded SETSTATE overrides the cursor with the counters it holds.
void LogReplay::load(Cursor at) {
    hand(read(at.end, at.shot, "POSITION"));
    if (has(at.end, at.shot, "SETSTATE"))
        hand(read(at.end, at.shot, "SETSTATE"));
}

// Where the log ends is known only by looking one place ahead.
void LogReplay::lookAhead() {
    const Cursor at = cursor();
    const Cursor ahead =
        at.shot == kEndFinishedShot ? Cursor{at.end + 1, 0} : Cursor{at.end, at.shot + 1};
    if (!has(ahead.end, ahead.shot, "POSITION"))
        enable({ControlId::ReplayNext, ControlId::ReplayLast, ControlId::ReplayPlay}, false);
}

void LogReplay::enable(std::initializer_list<ControlId> buttons, bool enabled) {
    for (ControlId button : buttons)
        viewer_.setControlEnabled(button, enabled);
}

void LogReplay::open(const std::filesystem::path& log) {
    std::lock_guard guard(lock_);
    log_ = log;
    viewer_.state().setReplayLogPath(log.string());
    enable({ControlId::ReplayPlay, ControlId::ReplayNext, ControlId::ReplayLast}, true);
    enable({ControlId::ReplayPrevious, ControlId::ReplayFirst}, false);
    const auto name = [&](const char* key) {
        const auto value = ini::findValue(log_, "GameInfo", key);
        return value ? cutUtf8(*value, kMaxValueBytes) : std::string();
    };
    viewer_.state().setScoreCell(kFirstNameCell, name("First"));
    viewer_.state().setScoreCell(kSecondNameCell, name("Second"));
    // The scores of a log opened before are not this game's.
    SheetState state = viewer_.state().displayState();
    std::fill(std::begin(state.score), std::end(state.score), 0);
    viewer_.state().setDisplayState(state);

    hand(read(0, 0, "POSITION"));
    hand(read(0, 0, "SETSTATE"));
    state = viewer_.state().displayState();
    const int ends = std::clamp(state.lastEnd, 0, kMaxEnds);
    for (int end = 0; end < ends; ++end) {
        const std::string line = read(end, kEndFinishedShot, "SCORE");
        if (line.empty())
            break;
        const std::size_t space = line.find(' ');
        state.score[end] = space == std::string::npos
                               ? 0
                               : static_cast<std::int32_t>(readLenientInt(line.substr(space + 1)));
    }
    state.end = 0;
    state.shot = 0;
    viewer_.state().setDisplayState(state);
    viewer_.requestRepaint();
}

void LogReplay::next() {
    std::lock_guard guard(lock_);
    nextLocked();
}

void LogReplay::nextLocked() {
    log_ = viewer_.state().replayLogPath();
    if (log_.empty())
        return;
    enable({ControlId::ReplayPrevious, ControlId::ReplayFirst}, true);
    Cursor at = cursor();
    if (at.shot >= kEndFinishedShot)
        at = {at.end + 1, 0};
    else
        at.shot += 1;
    moveTo(at);
    memo(at.shot);
    load(at);
    lookAhead();
}

void LogReplay::nextEnd() {
    std::lock_guard guard(lock_);
    log_ = viewer_.state().replayLogPath();
    if (log_.empty())
        return;
    Cursor at = cursor();
    if (at.end == lastEnd() - 1)
        at.shot = kEndFinishedShot;
    else
        at = {at.end + 1, 0};
    enable({ControlId::ReplayPrevious, ControlId::ReplayFirst}, true);
    memo(at.shot);
    // Back from there to the last recorded position: a log that stops early ends on it.
    while (at.shot >= 0 && at.end >= 0) {
        if (has(at.end, at.shot, "POSITION")) {
            moveTo(at);
            hand(read(at.end, at.shot, "POSITION"));
            break;
        }
        if (at.shot == 0)
            at = {at.end - 1, kEndFinishedShot};
        else
            at.shot -= 1;
    }
    if (at.end < 0)
        moveTo(at);
    if (has(at.end, at.shot, "SETSTATE"))
        hand(read(at.end, at.shot, "SETSTATE"));
    lookAhead();
}

void LogReplay::prev() {
    std::lock_guard guard(lock_);
    log_ = viewer_.state().replayLogPath();
    if (log_.empty())
        return;
    enable({ControlId::ReplayNext, ControlId::ReplayLast, ControlId::ReplayPlay}, true);
    Cursor at = cursor();
    if (at.shot > 0) {
        at.shot -= 1;
        if (at.shot == 0 && at.end == 0)
            enable({ControlId::ReplayPrevious, ControlId::ReplayFirst}, false);
    } else if (at.shot == 0) {
        at = {at.end - 1, kEndFinishedShot};
    }
    moveTo(at);
    memo(at.shot);
    load(at);
}

void LogReplay::prevEnd() {
    std::lock_guard guard(lock_);
    log_ = viewer_.state().replayLogPath();
    if (log_.empty())
        return;
    Cursor at = cursor();
    if (at.shot == 0)
        at.end -= 1;
    at.shot = 0;
    enable({ControlId::ReplayNext, ControlId::ReplayLast, ControlId::ReplayPlay}, true);
    if (at.end == 0)
        enable({ControlId::ReplayPrevious, ControlId::ReplayFirst}, false);
    moveTo(at);
    memo(at.shot);
    load(at);
}

void LogReplay::play() {
    std::string runShot;
    {
        std::lock_guard guard(lock_);
        log_ = viewer_.state().replayLogPath();
        if (log_.empty())
            return;
        Cursor at = cursor();
        memo(at.shot);
        runShot = read(at.end, at.shot, "RUNSHOT");
        if (runShot.empty()) {
            nextLocked();
            at = cursor();
        }
        if (at.shot == 15 && at.end >= lastEnd() - 1)
            enable({ControlId::ReplayPlay}, false);
        if (viewer_.state().drawSpeed() == -1.0f && standardSpeed_)
            standardSpeed_();
    }
    // Not under the lock: the animation this starts steps the replay from its own thread when
    // it ends, and starting it may wait for an earlier animation that is stepping.
    hand(runShot);
}

} // namespace kestrel
