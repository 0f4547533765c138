/*
 * Parses numbers leniently. skipBlanksAndSign and skipDigits find where the sign and digits lie,
 * readLenientInt accumulates and clamps an integer, and readLenientReal measures the longest
 * mantissa and exponent before handing only that span to from_chars.
 */
#include "model/LenientNumber.h"

#include <charconv>
#include <limits>

namespace kestrel {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

struct SignedStart {
    bool negative = false;
    std::size_t pos = 0;
};

// Only one sign is taken; a text of just "-" leaves pos past it with no digits, which the readers
// turn into 0.
SignedStart skipBlanksAndSign(std::string_view text) {
    SignedStart start;
    while (start.pos < text.size() && isBlank(text[start.pos]))
        ++start.pos;
    if (start.pos < text.size() && (text[start.pos] == '+' || text[start.pos] == '-')) {
        start.negative = text[start.pos] == '-';
        ++start.pos;
    }
    return start;
}

std::size_t skipDigits(std::string_view text, std::size_t pos) {
    while (pos < text.size() && isDigit(text[pos]))
        ++pos;
    return pos;
}

} // namespace

std::int32_t readLenientInt(std::string_view text) {
    const SignedStart start = skipBlanksAndSign(text);
    const std::size_t end = skipDigits(text, start.pos);
    std::int64_t magnitude = 0;
    constexpr std::int64_t limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    // Accumulation stops once the magnitude passes 2^31. That still fits in 64 bits and is enough
    // to know the value saturates, so -2147483649 clamps to INT32_MIN.
    for (std::size_t i = start.pos; i < end && magnitude <= limit; ++i)
        magnitude = magnitude * 10 + (text[i] - '0');
    const std::int64_t value = start.negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

double readLenientReal(std::string_view text) {
    const SignedStart start = skipBlanksAndSign(text);
    std::size_t pos = skipDigits(text, start.pos);
    std::size_t digits = pos - start.pos;
    if (pos < text.size() && text[pos] == '.') {
        const std::size_t fractionEnd = skipDigits(text, pos + 1);
        digits += fractionEnd - (pos + 1);
        pos = fractionEnd;
    }
    // A text with neither integer nor fraction digits, as in "." or "-e5", holds no number and
    // reads as 0.
    if (digits == 0)
        return 0.0;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        std::size_t expPos = pos + 1;
        if (expPos < text.size() && (text[expPos] == '+' || text[expPos] == '-'))
            ++expPos;
        const std::size_t expEnd = skipDigits(text, expPos);
        // An 'e' with no digits after it, as in "1e" or "1e+", is left outside the number.
        if (expEnd > expPos)
            pos = expEnd;
    }
    // from_chars takes no leading '+', so the sign is applied here; it is also
    // independent of the process locale, unlike strtod.
    std::string_view number = text.substr(start.pos, pos - start.pos);
    double value = 0.0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // Saturate as strtod does: overflow to infinity, underflow to zero. The magnitude's
        // order is the exponent plus the count of integer digits.
        const std::size_t ePos = number.find_first_of("eE");
        const std::int64_t exponent =
            ePos == std::string_view::npos ? 0 : readLenientInt(number.substr(ePos + 1));
        // For "1e400", exponent 400 plus one integer digit is positive, giving infinity. For
        // "0.5e-400", -400 plus one digit is negative, giving 0.
        const std::int64_t integerDigits = std::int64_t(skipDigits(number, 0));
        value = exponent + integerDigits > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    // The sign is applied last, so "-1e400" gives negative infinity and "-0" gives -0.0.
    return start.negative ? -value : value;
}

bool hasLeadingInt(std::string_view text) {
    const SignedStart start = skipBlanksAndSign(text);
    // Only a digit right after blanks and sign counts, so "+.5" is false.
    return start.pos < text.size() && isDigit(text[start.pos]);
}

} // namespace kestrel
