// The traffic log: every message exchanged with the engines of a local match, one line each.
// Each entry opens the file, appends one whole line in a single write and closes it again,
// so entries from several threads (or processes) never mix and the file can be read at
// any time.
#pragma once

#include <cstddef>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>

namespace kestrel {

// A pipe end as the log writes it: the descriptor as a 16-digit upper-case hexadecimal
// pointer value ("000000000000000C" for 12); no descriptor (a human seat) gives all zeros.
std::string formatPipeEnd(int fd);

// Bytes an engine sent, as text that stays on one line: printable ASCII as it is, "\\" for a
// backslash, "\r", "\n" and "\t" for those control bytes and "\xNN" (upper-case hex) for
// every other byte. The backslash is escaped too, so the bytes can be told back exactly.
std::string escapeLogText(std::string_view bytes);

class TrafficLog {
public:
    static constexpr const char* kDefaultFile = "output_log.txt";

    // The file is taken relative to the working directory at the time of each entry.
    explicit TrafficLog(std::filesystem::path file = kDefaultFile);

    const std::filesystem::path& file() const { return file_; }

    // Empties the file and writes the two seat lines (New Game). The system's error when the
    // file cannot be written, so that a match is not played without its record.
    [[nodiscard]] std::error_code reset(std::string_view firstLine, std::string_view secondLine);
    // Appends `line` and a newline as one write.
    bool append(std::string_view line);

    // "First,"/"Second," name "," read end "," write end; pass -1 for a human seat's ends.
    static std::string seatEntry(std::string_view seat, std::string_view name, int readFd,
                                 int writeFd);
    // "Server,Send," write end "," message text.
    static std::string sendEntry(int writeFd, std::string_view message);
    // "Server,Recv," read end "," bytes as read, at most one message's worth
    // (protocol::kMaxMessageBytes), escaped by escapeLogText so that an engine can neither
    // break the line nor write one of its own.
    static std::string recvEntry(int readFd, std::string_view bytes);
    // "Server,Drop," read end "," n " bytes of replies not logged": what a flood cost.
    static std::string dropEntry(int readFd, std::size_t bytes);

private:
    std::error_code write(std::string_view text, int openFlags);

    std::filesystem::path file_;
    std::mutex mutex_;
};

} // namespace kestrel
