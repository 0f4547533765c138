// Reading and writing single values of an INI file, keeping every other line as it was.
// Used by the settings file and by the match logs. Each call reads (and for a write,
// replaces) the whole file; nothing stays open between calls.
#pragma once

#include <cstddef>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace kestrel::ini {

// The `maxBytes` of the file operations: a file larger than it counts as unreadable, so
// it is neither read nor rewritten. By default a file of any size is taken.
inline constexpr std::size_t kNoSizeLimit = std::numeric_limits<std::size_t>::max();

// The value of `key` in `section` (both matched without regard to ASCII case), trimmed of
// blanks at both ends; nullopt when the file, the section or the key is absent.
std::optional<std::string> findValue(const std::filesystem::path& file, std::string_view section,
                                     std::string_view key, std::size_t maxBytes = kNoSizeLimit);

// The stored value or `fallback`, cut to `capacity` - 1 bytes (a capacity of 0 gives "").
std::string readString(const std::filesystem::path& file, std::string_view section,
                       std::string_view key, std::string_view fallback, std::size_t capacity);

// Stores `value`: replaces the key's value in place, or appends the key at the end of its
// section, or appends the section at the end of the file, creating the file if needed.
// Lines that only go at the very end of the file are appended in one write; any other
// change replaces the file atomically (temporary file, then rename). Either way an
// interrupted write leaves the old or the new file, never a mixture. Returns false when nothing
// could be written; an existing file that cannot be read is left alone rather than overwritten.
// A section, key or value holding a CR or LF is refused: it would make lines of its own.
// A symbolic link stays a link: the file it leads to is the one replaced.
bool writeValue(const std::filesystem::path& file, std::string_view section, std::string_view key,
                std::string_view value, std::size_t maxBytes = kNoSizeLimit);

// Creates (or truncates to) an empty file. Returns false on failure.
bool createEmpty(const std::filesystem::path& file);

enum class CreateResult { Created, AlreadyExists, Failed };
// Creates an empty file that did not exist before.
CreateResult createNew(const std::filesystem::path& file);

// The same operations on text in memory, for the file functions and for tests.
std::optional<std::string> findValueInText(std::string_view text, std::string_view section,
                                           std::string_view key);
std::string withValue(std::string_view text, std::string_view section, std::string_view key,
                      std::string_view value);

} // namespace kestrel::ini
