// The empty log file that a server's NEWGAME leaves below "Log".
#pragma once

#include <ctime>
#include <filesystem>
#include <string_view>

namespace kestrel {

// Creates "Log/<first> - <second> [YYYY-MM-DD hhmmss].ksl" below `baseDirectory` as a match
// log is created (a taken name gets a number, so an earlier log is never emptied), and
// writes nothing into it.
// Returns the file's path, or an empty path when the names cannot become a file there (a
// "/" or NUL in a name, a name longer than 1023 characters, a path over 1023) or the file
// cannot be made.
std::filesystem::path createEmptyClientLog(std::string_view firstName, std::string_view secondName,
                                           const std::tm& localTime,
                                           const std::filesystem::path& baseDirectory = {});

} // namespace kestrel
