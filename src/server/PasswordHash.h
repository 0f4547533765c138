// Password hashes: Argon2id at libsodium's interactive cost, kept in its self-describing text
// form (algorithm, cost and salt travel with the hash). Passwords come in as views and are
// never copied.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kestrel {

// Starts libsodium once for the process; false when it cannot be used.
bool passwordHashingReady();

// nullopt when the memory the hash needs cannot be had.
std::optional<std::string> hashPassword(std::string_view password);

bool passwordMatches(const std::string& hash, std::string_view password);

// Makes the decoy hash spendPasswordCheck uses, so that the first unknown ID is not slower
// than the rest; false when the memory for hashing cannot be had.
bool passwordDecoyReady();

// Takes as long as checking a password against a real hash, so that an unknown ID is answered
// no sooner than a known one.
void spendPasswordCheck(std::string_view password);

} // namespace kestrel
