/*
 * Splits a message on spaces and tabs and maps its first word, ignoring case, to a Command. The
 * remaining words are kept as string args. Args are read as numbers, with bad, missing or
 * non-finite values read as zero. formatBestShot writes the reply line.
 */
#include "Protocol.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace sample {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool sameWord(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (upper(a[i]) != upper(b[i]))
            return false;
    }
    return true;
}

struct Keyword {
    std::string_view word;
    Command command;
};

constexpr std::array kKeywords{
    Keyword{"ISREADY", Command::IsReady},
    Keyword{"NEWGAME", Command::NewGame},
    Keyword{"POSITION", Command::Position},
    Keyword{"SETSTATE", Command::SetState},
    Keyword{"GO", Command::Go},
    Keyword{"SCORE", Command::Score},
    Keyword{"TOTALSCORE", Command::TotalScore},
    Keyword{"GAMEOVER", Command::GameOver},
};

} // namespace

Message parseMessage(std::string_view text) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isBlank(text[i]))
            ++i;
        const std::size_t start = i;
        while (i < text.size() && !isBlank(text[i]))
            ++i;
        // Runs of blanks and trailing blanks produce no empty words.
        if (i > start)
            words.emplace_back(text.substr(start, i - start));
    }
    Message m;
    if (words.empty())
        return m;
    // An unmatched first word leaves the command as the Message default; "go 500 700" gives Go
    // with args "500" and "700".
    for (const Keyword& k : kKeywords) {
        if (sameWord(words.front(), k.word))
            m.command = k.command;
    }
    // The keyword is not kept, so intArg(m, 0) is the first value after it.
    m.args.assign(words.begin() + 1, words.end());
    return m;
}

double readReal(std::string_view word) {
    // from_chars takes no leading '+'.
    if (!word.empty() && word.front() == '+')
        word.remove_prefix(1);
    double value = 0.0;
    const auto [end, error] =
        std::from_chars(word.data(), word.data() + word.size(), value, std::chars_format::general);
    (void)end;
    // The end position is ignored, so "3x" reads as 3; parse errors and inf or nan give 0.
    if (error != std::errc() || !std::isfinite(value))
        return 0.0;
    return value;
}

int readInt(std::string_view word) {
    // Truncates toward zero and saturates: "-2.9" gives -2, "1e12" gives the int maximum.
    const double value = std::trunc(readReal(word));
    constexpr double lo = std::numeric_limits<int>::min();
    constexpr double hi = std::numeric_limits<int>::max();
    return static_cast<int>(value < lo ? lo : value > hi ? hi : value);
}

double realArg(const Message& m, std::size_t index) {
    return index < m.args.size() ? readReal(m.args[index]) : 0.0;
}

int intArg(const Message& m, std::size_t index) {
    return index < m.args.size() ? readInt(m.args[index]) : 0;
}

std::string formatBestShot(const ShotVector& shot) {
    std::array<char, 96> text{};
    const int n = std::snprintf(text.data(), text.size(), "BESTSHOT %.6f %.6f %d\n",
                                static_cast<double>(shot.x), static_cast<double>(shot.y),
                                shot.curl != 0 ? 1 : 0);
    // A negative snprintf result yields an empty string.
    return std::string(text.data(), static_cast<std::size_t>(n > 0 ? n : 0));
}

} // namespace sample
