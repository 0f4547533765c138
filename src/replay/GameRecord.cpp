/*
 * Reads a match log for pictures, separately from the live replay. LogText loads the whole file
 * once, and values are looked up by the end and shot section, cut to the same byte limit as
 * LogReplay::readValue. readGameRecord collects the names, the number of ends from the opening
 * SETSTATE, the scores up to the first end without a SCORE line, and each end's final position up
 * to the first end without one. readLoggedPosition returns one position at a cursor, taking
 * lastEnd from the opening state and then applying that cursor's own SETSTATE. Each returns
 * nullopt with a reason when the file cannot be read or the position it starts from is missing.
 */
#include "replay/GameRecord.h"

#include "match/MatchLog.h"
#include "match/Protocol.h"
#include "model/LenientNumber.h"
#include "model/Utf8Cut.h"
#include "replay/LogReplay.h"
#include "settings/IniFile.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace kestrel {
namespace {

// The words point into `line`, which must outlive them: a temporary line is refused.
std::vector<std::string_view> wordsAfter(std::string&& line, const char* command) = delete;
// Returns the words after the command word, or empty when the line is empty or starts with another
// command. A command with no arguments also gives empty, so callers cannot tell it from a
// mismatch.
std::vector<std::string_view> wordsAfter(const std::string& line, const char* command) {
    std::vector<std::string_view> words = protocol::wordsOf(line);
    if (words.empty() || !protocol::isCommand(words[0], command))
        return {};
    words.erase(words.begin());
    return words;
}

// The stones of a POSITION line; false when the line is not one.
bool applyPosition(const std::string& line, SheetState& state) {
    const auto numbers = wordsAfter(line, "POSITION");
    if (numbers.empty())
        return false;
    // Consecutive words fill the stones two at a time: word i goes to stone i/2, coordinate i%2,
    // so word 5 lands in stones[2][1]. Words beyond 2*kStoneCount are ignored, and missing words
    // leave those stones as they were.
    for (std::size_t i = 0; i < numbers.size() && i < 2 * kStoneCount; ++i)
        state.stones[i / 2][i % 2] = static_cast<float>(readLenientReal(numbers[i]));
    return true;
}

void applySetState(const std::string& line, SheetState& state) {
    const auto words = wordsAfter(line, "SETSTATE");
    // A short line leaves every counter untouched, so callers keep their defaults or earlier
    // values.
    if (words.size() < 4)
        return;
    state.shot = readLenientInt(words[0]);
    state.end = readLenientInt(words[1]);
    state.lastEnd = readLenientInt(words[2]);
    // Any nonzero side becomes 1, so sideToMove is always 0 or 1.
    state.sideToMove = readLenientInt(words[3]) != 0 ? 1 : 0;
}

// The log read once: a picture looks up some thirty values, and a long log is read in one go
// rather than once per value. Values as the replay reads them.
class LogText {
public:
    bool load(const std::filesystem::path& log, std::string& error) {
        std::ifstream in(log, std::ios::binary);
        if (!in) {
            error = log.string() + ": cannot be read";
            return false;
        }
        // Read in binary, so the bytes reach the INI search exactly as stored.
        text_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return true;
    }
    std::string value(int end, int shot, const char* key) const {
        const auto found = ini::findValueInText(text_, MatchLog::section(end, shot), key);
        // Cut the way LogReplay cuts, so a picture shows what the replay would show.
        return found ? cutUtf8(*found, LogReplay::kMaxValueBytes) : std::string();
    }
    std::string name(const char* key) const {
        return ini::findValueInText(text_, "GameInfo", key).value_or("");
    }

private:
    std::string text_;
};

// Who moves first in an end: the side to move of its opening state.
int leaderOf(const LogText& log, int end) {
    // Zero-initialised, so an end whose opening section has no SETSTATE reports seat 0 as leader.
    SheetState opening{};
    applySetState(log.value(end, 0, "SETSTATE"), opening);
    return opening.sideToMove;
}

} // namespace

SheetState GameRecord::scoredState() const {
    SheetState state = zeroState(lastEnd);
    // Scores beyond kMaxEnds are dropped. The end counter is the number of scored ends, so three
    // scores give end 3 at kEndFinishedShot.
    for (std::size_t end = 0; end < scores.size() && end < kMaxEnds; ++end)
        state.score[end] = scores[end];
    state.end = static_cast<int>(scores.size());
    state.shot = kEndFinishedShot;
    return state;
}

std::optional<GameRecord> readGameRecord(const std::filesystem::path& file, std::string& error) {
    LogText log;
    if (!log.load(file, error))
        return std::nullopt;
    SheetState opening{};
    // The position at end 0, shot 0 is what marks the file as a match log.
    if (!applyPosition(log.value(0, 0, "POSITION"), opening)) {
        error = file.string() + ": not a match log (it has no opening position)";
        return std::nullopt;
    }
    applySetState(log.value(0, 0, "SETSTATE"), opening);
    GameRecord record;
    record.firstName = log.name("First");
    record.secondName = log.name("Second");
    // The clamp keeps both loops within kMaxEnds whatever a damaged log holds; a negative count
    // reads no ends.
    record.lastEnd = std::clamp(opening.lastEnd, 0, kMaxEnds);
    for (int end = 0; end < record.lastEnd; ++end) {
        // The words point into the line: it must outlive them.
        const std::string line = log.value(end, kEndFinishedShot, "SCORE");
        const auto words = wordsAfter(line, "SCORE");
        // Stops at the first end with no result, so scores[i] is always end i and a later SCORE
        // after a gap is ignored.
        if (words.empty())
            break;
        record.scores.push_back(readLenientInt(words[0]));
    }
    for (int end = 0; end < record.lastEnd; ++end) {
        LoggedPosition at;
        // Stops at the first end with no final position, so endPositions[i] is end i.
        if (!applyPosition(log.value(end, kEndFinishedShot, "POSITION"), at.state))
            break;
        // The counters come from the cursor, not from a SETSTATE at that place.
        at.state.lastEnd = record.lastEnd;
        at.state.end = end;
        at.state.shot = kEndFinishedShot;
        at.endLeader = leaderOf(log, end);
        record.endPositions.push_back(at);
    }
    return record;
}

std::optional<LoggedPosition> readLoggedPosition(const std::filesystem::path& file, int end,
                                                 int shot, std::string& error) {
    LogText log;
    if (!log.load(file, error))
        return std::nullopt;
    LoggedPosition at;
    // Checked before any lookup. The message counts ends from 1: end 0, shot 3 reads "end 1, shot
    // 3".
    if (end < 0 || end >= kMaxEnds || shot < 0 || shot > kEndFinishedShot ||
        !applyPosition(log.value(end, shot, "POSITION"), at.state)) {
        error = file.string() + ": no position at end " + std::to_string(end + 1) + ", shot " +
                std::to_string(shot) + " (section [" + MatchLog::section(end, shot) + "])";
        return std::nullopt;
    }
    SheetState opening{};
    applySetState(log.value(0, 0, "SETSTATE"), opening);
    at.state.lastEnd = std::clamp(opening.lastEnd, 0, kMaxEnds);
    at.state.end = end;
    at.state.shot = shot;
    // Applied after the cursor, so a recorded SETSTATE with four words overrides it, as
    // LogReplay::load does.
    applySetState(log.value(end, shot, "SETSTATE"), at.state);
    at.endLeader = leaderOf(log, end);
    return at;
}

} // namespace kestrel
