// What the game server says beyond the referee's messages: one line before it closes a
// connection, so that the person or the tool at the other end knows why.
#pragma once

namespace kestrel::network {

inline constexpr const char* kLoginRefused = "ERROR login refused";
inline constexpr const char* kLoginTimedOut = "ERROR login timed out";
inline constexpr const char* kAlreadyLoggedIn = "ERROR already logged in";
inline constexpr const char* kServerFull = "ERROR server full";
inline constexpr const char* kTooManyLongMessages = "ERROR messages too long";
inline constexpr const char* kLogout = "LOGOUT";
inline constexpr const char* kLogin = "LOGIN";

} // namespace kestrel::network
