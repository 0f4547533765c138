#include "app/MatchOptions.h"

#include "settings/SettingBounds.h"

#include <charconv>
#include <cmath>

namespace kestrel {
namespace {

// Command-line numbers are strict: a typo should be an error, not a zero.
std::optional<long> wholeNumber(const std::string& text) {
    long value = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    if (text.empty() || result.ec != std::errc() || result.ptr != end)
        return std::nullopt;
    return value;
}

std::optional<double> realNumber(const std::string& text) {
    double value = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    if (text.empty() || result.ec != std::errc() || result.ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

std::optional<MatchOptions> parseMatchOptions(const std::vector<std::string>& args,
                                              std::string& error) {
    MatchOptions options;
    options.game.changePlayer = 0;
    bool first = false, second = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            return options;
        }
        if (arg == "--swap") {
            options.game.changePlayer = 1;
            continue;
        }
        if (arg == "--verbose") {
            options.verbose = true;
            continue;
        }
        if (arg == "--pictures") {
            options.pictures = true;
            continue;
        }
        if (i + 1 >= args.size()) {
            error = arg.rfind("--", 0) == 0 ? arg + " needs a value" : "unknown argument " + arg;
            return std::nullopt;
        }
        const std::string& value = args[++i];
        const auto inRange = [&](long low, long high, int& out) {
            const auto number = wholeNumber(value);
            if (!number || *number < low || *number > high) {
                error = arg + " takes a whole number from " + std::to_string(low) + " to " +
                        std::to_string(high) + ", not \"" + value + "\"";
                return false;
            }
            out = static_cast<int>(*number);
            return true;
        };
        if (arg == "--first") {
            options.game.firstEngine = value;
            first = true;
        } else if (arg == "--second") {
            options.game.secondEngine = value;
            second = true;
        } else if (arg == "--ends") {
            if (!inRange(1, 10, options.game.ends))
                return std::nullopt;
        } else if (arg == "--first-time") {
            if (!inRange(0, kMaxThinkingSeconds, options.game.firstTime))
                return std::nullopt;
        } else if (arg == "--second-time") {
            if (!inRange(0, kMaxThinkingSeconds, options.game.secondTime))
                return std::nullopt;
        } else if (arg == "--games") {
            if (!inRange(1, 100'000, options.game.games))
                return std::nullopt;
        } else if (arg == "--random") {
            const auto number = realNumber(value);
            if (!number || !randomInRange(*number)) {
                error = "--random takes a spread in metres from 0 to 10, not \"" + value + "\"";
                return std::nullopt;
            }
            options.game.random = static_cast<float>(*number);
            options.randomGiven = true;
        } else {
            error = "unknown argument " + arg;
            return std::nullopt;
        }
    }
    if (!first || !second || options.game.firstEngine.empty() ||
        options.game.secondEngine.empty()) {
        error = "both --first and --second engines are needed";
        return std::nullopt;
    }
    return options;
}

} // namespace kestrel
