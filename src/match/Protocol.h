// The player protocol: reading a player's message and writing the server's messages.
#pragma once

#include "model/SheetState.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel::protocol {

// Longest message a player may send, in bytes.
inline constexpr std::size_t kMaxMessageBytes = 1023;
// A delivery faster than this up the sheet is refused as too strong (m/s).
inline constexpr float kStrongestShotY = -48.79f;
inline constexpr const char* kTooStrongNotice = "ILLEGAL SHOT: The shot is too strong.\n";

// The message in one read: leading spaces, CRs and LFs skipped, then cut at the first CR,
// LF or NUL (anything after it in the same read is dropped).
std::string_view messageOf(std::string_view bytes);

// Every message in one read, in order: the pieces between CR, LF and NUL, each without its
// leading spaces; empty pieces are skipped. `end` is the offset just past the piece's last byte.
// The first is messageOf(bytes) whenever that is not empty.
struct MessagePiece {
    std::string_view text;
    std::size_t end;
};
std::vector<MessagePiece> messagesOf(std::string_view bytes);

// The words of a message, separated by runs of spaces (a tab is part of a word).
std::vector<std::string_view> wordsOf(std::string_view message);

// Command words compare without regard to ASCII case.
bool isCommand(std::string_view word, std::string_view command);

struct BestShot {
    float x = 0.0f;
    float y = 0.0f;
    std::uint8_t curl = 0; // any non-zero curl word counts as 1
};

// The arguments of a "BESTSHOT" message (words 1 to 3); nullopt when one is missing.
std::optional<BestShot> parseBestShot(const std::vector<std::string_view>& words);

// Server messages, without the NUL that the channel adds on the wire.
std::string positionMessage(const SheetState& state);
std::string setStateMessage(const SheetState& state);
std::string goMessage(int firstRemainingMs, int secondRemainingMs);
std::string scoreMessage(int endScore);
std::string totalScoreMessage(int firstTotal, int secondTotal);
enum class GameOverWord { Win, Lose, Draw };
std::string gameOverMessage(GameOverWord word);
// "BESTSHOT %f %f %d" and "RUNSHOT %f %f %d" of a delivery, as the match log keeps them.
std::string bestShotLine(const ShotVector& shot);
std::string runShotLine(const ShotVector& shot);

inline constexpr const char* kIsReady = "ISREADY";
inline constexpr const char* kNewGame = "NEWGAME";
inline constexpr const char* kReadyOk = "READYOK";
inline constexpr const char* kBestShot = "BESTSHOT";

} // namespace kestrel::protocol
