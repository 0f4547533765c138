// The user's settings, "zevev.ini" in the working directory. Nothing is cached: each value
// is read when it is needed and written when the user confirms a choice.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace kestrel {

class SettingsFile {
public:
    static constexpr std::size_t kTextCapacity = 1024;

    // The settings file of the current working directory.
    SettingsFile();
    explicit SettingsFile(std::filesystem::path file);

    // A file larger than kMaxSettingsFileBytes counts as absent for reads and is never
    // rewritten; either is said once on standard error.

    // The stored text cut to capacity - 1 bytes, or `fallback` when absent.
    std::string getString(std::string_view section, std::string_view key, std::string_view fallback,
                          std::size_t capacity = kTextCapacity) const;
    // `fallback` when absent or empty; otherwise the leading integer (none reads as 0).
    std::int32_t getInt(std::string_view section, std::string_view key,
                        std::int32_t fallback) const;
    // Stores the value; a failed write is ignored, as every caller would.
    void putString(std::string_view section, std::string_view key, std::string_view value) const;

    // [Random] Random: the stored text and its value as a float (default "0.145f").
    std::string randomText() const;
    float randomValue() const;

    const std::filesystem::path& path() const { return file_; }

private:
    std::filesystem::path file_;
};

// The randomness value of a text: its longest leading decimal number, as a float. A number
// outside 0 to kMaxRandom gives the default 0.145, with a warning on standard error.
float randomValueOf(std::string_view text);

} // namespace kestrel
