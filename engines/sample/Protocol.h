// The messages of a game as the engine reads and writes them.
#pragma once

#include <StonePhysics.h>

#include <string>
#include <string_view>
#include <vector>

namespace sample {

enum class Command {
    Unknown,
    IsReady,
    NewGame,
    Position,
    SetState,
    Go,
    Score,
    TotalScore,
    GameOver,
};

struct Message {
    Command command = Command::Unknown;
    std::vector<std::string> args;
};

// Command word without regard to case; words split on spaces and tabs.
Message parseMessage(std::string_view text);

// The longest numeric prefix of `word`; 0 when there is none or it is not finite.
double readReal(std::string_view word);
// As readReal, truncated towards zero and clamped to the int range.
int readInt(std::string_view word);

// Argument `index` of `m` read as a number; 0 when it is missing.
double realArg(const Message& m, std::size_t index);
int intArg(const Message& m, std::size_t index);

// Replies end with LF, which the referee takes as the end of the message.
inline constexpr std::string_view kReadyOk = "READYOK\n";
std::string formatBestShot(const ShotVector& shot);

} // namespace sample
