// What an account's ID, name and password may be: the client's own input rules, so that every
// account the server holds can be logged in with.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kestrel {

// 4 to 16 ASCII letters, digits, '-', '_' or '.'.
bool validAccountId(std::string_view id);
// 1 to 16 of the same characters.
bool validAccountName(std::string_view name);
// 4 to 8 of the same characters, and not the ID itself (compared case-sensitively).
bool validPassword(std::string_view password, std::string_view id);

// Why an account with these could not be logged in with; nullopt when it could. The text
// never quotes the password.
std::optional<std::string> accountRuleBroken(std::string_view id, std::string_view name,
                                             std::string_view password);

} // namespace kestrel
