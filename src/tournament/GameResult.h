// How one game ended for engine A.
#pragma once

namespace kestrel::tournament {

// The value is A's points in half points, so a pair's outcome is the sum of its two games.
enum class GameResult { Loss = 0, Draw = 1, Win = 2 };

} // namespace kestrel::tournament
