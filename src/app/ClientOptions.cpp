/*
 * Turns kestrel-client's arguments into ClientOptions and finds the password. Arguments are read
 * in one pass, each flag taking the next argument as its value, and a repeated flag keeps its last
 * value. After the pass the four required values are checked, the server text is split into
 * address and port, and the ID and name are checked against ConnectForm's limits. The password
 * comes from a file or the environment and is checked separately. Every failure returns nothing,
 * with an English reason in `error`.
 */
#include "app/ClientOptions.h"

#include "client/ConnectForm.h"

#include <cstdlib>
#include <fstream>

namespace kestrel {
namespace {

// "ADDR:PORT" or "[ADDR]:PORT".
bool splitServer(const std::string& text, ConnectRequest& request) {
    // The last colon is used so that an IPv6 address keeps its own colons: "[::1]:10000" splits at
    // index 5 into "[::1]" and "10000", and the brackets are then removed.
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon + 1 == text.size())
        return false;
    std::string address = text.substr(0, colon);
    if (address.size() >= 2 && address.front() == '[' && address.back() == ']')
        address = address.substr(1, address.size() - 2);
    const std::string port = text.substr(colon + 1);
    // Digits only, so no sign or spaces; at most five, so strtol cannot overflow. "70000" passes
    // this test and is refused by the range check below.
    if (address.empty() || port.size() > 5 ||
        port.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const long number = std::strtol(port.c_str(), nullptr, 10);
    if (number < 1 || number > 65535)
        return false;
    request.address = address;
    request.port = static_cast<std::uint16_t>(number);
    return true;
}

} // namespace

std::optional<ClientOptions> parseClientOptions(const std::vector<std::string>& args,
                                                std::string& error) {
    ClientOptions options;
    std::string server;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the next argument as the value and moves past it, so the value is never read as a
        // flag; at the end of the list it names the flag that lacks one.
        const auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return false;
            }
            into = args[++i];
            return true;
        };
        // Returns at once: later arguments, even bad ones, go unchecked, and the required values
        // are not asked for.
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            return options;
        }
        if (arg == "--reconnect") {
            options.reconnect = true;
        } else if (arg == "--verbose") {
            options.verbose = true;
        } else if (arg == "--server") {
            if (!value(server))
                return std::nullopt;
        } else if (arg == "--id") {
            if (!value(options.request.id))
                return std::nullopt;
        } else if (arg == "--name") {
            if (!value(options.request.name))
                return std::nullopt;
        } else if (arg == "--engine") {
            if (!value(options.engine))
                return std::nullopt;
        } else if (arg == "--games") {
            std::string count;
            if (!value(count))
                return std::nullopt;
            // At most six digits keeps atoi within int; "0" and "" are refused.
            if (count.empty() || count.size() > 6 ||
                count.find_first_not_of("0123456789") != std::string::npos ||
                std::atoi(count.c_str()) < 1) {
                error = "--games takes a whole number from 1";
                return std::nullopt;
            }
            options.games = std::atoi(count.c_str());
        } else if (arg == "--password-file") {
            if (!value(options.passwordFile))
                return std::nullopt;
        } else if (arg == "--password") {
            error = "--password is not taken: use KESTREL_PASSWORD or --password-file";
            return std::nullopt;
        } else {
            error = "unknown argument \"" + arg + "\"";
            return std::nullopt;
        }
    }
    // Checked after the pass, so the flags may come in any order.
    if (server.empty() || options.request.id.empty() || options.request.name.empty() ||
        options.engine.empty()) {
        error = "--server, --id, --name and --engine are needed";
        return std::nullopt;
    }
    if (!splitServer(server, options.request)) {
        error = "--server takes ADDR:PORT with a port from 1 to 65535";
        return std::nullopt;
    }
    const std::string& id = options.request.id;
    if (id.size() < 4 || id.size() > ConnectForm::kIdLimit || !ConnectForm::isPlainText(id)) {
        error = "--id takes 4 to 16 of A-Z a-z 0-9 - _ .";
        return std::nullopt;
    }
    const std::string& name = options.request.name;
    // An empty name was refused above, so only the upper limit and the characters are left to
    // check here.
    if (name.size() > ConnectForm::kNameLimit || !ConnectForm::isPlainText(name)) {
        error = "--name takes 1 to 16 of A-Z a-z 0-9 - _ .";
        return std::nullopt;
    }
    return options;
}

std::optional<std::string> readClientPassword(const std::string& file, std::string& error) {
    std::string password;
    // A file takes precedence over the environment. An empty file makes getline fail, and the
    // reason is given; an empty first line gives an empty password, which the length check
    // refuses. A trailing CR from a CRLF file is removed.
    if (!file.empty()) {
        std::ifstream in(file);
        if (!in || !std::getline(in, password)) {
            error = "cannot read the password from \"" + file + "\"";
            return std::nullopt;
        }
        if (!password.empty() && password.back() == '\r')
            password.pop_back();
    } else if (const char* fromEnvironment = std::getenv("KESTREL_PASSWORD")) {
        password = fromEnvironment;
    } else {
        error = "no password: set KESTREL_PASSWORD or give --password-file";
        return std::nullopt;
    }
    // Not inherited by the engine or anything else started from here.
    ::unsetenv("KESTREL_PASSWORD");
    if (password.size() < 4 || password.size() > ConnectForm::kPasswordLimit ||
        !ConnectForm::isPlainText(password)) {
        // The password itself is never repeated.
        error = "the password must be 4 to 8 of A-Z a-z 0-9 - _ .";
        return std::nullopt;
    }
    return password;
}

} // namespace kestrel
