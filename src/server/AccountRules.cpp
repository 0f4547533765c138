/*
 * Checks an account's ID, name and password against the Connect form's length limits and character
 * test. accountRuleBroken reports the first rule broken, in the order ID, name, password.
 */
#include "server/AccountRules.h"

#include "client/ConnectForm.h"

namespace kestrel {
namespace {

// The Connect dialog's own checks, so that what one accepts the other does too.
bool fits(std::string_view text, std::size_t shortest, std::size_t longest) {
    // Both bounds are inclusive: a 3-character ID fails, a 4-character one passes.
    return text.size() >= shortest && text.size() <= longest && ConnectForm::isPlainText(text);
}

} // namespace

bool validAccountId(std::string_view id) {
    return fits(id, 4, ConnectForm::kIdLimit);
}

bool validAccountName(std::string_view name) {
    return fits(name, 1, ConnectForm::kNameLimit);
}

bool validPassword(std::string_view password, std::string_view id) {
    // Compared byte for byte, so "abcd" as the password for ID "ABCD" is allowed.
    return fits(password, 4, ConnectForm::kPasswordLimit) && password != id;
}

std::optional<std::string> accountRuleBroken(std::string_view id, std::string_view name,
                                             std::string_view password) {
    constexpr const char* kCharacters = "ASCII letters, digits, '-', '_' or '.'";
    if (!validAccountId(id))
        return std::string("an account ID is 4 to 16 ") + kCharacters;
    if (!validAccountName(name))
        return std::string("an account name is 1 to 16 ") + kCharacters;
    // The message names only the rule, never the password given.
    if (!validPassword(password, id))
        return std::string("a password is 4 to 8 ") + kCharacters + ", other than the ID";
    return std::nullopt;
}

} // namespace kestrel
