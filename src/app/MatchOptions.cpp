/*
 * Turns kestrel-match's arguments into a MatchOptions, either a single match or series between
 * --first and --second, or a tournament once any --engine appears. Flags take no value. Every
 * other option consumes the next argument, and numbers go through strict parsers that reject
 * partial text, so inRange can quote the bad value in its error. After the loop, cross-checks
 * confirm the chosen mode. A tournament needs two or more distinctly named engines, and exactly
 * two for --sprt. A match needs both seats. Ends and spread are copied into the tournament plan
 * only at the end, so option order does not matter.
 */
#include "app/MatchOptions.h"

#include "settings/SettingBounds.h"

#include <charconv>
#include <cmath>
#include <filesystem>

namespace kestrel {
namespace {

// Command-line numbers are strict: a typo should be an error, not a zero.
std::optional<long> wholeNumber(const std::string& text) {
    // from_chars takes an optional '-' but no '+' or leading spaces. For "12x" it stops at 'x', so
    // ptr != end rejects it. Values too large for long give result_out_of_range and are rejected
    // too.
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
    // isfinite rejects "inf" and "nan", which from_chars would otherwise accept as numbers.
    if (text.empty() || result.ec != std::errc() || result.ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

std::optional<MatchOptions> parseMatchOptions(const std::vector<std::string>& args,
                                              std::string& error) {
    MatchOptions options;
    // The seats stay fixed between games unless --swap sets this to 1.
    options.game.changePlayer = 0;
    bool first = false, second = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Help returns at once, so arguments after it, even bad ones, are never checked.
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
        if (arg == "--resume") {
            options.resume = true;
            continue;
        }
        // The option is the last word and has no value. If it starts with "--" the error says it
        // needs a value, even for an unknown option: "--bogus" as the last word gives "--bogus
        // needs a value".
        if (i + 1 >= args.size()) {
            error = arg.rfind("--", 0) == 0 ? arg + " needs a value" : "unknown argument " + arg;
            return std::nullopt;
        }
        // The value is taken before the option is recognised, so an unknown option still swallows
        // the word after it before the error is reported.
        const std::string& value = args[++i];
        // `out` is written only on success. Every bound passed in fits an int, so the cast keeps
        // the value.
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
            // Besides parsing as a finite number, the spread must pass randomInRange.
            if (!number || !randomInRange(*number)) {
                error = "--random takes a spread in metres from 0 to 10, not \"" + value + "\"";
                return std::nullopt;
            }
            options.game.random = static_cast<float>(*number);
            options.randomGiven = true;
        } else if (arg == "--engine") {
            // The split is at the last '=', so "dir/a=b=Alpha" gives path "dir/a=b" and name
            // "Alpha". An '=' at position 0 is not treated as a separator.
            const std::size_t equals = value.rfind('=');
            tournament::EngineEntry engine{value, {}};
            if (equals != std::string::npos && equals > 0) {
                engine.path = value.substr(0, equals);
                engine.name = value.substr(equals + 1);
            }
            // An empty name, as in "bots/alpha.exe=", falls back to the file's stem, "alpha".
            if (engine.name.empty())
                engine.name = std::filesystem::path(engine.path).stem().string();
            options.plan.engines.push_back(engine);
        } else if (arg == "--format") {
            if (value == "round-robin")
                options.plan.format = tournament::Format::RoundRobin;
            else if (value == "gauntlet")
                options.plan.format = tournament::Format::Gauntlet;
            else {
                error = "--format is round-robin or gauntlet, not \"" + value + "\"";
                return std::nullopt;
            }
        } else if (arg == "--rounds") {
            if (!inRange(1, 100'000, options.plan.rounds))
                return std::nullopt;
        } else if (arg == "--time") {
            if (!inRange(0, kMaxThinkingSeconds, options.plan.thinkingSeconds))
                return std::nullopt;
        } else if (arg == "--concurrency") {
            if (!inRange(1, 64, options.concurrency))
                return std::nullopt;
        } else if (arg == "--send-pause") {
            if (!inRange(0, 1000, options.sendPauseMs))
                return std::nullopt;
        } else if (arg == "--results") {
            options.results = value;
        } else if (arg == "--shard") {
            // "2/5" gives part 2 of 5. The split is at the first '/', so "1/2/3" fails because
            // "2/3" is not a whole number.
            const std::size_t slash = value.find('/');
            const auto part =
                slash == std::string::npos ? std::nullopt : wholeNumber(value.substr(0, slash));
            const auto parts =
                slash == std::string::npos ? std::nullopt : wholeNumber(value.substr(slash + 1));
            if (!part || !parts || *parts < 1 || *parts > 10'000 || *part < 1 || *part > *parts) {
                error = "--shard takes I/N with 1 <= I <= N, not \"" + value + "\"";
                return std::nullopt;
            }
            options.shard = static_cast<int>(*part);
            options.shards = static_cast<int>(*parts);
        } else if (arg == "--sprt") {
            // Four key=value words, given as one argument or as the next four.
            std::string text = value;
            // The following words join the SPRT text only while they contain '=' and do not start
            // with "--". So both "--sprt 'elo0=0 elo1=5 alpha=0.05 beta=0.05'" and the same four
            // words unquoted are read.
            while (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0 &&
                   args[i + 1].find('=') != std::string::npos)
                text += " " + args[++i];
            tournament::SprtParameters sprt;
            int seen = 0;
            std::size_t pos = 0;
            // Words are split on single spaces, and the empty words left by repeated spaces are
            // skipped.
            while (pos < text.size()) {
                std::size_t end = text.find(' ', pos);
                if (end == std::string::npos)
                    end = text.size();
                const std::string word = text.substr(pos, end - pos);
                pos = end + 1;
                if (word.empty())
                    continue;
                const std::size_t eq = word.find('=');
                const auto number =
                    eq == std::string::npos ? std::nullopt : realNumber(word.substr(eq + 1));
                const std::string key = eq == std::string::npos ? word : word.substr(0, eq);
                // A repeated key overwrites the earlier value. Only one word is required, so keys
                // not given keep the defaults of SprtParameters.
                double* target = key == "elo0"    ? &sprt.elo0
                                 : key == "elo1"  ? &sprt.elo1
                                 : key == "alpha" ? &sprt.alpha
                                 : key == "beta"  ? &sprt.beta
                                                  : nullptr;
                if (!target || !number) {
                    error = "--sprt takes elo0=E0 elo1=E1 alpha=A beta=B, not \"" + word + "\"";
                    return std::nullopt;
                }
                *target = *number;
                ++seen;
            }
            // e.g. alpha=0.05 and beta=0.05 sum to 0.1 and pass, while alpha=0.6 and beta=0.4 sum
            // to 1 and fail.
            if (seen == 0 || sprt.alpha <= 0 || sprt.beta <= 0 || sprt.alpha + sprt.beta >= 1 ||
                sprt.elo1 <= sprt.elo0) {
                error = "--sprt needs elo1 > elo0 and error rates above 0 that sum below 1";
                return std::nullopt;
            }
            options.sprt = sprt;
        } else {
            error = "unknown argument " + arg;
            return std::nullopt;
        }
    }
    // The mode is decided by whether any --engine was given, not by which other options appear.
    if (options.isTournament()) {
        if (first || second) {
            error = "--engine and --first/--second do not go together";
            return std::nullopt;
        }
        if (options.plan.engines.size() < 2) {
            error = "a tournament needs two engines or more";
            return std::nullopt;
        }
        // Names are compared exactly, so default stems can collide: "a/x" and "b/x" are both named
        // "x" and need explicit names.
        for (std::size_t a = 0; a < options.plan.engines.size(); ++a)
            for (std::size_t b = a + 1; b < options.plan.engines.size(); ++b)
                if (options.plan.engines[a].name == options.plan.engines[b].name) {
                    error = "two engines are named " + options.plan.engines[a].name +
                            "; give each its own name with --engine PATH=NAME";
                    return std::nullopt;
                }
        if (options.sprt && options.plan.engines.size() != 2) {
            error = "--sprt tests two engines";
            return std::nullopt;
        }
        // --ends and --random fill `game`, so the plan takes them from there once all arguments
        // are read.
        options.plan.ends = options.game.ends;
        options.plan.random = options.game.random;
        return options;
    }
    // The flags alone are not enough, so an empty path given as "--first ''" is rejected too.
    if (!first || !second || options.game.firstEngine.empty() ||
        options.game.secondEngine.empty()) {
        error = "both --first and --second engines are needed";
        return std::nullopt;
    }
    return options;
}

} // namespace kestrel
