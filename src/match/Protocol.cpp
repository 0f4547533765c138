/*
 * Turns the raw bytes of one read from a player into messages and words, and formats the server's
 * messages as printf text. Everything the reading functions return is a view into the caller's
 * bytes, so those bytes must outlive the results. The writing functions fill fixed snprintf
 * buffers, using %f for each coordinate and 0 or 1 for curl.
 */
#include "match/Protocol.h"

#include "model/LenientNumber.h"

#include <cstdio>

namespace kestrel::protocol {
namespace {

// Only a to z are raised. Every other byte, non-ASCII ones included, passes through unchanged, so
// isCommand ignores ASCII case only.
char upperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string shotLine(const char* command, const ShotVector& shot) {
    char text[160];
    // Any non-zero curl is written as 1, so the line holds only 0 or 1. %f gives six decimals.
    std::snprintf(text, sizeof text, "%s %f %f %d", command, static_cast<double>(shot.x),
                  static_cast<double>(shot.y), shot.curl != 0 ? 1 : 0);
    return text;
}

} // namespace

std::string_view messageOf(std::string_view bytes) {
    // Only spaces, CRs and LFs are skipped at the front. A read that starts with NUL therefore
    // yields an empty message, because the NUL is then the first separator.
    const std::size_t start = bytes.find_first_not_of(" \r\n");
    if (start == std::string_view::npos)
        return {};
    bytes.remove_prefix(start);
    // The length 3 keeps the NUL in the set; a view built from the bare literal would stop at the
    // NUL. When no separator follows, end is npos and substr keeps the rest.
    const std::size_t end = bytes.find_first_of(std::string_view("\r\n\0", 3));
    return bytes.substr(0, end);
}

std::vector<MessagePiece> messagesOf(std::string_view bytes) {
    std::vector<MessagePiece> pieces;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t end = bytes.find_first_of(std::string_view("\r\n\0", 3), pos);
        if (end == std::string_view::npos)
            end = bytes.size();
        // Only spaces are skipped here. For "READYOK\0 BESTSHOT 1 2 0\n" the pieces are "READYOK"
        // with end 7 and "BESTSHOT 1 2 0" with end 23. start < end drops pieces made only of
        // spaces, and the empty piece between a CR and its LF, where start lands on the separator
        // itself.
        const std::size_t start = bytes.find_first_not_of(' ', pos);
        if (start < end)
            pieces.push_back({bytes.substr(start, end - start), end});
        // pos steps over the separator. After the last piece pos passes size, which ends the loop.
        pos = end + 1;
    }
    return pieces;
}

std::vector<std::string_view> wordsOf(std::string_view message) {
    std::vector<std::string_view> words;
    std::size_t pos = 0;
    while (pos < message.size()) {
        const std::size_t start = message.find_first_not_of(' ', pos);
        if (start == std::string_view::npos)
            break;
        const std::size_t end = message.find(' ', start);
        // When no space follows, npos is passed as the length and the rest is taken, so "
        // BESTSHOT  1" gives "BESTSHOT" and "1".
        words.push_back(message.substr(start, end == std::string_view::npos ? end : end - start));
        pos = end == std::string_view::npos ? message.size() : end;
    }
    return words;
}

bool isCommand(std::string_view word, std::string_view command) {
    // Lengths are compared first, so a prefix such as "READY" never matches "READYOK".
    if (word.size() != command.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (upperAscii(word[i]) != upperAscii(command[i]))
            return false;
    return true;
}

std::optional<BestShot> parseBestShot(const std::vector<std::string_view>& words) {
    // Word 0, the command, is not checked here, and words after the fourth are ignored.
    if (words.size() < 4)
        return std::nullopt;
    BestShot shot;
    shot.x = static_cast<float>(readLenientReal(words[1]));
    shot.y = static_cast<float>(readLenientReal(words[2]));
    shot.curl = readLenientInt(words[3]) != 0 ? 1 : 0;
    return shot;
}

std::string positionMessage(const SheetState& state) {
    std::string text = "POSITION";
    char number[64];
    // Every coordinate of every stone is written in stone order, each preceded by one space.
    for (const auto& stone : state.stones) {
        for (float coordinate : stone) {
            std::snprintf(number, sizeof number, " %f", static_cast<double>(coordinate));
            text += number;
        }
    }
    return text;
}

std::string setStateMessage(const SheetState& state) {
    char text[96];
    // sideToMove goes out as a plain integer.
    std::snprintf(text, sizeof text, "SETSTATE %d %d %d %d", state.shot, state.end, state.lastEnd,
                  static_cast<int>(state.sideToMove));
    return text;
}

std::string goMessage(int firstRemainingMs, int secondRemainingMs) {
    char text[64];
    std::snprintf(text, sizeof text, "GO %d %d", firstRemainingMs, secondRemainingMs);
    return text;
}

std::string scoreMessage(int endScore) {
    char text[32];
    std::snprintf(text, sizeof text, "SCORE %d", endScore);
    return text;
}

std::string totalScoreMessage(int firstTotal, int secondTotal) {
    char text[64];
    std::snprintf(text, sizeof text, "TOTALSCORE %d %d", firstTotal, secondTotal);
    return text;
}

std::string gameOverMessage(GameOverWord word) {
    switch (word) {
    case GameOverWord::Win:
        return "GAMEOVER WIN";
    case GameOverWord::Lose:
        return "GAMEOVER LOSE";
    case GameOverWord::Draw:
        break;
    }
    // Draw, and any value outside the three named ones, end up here.
    return "GAMEOVER DRAW";
}

std::string bestShotLine(const ShotVector& shot) {
    return shotLine("BESTSHOT", shot);
}

std::string runShotLine(const ShotVector& shot) {
    return shotLine("RUNSHOT", shot);
}

} // namespace kestrel::protocol
