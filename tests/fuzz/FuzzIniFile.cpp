// The INI reader and writer on text in memory. The input is "section NUL key NUL value NUL
// text" (without three NULs the whole input is the text, written to fixed names).
#include "FuzzCheck.h"

#include "settings/IniFile.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using kestrel::fuzz::require;

struct Pieces {
    std::string_view section = "Section";
    std::string_view key = "Key";
    std::string_view value = "Value";
    std::string_view text;
};

Pieces piecesOf(std::string_view input) {
    Pieces pieces;
    std::string_view* const fields[] = {&pieces.section, &pieces.key, &pieces.value};
    std::string_view rest = input;
    for (std::string_view* field : fields) {
        const std::size_t nul = rest.find('\0');
        if (nul == std::string_view::npos) {
            pieces = Pieces{};
            pieces.text = input;
            return pieces;
        }
        *field = rest.substr(0, nul);
        rest.remove_prefix(nul + 1);
    }
    pieces.text = rest;
    return pieces;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

bool hasBlankEnds(std::string_view s) {
    return !s.empty() && (isBlank(s.front()) || isBlank(s.back()));
}

bool hasLineBreak(std::string_view s) {
    return s.find_first_of("\r\n") != std::string_view::npos;
}

// A name that reads back as itself in both places it goes: "[name]" and "name=value".
// Brackets, '=' and the comment marks would make either line mean something else.
bool isSaneName(std::string_view name) {
    if (name.empty() || hasBlankEnds(name))
        return false;
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f || c == '[' || c == ']' || c == '=' || c == ';' || c == '#')
            return false;
    }
    return true;
}

// The physical lines of a text, each with its LF.
std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t length = std::min(text.find('\n'), text.size() - 1) + 1;
        lines.push_back(text.substr(0, length));
        text.remove_prefix(length);
    }
    return lines;
}

// A kept line has the same bytes, except that a last line without an LF may have gained a
// line end when something was added after it. (Where that line ends in a CR and gains an LF,
// the two read as one CRLF: its bytes are kept, but the CR no longer belongs to its value.)
bool kept(std::string_view before, std::string_view after) {
    if (before == after)
        return true;
    if (before.ends_with('\n') || !after.starts_with(before))
        return false;
    const std::string_view added = after.substr(before.size());
    return added == "\n" || added == "\r\n";
}

// A write changes one place: one line replaced, or one or two lines (the key, or a new
// section with its key) inserted; every other line stays as it was.
bool onlyOnePlaceChanged(std::string_view before, std::string_view after) {
    const std::vector<std::string_view> old = linesOf(before);
    const std::vector<std::string_view> now = linesOf(after);
    const std::size_t common = std::min(old.size(), now.size());
    std::size_t prefix = 0;
    while (prefix < common && kept(old[prefix], now[prefix]))
        ++prefix;
    std::size_t suffix = 0;
    while (suffix < common - prefix &&
           kept(old[old.size() - 1 - suffix], now[now.size() - 1 - suffix]))
        ++suffix;
    const std::size_t removed = old.size() - prefix - suffix;
    const std::size_t added = now.size() - prefix - suffix;
    return (removed == 0 && added <= 2) || (removed == 1 && added == 1);
}

void checkFound(const std::optional<std::string>& value) {
    if (!value)
        return;
    require(!hasBlankEnds(*value), "a value is found trimmed of blanks");
    require(value->find('\n') == std::string::npos, "a value is found within one line");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace ini = kestrel::ini;
    const Pieces in = piecesOf(std::string_view(reinterpret_cast<const char*>(data), size));

    checkFound(ini::findValueInText(in.text, in.section, in.key));
    const std::string written = ini::withValue(in.text, in.section, in.key, in.value);
    checkFound(ini::findValueInText(written, in.section, in.key));

    const bool sane = isSaneName(in.section) && isSaneName(in.key) && !hasLineBreak(in.value) &&
                      !hasBlankEnds(in.value);
    if (!sane)
        return 0;
    require(ini::findValueInText(written, in.section, in.key) == std::string(in.value),
            "a value written reads back");
    require(onlyOnePlaceChanged(in.text, written), "a write keeps every other line");
    require(ini::withValue(written, in.section, in.key, in.value) == written,
            "writing the value stored changes nothing");
    return 0;
}
