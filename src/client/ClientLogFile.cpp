#include "client/ClientLogFile.h"

#include "client/ClientWords.h"
#include "match/MatchLog.h"

#include <fstream>
#include <system_error>

namespace kestrel {
namespace {

// A name is one part of a file name: anything that would leave "Log" (a "/"), end the name
// early (a NUL) or could not be held whole is refused rather than trimmed.
bool usableName(std::string_view name) {
    return name.size() <= client::kMaxLongWord && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

bool createEmpty(const std::filesystem::path& path) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    return file.is_open();
}

} // namespace

std::filesystem::path createEmptyClientLog(std::string_view firstName, std::string_view secondName,
                                           const std::tm& localTime,
                                           const std::filesystem::path& baseDirectory) {
    if (!usableName(firstName) || !usableName(secondName))
        return {};
    const std::string name = MatchLog::fileName(firstName, secondName, localTime, false);
    if (name.size() > MatchLog::kMaxPathLength)
        return {};
    const std::filesystem::path path = baseDirectory / name;
    if (createEmpty(path))
        return path;
    std::error_code ignored;
    std::filesystem::create_directory(path.parent_path(), ignored);
    return createEmpty(path) ? path : std::filesystem::path{};
}

} // namespace kestrel
