#include "match/TrafficLog.h"

#include "match/UniqueFd.h"

#include <cerrno>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace kestrel {

std::string formatPipeEnd(int fd) {
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIX64, fd < 0 ? std::uint64_t{0} : std::uint64_t(fd));
    return text;
}

TrafficLog::TrafficLog(std::filesystem::path file) : file_(std::move(file)) {}

bool TrafficLog::reset(std::string_view firstLine, std::string_view secondLine) {
    std::string text;
    text.append(firstLine).append("\n").append(secondLine).append("\n");
    return write(text, O_TRUNC);
}

bool TrafficLog::append(std::string_view line) {
    std::string text;
    text.reserve(line.size() + 1);
    text.append(line).append("\n");
    return write(text, O_APPEND);
}

bool TrafficLog::write(std::string_view text, int openFlags) {
    std::lock_guard lock(mutex_);
    UniqueFd fd(::open(file_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | openFlags, 0644));
    if (!fd.valid())
        return false;
    // One write keeps the line whole; with O_APPEND the kernel places it at the end even when
    // another process appends at the same moment. Only a short write (disk full) loops.
    while (!text.empty()) {
        ssize_t written = ::write(fd.get(), text.data(), text.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

std::string TrafficLog::seatEntry(std::string_view seat, std::string_view name, int readFd,
                                  int writeFd) {
    std::string line(seat);
    line.append(",").append(name).append(",").append(formatPipeEnd(readFd));
    line.append(",").append(formatPipeEnd(writeFd));
    return line;
}

std::string TrafficLog::sendEntry(int writeFd, std::string_view message) {
    std::string line = "Server,Send," + formatPipeEnd(writeFd) + ",";
    line.append(message);
    return line;
}

std::string TrafficLog::recvEntry(int readFd, std::string_view bytes) {
    std::string line = "Server,Recv," + formatPipeEnd(readFd) + ",";
    line.append(bytes);
    return line;
}

} // namespace kestrel
