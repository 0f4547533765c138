// Lenient number reading shared by protocol lines, settings, logs and dialog fields:
// after optional leading blanks and a sign, the longest leading part that forms a number
// counts, the rest is ignored, and a text without one reads as 0.
#pragma once

#include <cstdint>
#include <string_view>

namespace kestrel {

// Decimal integer; saturates at the limits of a signed 32-bit value.
std::int32_t readLenientInt(std::string_view text);

// Decimal real with optional fraction and exponent (no hex, inf or nan forms).
double readLenientReal(std::string_view text);

// True when `text` starts (after blanks and a sign) with at least one digit.
bool hasLeadingInt(std::string_view text);

} // namespace kestrel
