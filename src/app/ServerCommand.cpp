/*
 * Parses the server program's command line into a ServerCommand. Options come as "--name value"
 * pairs anywhere in the arguments, while plain words are collected in order as the action. With no
 * words the server is run, which needs --port. "games" and "account add|remove|list" are the other
 * actions, each with a fixed number of words. --db is required for everything except help, which
 * returns as soon as it is seen.
 */
#include "app/ServerCommand.h"

#include "model/LenientNumber.h"
#include "settings/SettingBounds.h"

#include <cstdlib>

namespace kestrel {
namespace {

// A whole decimal number within [least, most].
std::optional<long> wholeNumber(const std::string& text, long least, long most) {
    // Digits only, so no sign, spaces or '+'. At most nine digits keeps strtol far from
    // overflowing a long, leaving the range check to decide. e.g. "070" reads as 70.
    if (text.empty() || text.size() > 9 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    // The text is already known to be all digits, so no end pointer is needed.
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (value < least || value > most)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<ServerCommand> parseServerCommand(const std::vector<std::string>& args,
                                                std::string& error) {
    ServerCommand command;
    std::vector<std::string> words; // the action and its arguments
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            command.action = ServerCommand::Action::Help;
            return command;
        }
        // Anything not starting with "--" is a word, including single-dash text such as "-x",
        // which later fails as an unknown command.
        if (arg.rfind("--", 0) != 0) {
            words.push_back(arg);
            continue;
        }
        if (i + 1 >= args.size()) {
            error = arg + " needs a value";
            return std::nullopt;
        }
        // The value is consumed before the option is recognised, so an unknown option still
        // swallows the next word.
        const std::string& value = args[++i];
        // On failure it sets `error` and returns nullopt, and each caller then returns nullopt
        // itself.
        const auto number = [&](long least, long most) {
            const auto n = wholeNumber(value, least, most);
            if (!n)
                error = arg + " takes a whole number from " + std::to_string(least) + " to " +
                        std::to_string(most);
            return n;
        };
        if (arg == "--db") {
            command.database = value;
        } else if (arg == "--port") {
            const auto n = number(0, 65535);
            if (!n)
                return std::nullopt;
            command.options.port = static_cast<std::uint16_t>(*n);
            // Serving requires --port to have been given explicitly, whatever the default value in
            // options.
            command.portGiven = true;
        } else if (arg == "--ends") {
            const auto n = number(1, 10);
            if (!n)
                return std::nullopt;
            command.options.rules.ends = static_cast<int>(*n);
        } else if (arg == "--time") {
            const auto n = number(0, kMaxThinkingSeconds);
            if (!n)
                return std::nullopt;
            command.options.rules.timeSeconds = static_cast<int>(*n);
        } else if (arg == "--random") {
            const double r = readLenientReal(value);
            // Besides the range, the text may hold only digits and dots, so signs and exponents
            // are rejected.
            if (!randomInRange(r) || value.find_first_not_of("0123456789.") != std::string::npos) {
                error = "--random takes a number from 0 to 10";
                return std::nullopt;
            }
            command.options.rules.random = static_cast<float>(r);
        } else if (arg == "--max-connections") {
            // The limit accepted here is at least 2.
            const auto n = number(2, 100000);
            if (!n)
                return std::nullopt;
            command.options.maxConnections = static_cast<std::size_t>(*n);
        } else if (arg == "--max-per-address") {
            const auto n = number(1, 100000);
            if (!n)
                return std::nullopt;
            command.options.maxPerAddress = static_cast<std::size_t>(*n);
        } else if (arg == "--login-timeout") {
            const auto n = number(1, 3600);
            if (!n)
                return std::nullopt;
            command.options.loginDeadline = std::chrono::seconds(*n);
        } else {
            error = "unknown option \"" + arg + "\"";
            return std::nullopt;
        }
    }
    if (command.database.empty()) {
        error = "--db FILE is needed";
        return std::nullopt;
    }
    // Called only when words is not empty. A mismatch names the command, e.g. "account add x"
    // gives "wrong number of arguments for "account add"".
    const auto shape = [&](std::size_t count) {
        if (words.size() == count)
            return true;
        error = "wrong number of arguments for \"" + words[0] +
                (words.size() > 1 ? " " + words[1] : "") + "\"";
        return false;
    };
    if (words.empty()) {
        if (!command.portGiven) {
            error = "--port P is needed to serve";
            return std::nullopt;
        }
        return command;
    }
    if (words[0] == "games") {
        if (!shape(1))
            return std::nullopt;
        command.action = ServerCommand::Action::Games;
        return command;
    }
    // "account" alone, with no subcommand, is reported as an unknown command "account".
    if (words[0] != "account" || words.size() < 2) {
        error = "unknown command \"" + words[0] + "\"";
        return std::nullopt;
    }
    if (words[1] == "add") {
        if (!shape(4))
            return std::nullopt;
        command.action = ServerCommand::Action::AccountAdd;
        command.id = words[2];
        command.name = words[3];
    } else if (words[1] == "remove") {
        if (!shape(3))
            return std::nullopt;
        command.action = ServerCommand::Action::AccountRemove;
        command.id = words[2];
    } else if (words[1] == "list") {
        if (!shape(2))
            return std::nullopt;
        command.action = ServerCommand::Action::AccountList;
    } else {
        error = "unknown command \"account " + words[1] + "\"";
        return std::nullopt;
    }
    return command;
}

} // namespace kestrel
