/*
 * Tables of text against the number the lenient readers should take from it. Leading blanks and a
 * sign are skipped, reading stops at the first character that cannot continue the number, and text
 * with no usable digits gives zero. hasLeadingInt tells a real zero apart from text that held no
 * digits.
 */
#include "model/LenientNumber.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kestrel {
namespace {

// "0x10" still has its leading zero digit and so reports digits, while "- 3" does not: a sign must
// be followed at once by a digit. Integers past the int32 range saturate at its limits.
TEST(LenientNumber, Integers) {
    struct Case {
        const char* text;
        std::int32_t value;
        bool hasDigits;
    };
    const Case cases[] = {
        {"42", 42, true},
        {"  -1", -1, true},
        {"+7", 7, true},
        {"12abc", 12, true},
        {"abc", 0, false},
        {"", 0, false},
        {"-", 0, false},
        {" \t 3 4", 3, true},
        {"- 3", 0, false},
        {"3.9", 3, true},
        {"0x10", 0, true},
        {"99999999999", 2147483647, true},
        {"-99999999999", -2147483647 - 1, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(readLenientInt(c.text), c.value) << '"' << c.text << '"';
        EXPECT_EQ(hasLeadingInt(c.text), c.hasDigits) << '"' << c.text << '"';
    }
}

TEST(LenientNumber, Reals) {
    struct Case {
        const char* text;
        double value;
    };
    // An exponent counts only when digits follow it, so "1e" and "1e+" read as 1. A comma ends the
    // number, so "1,5" reads as 1. The words inf and nan and the hex-float form all give 0.
    const Case cases[] = {
        {"0.145f", 0.145},  {"0.2x", 0.2},     {"x", 0.0},   {"", 0.0},       {"  -30.25", -30.25},
        {"+.5", 0.5},       {"5.", 5.0},       {".", 0.0},   {"1e3", 1000.0}, {"1e", 1.0},
        {"1e+", 1.0},       {"2.5E-1z", 0.25}, {"inf", 0.0}, {"nan", 0.0},    {"0x1p3", 0.0},
        {"-0.000000", 0.0}, {"1,5", 1.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(readLenientReal(c.text), c.value) << '"' << c.text << '"';
}

// Out-of-range reals do not fall back to zero: too large an exponent gives infinity with the
// number's sign, and too small a one gives 0.
TEST(LenientNumber, RealsOutOfRangeSaturate) {
    EXPECT_EQ(readLenientReal("1e400"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(readLenientReal("-1e400"), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(readLenientReal("1e-400"), 0.0);
}

} // namespace
} // namespace kestrel
