/*
 * Reads and writes single values of the settings file through the INI functions. It serialises
 * every operation with one lock for the whole process, refuses files larger than
 * kMaxSettingsFileBytes, and warns when size is the reason a value was missing or not saved.
 * Nothing is cached: each getter reads the file again.
 */
#include "settings/SettingsFile.h"

#include "model/LenientNumber.h"
#include "settings/IniFile.h"
#include "settings/SettingBounds.h"
#include "settings/SettingsWarning.h"

#include <cmath>
#include <cstdio>
#include <mutex>
#include <system_error>

namespace kestrel {
namespace {

// Every settings operation is atomic with respect to every other one in the process: a
// playback-speed write may coincide with a series reading the random value.
std::mutex& settingsLock() {
    // A function-local static is initialised on first use in a thread-safe way, whatever the order
    // of static initialisation.
    static std::mutex lock;
    return lock;
}

// The trailing "f" stays in the text, and the leading number reads as 0.145.
constexpr const char* kRandomDefault = "0.145f";

// Said when a value could not be read or written, if the file's size is why.
void warnIfTooLarge(const std::filesystem::path& file) {
    std::error_code error;
    // A missing file sets the error, so it gives no warning; only an existing file over the limit
    // does.
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (!error && size > kMaxSettingsFileBytes)
        warnAboutSetting(file.string() + " is larger than " +
                         std::to_string(kMaxSettingsFileBytes / 1024) +
                         " KiB: it is neither read nor changed, the defaults are used and "
                         "choices are not saved");
}

} // namespace

SettingsFile::SettingsFile() : file_("zevev.ini") {}

SettingsFile::SettingsFile(std::filesystem::path file) : file_(std::move(file)) {}

std::string SettingsFile::getString(std::string_view section, std::string_view key,
                                    std::string_view fallback, std::size_t capacity) const {
    std::lock_guard guard(settingsLock());
    // nullopt also comes from a missing key or section, so the size check runs on every miss and
    // only warns when size is the cause.
    const auto value = ini::findValue(file_, section, key, kMaxSettingsFileBytes);
    if (!value)
        warnIfTooLarge(file_);
    std::string text = value.value_or(std::string(fallback));
    // With capacity 4, "hello" becomes "hel"; with capacity 0 the text becomes empty.
    if (text.size() >= capacity)
        text.resize(capacity > 0 ? capacity - 1 : 0);
    return text;
}

std::int32_t SettingsFile::getInt(std::string_view section, std::string_view key,
                                  std::int32_t fallback) const {
    std::lock_guard guard(settingsLock());
    const auto value = ini::findValue(file_, section, key, kMaxSettingsFileBytes);
    if (!value)
        warnIfTooLarge(file_);
    // An empty value gives the fallback, while text with no leading digits, such as "abc", gives
    // 0.
    if (!value || value->empty())
        return fallback;
    return readLenientInt(*value);
}

void SettingsFile::putString(std::string_view section, std::string_view key,
                             std::string_view value) const {
    std::lock_guard guard(settingsLock());
    if (!ini::writeValue(file_, section, key, value, kMaxSettingsFileBytes))
        warnIfTooLarge(file_);
}

std::string SettingsFile::randomText() const {
    return getString("Random", "Random", kRandomDefault);
}

float SettingsFile::randomValue() const {
    return randomValueOf(randomText());
}

float randomValueOf(std::string_view text) {
    const double value = readLenientReal(text);
    // NaN fails the range check too and gets the default.
    if (!randomInRange(value)) {
        char bounds[64];
        // The message reads, for example, "is not within 0 to 10; the default 0.145 is used",
        // because %g prints six significant digits.
        std::snprintf(bounds, sizeof bounds, "is not within 0 to %g; the default %g is used",
                      kMaxRandom, static_cast<double>(kDefaultRandom));
        warnAboutSetting("the random value \"" + std::string(text) + "\" " + bounds);
        return kDefaultRandom;
    }
    return static_cast<float>(value);
}

} // namespace kestrel
