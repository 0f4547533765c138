// What a setting may hold, whoever reads it (the settings file, the New Game form, a command
// line): a value outside these bounds is never used as it stands.
#pragma once

#include <cstddef>

namespace kestrel {

// The spread of the shots in metres; the physics takes no larger one.
inline constexpr double kMaxRandom = 10.0;
inline constexpr float kDefaultRandom = 0.145f;
// A thinking time in seconds must still be a positive count of milliseconds in 32 bits.
inline constexpr int kMaxThinkingSeconds = 2'000'000;
// A settings file holds a few hundred bytes. A larger one is not read (nor rewritten):
// reading and rewriting it on every choice would freeze the window.
inline constexpr std::size_t kMaxSettingsFileBytes = 1024 * 1024;

inline bool randomInRange(double random) {
    return random >= 0.0 && random <= kMaxRandom; // false for NaN too
}

inline bool thinkingTimeInRange(long seconds) {
    return seconds >= 0 && seconds <= kMaxThinkingSeconds;
}

} // namespace kestrel
