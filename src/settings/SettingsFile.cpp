#include "settings/SettingsFile.h"

#include "model/LenientNumber.h"
#include "settings/IniFile.h"

#include <mutex>

namespace kestrel {
namespace {

// Every settings operation is atomic with respect to every other one in the process: a
// playback-speed write may coincide with a series reading the random value.
std::mutex& settingsLock() {
    static std::mutex lock;
    return lock;
}

constexpr const char* kRandomDefault = "0.145f";

} // namespace

SettingsFile::SettingsFile() : file_("zevev.ini") {}

SettingsFile::SettingsFile(std::filesystem::path file) : file_(std::move(file)) {}

std::string SettingsFile::getString(std::string_view section, std::string_view key,
                                    std::string_view fallback, std::size_t capacity) const {
    std::lock_guard guard(settingsLock());
    return ini::readString(file_, section, key, fallback, capacity);
}

std::int32_t SettingsFile::getInt(std::string_view section, std::string_view key,
                                  std::int32_t fallback) const {
    std::lock_guard guard(settingsLock());
    const auto value = ini::findValue(file_, section, key);
    if (!value || value->empty())
        return fallback;
    return readLenientInt(*value);
}

void SettingsFile::putString(std::string_view section, std::string_view key,
                             std::string_view value) const {
    std::lock_guard guard(settingsLock());
    ini::writeValue(file_, section, key, value);
}

std::string SettingsFile::randomText() const {
    return getString("Random", "Random", kRandomDefault);
}

float SettingsFile::randomValue() const {
    return randomValueOf(randomText());
}

float randomValueOf(std::string_view text) {
    return static_cast<float>(readLenientReal(text));
}

} // namespace kestrel
