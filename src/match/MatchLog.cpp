/*
 * Makes and fills game logs. create rejects player names that cannot be file names, builds the
 * stamped name with fileName, and tries numbered variants through ini::createNew until one is new,
 * creating the "Log" directory and trying again when the first pass fails. Every writer goes
 * through write, which passes each key to ini::writeValue at once and only when a path was made,
 * so a default or failed log drops every entry. Shot entries go in the section section(end, shot)
 * names; end results and totals go in the end's kEndFinishedShot section; results go in
 * "GameOverInfo".
 */
#include "match/MatchLog.h"

#include "match/Protocol.h"
#include "settings/IniFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace kestrel {
namespace {

constexpr const char* kLogDirectory = "Log";
constexpr int kMaxNameCopies = 999;

std::string formatInt(int value) {
    return std::to_string(value);
}

} // namespace

std::string MatchLog::fileName(std::string_view firstName, std::string_view secondName,
                               const std::tm& t, bool summary) {
    char stamp[64];
    // tm_year counts from 1900 and tm_mon from 0, hence the offsets; the seconds field makes two
    // names differ only when games start in different seconds.
    std::snprintf(stamp, sizeof stamp, " [%04d-%02d-%02d %02d%02d%02d].ksl", t.tm_year + 1900,
                  t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    std::string name = std::string(kLogDirectory) + "/";
    // The "!" marks a series summary, so it sorts apart from the game logs of the same players.
    if (summary)
        name += "!";
    name.append(firstName).append(" - ").append(secondName).append(stamp);
    return name;
}

std::string MatchLog::section(int end, int shot) {
    char text[32];
    // Precision 2 pads each number with zeros to two digits: end 3, shot 7 gives "0307"; end 12,
    // shot 15 gives "1215".
    std::snprintf(text, sizeof text, "%2.2d%2.2d", end, shot);
    return text;
}

MatchLog MatchLog::create(std::string_view firstName, std::string_view secondName,
                          const std::tm& localTime, bool summary,
                          const std::filesystem::path& baseDirectory) {
    // A "/" would put the file in another directory, or outside "Log" altogether.
    const auto unsafe = [](std::string_view name) {
        return name.find('/') != std::string_view::npos ||
               name.find('\0') != std::string_view::npos;
    };
    // An empty MatchLog has no path and no failure text, so the game runs unlogged and no reason
    // is reported.
    if (unsafe(firstName) || unsafe(secondName))
        return {};
    const std::string name = fileName(firstName, secondName, localTime, summary);
    if (name.size() > kMaxPathLength)
        return {};
    // Two games between the same players can start within one second (short games of a
    // series); the later one gets a numbered name instead of wiping the earlier log.
    const std::string stem = name.substr(0, name.size() - std::string_view(".ksl").size());
    int error = 0; // of the last file that could not be made
    const auto createAny = [&]() -> std::filesystem::path {
        // Copy 1 is the plain name. A taken name moves on to the next number, any other failure
        // stops the pass at once, and after 999 taken names the pass gives up with error EEXIST.
        for (int copy = 1; copy <= kMaxNameCopies; ++copy) {
            const std::string candidate =
                copy == 1 ? name : stem + " (" + std::to_string(copy) + ").ksl";
            const std::filesystem::path path = baseDirectory / candidate;
            switch (ini::createNew(path)) {
            case ini::CreateResult::Created:
                return path;
            case ini::CreateResult::AlreadyExists:
                error = EEXIST;
                continue;
            case ini::CreateResult::Failed:
                // errno is read right after createNew fails, before anything else can change it.
                error = errno;
                return {};
            }
        }
        return {};
    };
    std::filesystem::path path = createAny();
    if (path.empty()) {
        // A failed first pass may mean "Log" does not exist yet. The error_code form does not
        // throw, and an existing directory leaves it clear, so the retry happens either way.
        const std::filesystem::path directory = baseDirectory / kLogDirectory;
        std::error_code made;
        std::filesystem::create_directory(directory, made);
        path = createAny();
        if (path.empty()) {
            // Where the folder could not be made, its reason says more than the file's.
            if (made && error == ENOENT)
                return failed(directory.string() + ": " + made.message());
            // The plain name is reported even when numbered copies were the ones tried.
            return failed((baseDirectory / name).string() + ": " + std::strerror(error));
        }
    }
    return MatchLog(path);
}

MatchLog MatchLog::failed(std::string why) {
    MatchLog log;
    log.failure_ = std::move(why);
    return log;
}

void MatchLog::write(std::string_view sectionName, std::string_view key,
                     std::string_view value) const {
    // A log without a path ignores every write.
    if (isOpen())
        ini::writeValue(path_, sectionName, key, value);
}

void MatchLog::writeGameInfo(std::string_view first, int firstRemainingMs, std::string_view second,
                             int secondRemainingMs, std::string_view random) const {
    write("GameInfo", "First", first);
    write("GameInfo", "FirstRemTime", formatInt(firstRemainingMs));
    write("GameInfo", "Second", second);
    write("GameInfo", "SecondRemTime", formatInt(secondRemainingMs));
    write("GameInfo", "Random", random);
}

void MatchLog::writePositionAndState(const SheetState& state) const {
    const std::string name = section(state.end, state.shot);
    write(name, "POSITION", protocol::positionMessage(state));
    write(name, "SETSTATE", protocol::setStateMessage(state));
}

void MatchLog::writeBestShot(int end, int shot, const ShotVector& delivery) const {
    write(section(end, shot), "BESTSHOT", protocol::bestShotLine(delivery));
}

void MatchLog::writeRunShot(int end, int shot, const ShotVector& runShot) const {
    write(section(end, shot), "RUNSHOT", protocol::runShotLine(runShot));
}

void MatchLog::writeEndResult(int end, const SheetState& stonesAtRest, int endScore) const {
    const std::string name = section(end, kEndFinishedShot);
    write(name, "POSITION", protocol::positionMessage(stonesAtRest));
    write(name, "SCORE", protocol::scoreMessage(endScore));
}

void MatchLog::writeTotalScore(int lastEnd, Totals totals) const {
    write(section(lastEnd, kEndFinishedShot), "TOTALSCORE",
          protocol::totalScoreMessage(totals.first, totals.second));
}

void MatchLog::writeGameOver(std::string_view endState, std::string_view firstName,
                             std::string_view secondName, Totals totals) const {
    write("GameOverInfo", "ENDSTATE", endState);
    // resultOf decides which name is written as WIN and which as LOSE; a draw writes "DRAW" under
    // both keys.
    switch (resultOf(totals)) {
    case GameResult::FirstWins:
        write("GameOverInfo", "WIN", firstName);
        write("GameOverInfo", "LOSE", secondName);
        break;
    case GameResult::Draw:
        write("GameOverInfo", "WIN", "DRAW");
        write("GameOverInfo", "LOSE", "DRAW");
        break;
    case GameResult::SecondWins:
        write("GameOverInfo", "LOSE", firstName);
        write("GameOverInfo", "WIN", secondName);
        break;
    }
    write("GameOverInfo", "TOTALSOCORE", protocol::totalScoreMessage(totals.first, totals.second));
}

void MatchLog::writeTimeOver(std::string_view winnerName, std::string_view loserName,
                             Totals totals) const {
    // Winner and loser come from the caller, not from the totals, so a time loss is recorded even
    // for the seat that leads on score.
    write("GameOverInfo", "ENDSTATE", "TIMEOVER");
    write("GameOverInfo", "WIN", winnerName);
    write("GameOverInfo", "LOSE", loserName);
    write("GameOverInfo", "TOTALSOCORE", protocol::totalScoreMessage(totals.first, totals.second));
}

std::tm localTimeNow() {
    const std::time_t now = std::time(nullptr);
    std::tm result{};
    // localtime_r fills the caller's struct instead of a shared static one, so match threads
    // calling this at once do not overwrite each other's result.
    localtime_r(&now, &result);
    return result;
}

} // namespace kestrel
