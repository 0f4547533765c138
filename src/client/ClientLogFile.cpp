#include "client/ClientLogFile.h"

#include "client/ClientWords.h"
#include "match/MatchLog.h"

namespace kestrel {

std::filesystem::path createEmptyClientLog(std::string_view firstName, std::string_view secondName,
                                           const std::tm& localTime,
                                           const std::filesystem::path& baseDirectory) {
    // A name too long to be held whole is refused rather than trimmed; the log itself refuses
    // names that would leave "Log".
    if (firstName.size() > client::kMaxLongWord || secondName.size() > client::kMaxLongWord)
        return {};
    return MatchLog::create(firstName, secondName, localTime, false, baseDirectory).path();
}

} // namespace kestrel
