/*
 * Wraps libsodium's Argon2id string hashing: hashPassword makes the self-describing hash and
 * passwordMatches checks a password against it, both after starting libsodium once through
 * passwordHashingReady. A decoy hash of random bytes, built on first use, lets spendPasswordCheck
 * run a full verification when there is no stored hash.
 */
#include "server/PasswordHash.h"

#include <sodium.h>

#include <array>

namespace kestrel {
namespace {

// A hash of random bytes nobody knows, at the same cost as the real ones.
const std::string& decoyHash() {
    // Built once, thread-safely, on first use; an empty string means hashing failed, and callers
    // then skip the check.
    static const std::string hash = [] {
        std::array<unsigned char, 32> secret{};
        randombytes_buf(secret.data(), secret.size());
        auto made = hashPassword({reinterpret_cast<const char*>(secret.data()), secret.size()});
        sodium_memzero(secret.data(), secret.size());
        return made.value_or(std::string());
    }();
    return hash;
}

} // namespace

bool passwordHashingReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

std::optional<std::string> hashPassword(std::string_view password) {
    std::array<char, crypto_pwhash_STRBYTES> hash{};
    if (!passwordHashingReady())
        return std::nullopt;
    if (crypto_pwhash_str_alg(
            hash.data(), password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
            crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0)
        return std::nullopt;
    // crypto_pwhash_str_alg writes a NUL-terminated string into the buffer.
    return std::string(hash.data());
}

bool passwordMatches(const std::string& hash, std::string_view password) {
    return passwordHashingReady() &&
           crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

bool passwordDecoyReady() {
    return !decoyHash().empty();
}

void spendPasswordCheck(std::string_view password) {
    const std::string& decoy = decoyHash();
    if (!decoy.empty())
        static_cast<void>(passwordMatches(decoy, password));
}

} // namespace kestrel
