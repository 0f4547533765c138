/*
 * Writes each played game as one JSON line and reads it back, turning down any line with a missing
 * field, a wrong type, a totals array not of two, or a winner other than the three known words.
 * loadResults parses the file line by line and records the byte offset just past the last whole
 * line. dropTornTail cuts the file back to that offset, so the next appendResult starts a fresh
 * line. appendResult opens the file for appending, puts the line down in a single write and syncs
 * it to the disk before it reports success.
 */
#include "tournament/ResultsFile.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace kestrel::tournament {
namespace {

using nlohmann::json;

std::string systemError(const std::filesystem::path& file) {
    return file.string() + ": " + std::strerror(errno);
}

} // namespace

std::string toJsonLine(const PlayedGame& r) {
    // Totals go out as a two-element array, which fromJsonLine checks for length. Indent -1 writes
    // no newlines, and the replace handler puts a substitute in place of invalid UTF-8 instead of
    // throwing.
    json line = {{"plan", r.plan},        {"game", r.game},
                 {"pair", r.pair},        {"round", r.round},
                 {"first", r.first},      {"second", r.second},
                 {"ends", r.ends},        {"totals", {r.firstTotal, r.secondTotal}},
                 {"winner", r.winner},    {"loss", r.loss},
                 {"log", r.log},          {"started", r.started},
                 {"finished", r.finished}};
    // Names and paths from the command line may hold anything; the text stays one line.
    return line.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
}

std::optional<PlayedGame> fromJsonLine(const std::string& line) {
    // With exceptions off, a syntax error such as a cut-off line yields a discarded value instead
    // of throwing.
    const json value = json::parse(line, nullptr, false);
    if (value.is_discarded() || !value.is_object())
        return std::nullopt;
    // at() throws for a missing key and get<> throws for a wrong type; both derive from
    // json::exception, so every malformed field ends in nullopt below.
    try {
        PlayedGame r;
        r.plan = value.at("plan").get<std::string>();
        r.game = value.at("game").get<int>();
        r.pair = value.at("pair").get<int>();
        r.round = value.at("round").get<int>();
        r.first = value.at("first").get<std::string>();
        r.second = value.at("second").get<std::string>();
        r.ends = value.at("ends").get<std::vector<int>>();
        const auto totals = value.at("totals").get<std::vector<int>>();
        if (totals.size() != 2)
            return std::nullopt;
        r.firstTotal = totals[0];
        r.secondTotal = totals[1];
        r.winner = value.at("winner").get<std::string>();
        // Any other winner text is turned down here, since the standings read a winner that is
        // neither "draw" nor "first" as a win for the second seat.
        if (r.winner != "first" && r.winner != "second" && r.winner != "draw")
            return std::nullopt;
        r.loss = value.at("loss").get<std::string>();
        r.log = value.at("log").get<std::string>();
        r.started = value.at("started").get<std::string>();
        r.finished = value.at("finished").get<std::string>();
        return r;
    } catch (const json::exception&) {
        return std::nullopt;
    }
}

std::optional<LoadedResults> loadResults(const std::filesystem::path& file, std::string& error) {
    LoadedResults loaded;
    // Binary mode keeps the byte counts equal to the file offsets that resize_file later cuts at.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        // A file that does not exist yet is a fresh tournament: no results and zero whole bytes. A
        // file that exists but cannot be opened is an error.
        if (!std::filesystem::exists(file))
            return loaded;
        error = file.string() + ": cannot be read";
        return std::nullopt;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t start = 0;
    int lineNumber = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        ++lineNumber;
        // The last line without its newline was cut off while being written.
        if (end == std::string::npos)
            break;
        const auto result = fromJsonLine(text.substr(start, end - start));
        if (!result) {
            // Only the very last line may be torn; a bad line before it is not ours to drop.
            if (end + 1 < text.size()) {
                error = file.string() + ": line " + std::to_string(lineNumber) +
                        " is not a game result";
                return std::nullopt;
            }
            break;
        }
        loaded.results.push_back(*result);
        start = end + 1;
        // Advanced only after a good line, so a torn or bad last line lies beyond wholeBytes.
        loaded.wholeBytes = start;
    }
    return loaded;
}

bool appendResult(const std::filesystem::path& file, const PlayedGame& result, std::string& error) {
    const std::string line = toJsonLine(result);
    // O_APPEND puts each write at the current end of the file. O_CLOEXEC keeps the descriptor out
    // of the engine processes started later.
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = systemError(file);
        return false;
    }
    // A short write counts as a failure, as does a failed fsync; true means the whole line reached
    // the disk.
    bool ok = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    ok = ok && ::fsync(fd) == 0;
    if (!ok)
        error = systemError(file);
    ::close(fd);
    return ok;
}

bool dropTornTail(const std::filesystem::path& file, std::uintmax_t wholeBytes,
                  std::string& error) {
    std::error_code code;
    const auto size = std::filesystem::file_size(file, code);
    // A size that cannot be read, or one equal to wholeBytes, leaves nothing to cut.
    if (code || size == wholeBytes)
        return true;
    std::filesystem::resize_file(file, wholeBytes, code);
    if (code) {
        error = file.string() + ": " + code.message();
        return false;
    }
    return true;
}

} // namespace kestrel::tournament
