/*
 * Writes the match traffic log. The static entry builders format seat, send, receive and drop
 * lines, with pipe ends rendered by formatPipeEnd and received bytes by escapeLogText. reset and
 * append hand the finished text to write, which opens the file, writes the text whole and returns
 * the system error, if any.
 */
#include "match/TrafficLog.h"

#include "match/Protocol.h"
#include "match/UniqueFd.h"

#include <cerrno>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace kestrel {

std::string formatPipeEnd(int fd) {
    // Sixteen hex digits plus the terminating NUL; a negative descriptor prints as zero.
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIX64, fd < 0 ? std::uint64_t{0} : std::uint64_t(fd));
    return text;
}

std::string escapeLogText(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    // This is only a lower bound: an escaped byte grows to two or four characters.
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '\\':
            text += "\\\\";
            break;
        case '\r':
            text += "\\r";
            break;
        case '\n':
            text += "\\n";
            break;
        case '\t':
            text += "\\t";
            break;
        default:
            if (byte >= 0x20 && byte < 0x7F) {
                text += c;
            } else {
                // Any other byte becomes four characters built from its high and low nibbles, so
                // 0xE3 gives \xE3.
                text += "\\x";
                text += kHex[byte >> 4];
                text += kHex[byte & 0x0F];
            }
        }
    }
    return text;
}

TrafficLog::TrafficLog(std::filesystem::path file) : file_(std::move(file)) {}

std::error_code TrafficLog::reset(std::string_view firstLine, std::string_view secondLine) {
    std::string text;
    text.append(firstLine).append("\n").append(secondLine).append("\n");
    return write(text, O_TRUNC);
}

bool TrafficLog::append(std::string_view line) {
    std::string text;
    text.reserve(line.size() + 1);
    text.append(line).append("\n");
    // write returns an empty error_code on success, so the negation yields true when the line was
    // written.
    return !write(text, O_APPEND);
}

std::error_code TrafficLog::write(std::string_view text, int openFlags) {
    const auto lastError = [] { return std::error_code(errno, std::generic_category()); };
    // The lock makes writes from threads of this process take turns; the file is opened afresh for
    // each entry.
    std::lock_guard lock(mutex_);
    UniqueFd fd(::open(file_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | openFlags, 0644));
    if (!fd.valid())
        return lastError();
    // One write keeps the line whole; with O_APPEND the kernel places it at the end even when
    // another process appends at the same moment. Only a short write (disk full) loops.
    while (!text.empty()) {
        ssize_t written = ::write(fd.get(), text.data(), text.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return lastError();
        // A write of zero bytes would loop forever, so it is reported as a full disk.
        if (written == 0)
            return std::make_error_code(std::errc::no_space_on_device);
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

std::string TrafficLog::seatEntry(std::string_view seat, std::string_view name, int readFd,
                                  int writeFd) {
    std::string line(seat);
    line.append(",").append(name).append(",").append(formatPipeEnd(readFd));
    line.append(",").append(formatPipeEnd(writeFd));
    return line;
}

std::string TrafficLog::sendEntry(int writeFd, std::string_view message) {
    // The message goes in as given, unescaped, unlike received bytes.
    std::string line = "Server,Send," + formatPipeEnd(writeFd) + ",";
    line.append(message);
    return line;
}

std::string TrafficLog::recvEntry(int readFd, std::string_view bytes) {
    std::string line = "Server,Recv," + formatPipeEnd(readFd) + ",";
    // Truncation comes before escaping, so the logged text can reach four times kMaxMessageBytes.
    line.append(escapeLogText(bytes.substr(0, protocol::kMaxMessageBytes)));
    return line;
}

std::string TrafficLog::dropEntry(int readFd, std::size_t bytes) {
    return "Server,Drop," + formatPipeEnd(readFd) + "," + std::to_string(bytes) +
           " bytes of replies not logged";
}

} // namespace kestrel
