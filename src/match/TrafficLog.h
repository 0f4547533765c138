// The traffic log: every message exchanged with the engines of a local match, one line each.
// Each entry opens the file, appends one whole line in a single write and closes it again,
// so entries from several threads (or processes) never mix and the file can be read at
// any time.
#pragma once

#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

namespace kestrel {

// A pipe end as the log writes it: the descriptor as a 16-digit upper-case hexadecimal
// pointer value ("000000000000000C" for 12); no descriptor (a human seat) gives all zeros.
std::string formatPipeEnd(int fd);

class TrafficLog {
public:
    static constexpr const char* kDefaultFile = "output_log.txt";

    // The file is taken relative to the working directory at the time of each entry.
    explicit TrafficLog(std::filesystem::path file = kDefaultFile);

    const std::filesystem::path& file() const { return file_; }

    // Empties the file and writes the two seat lines (New Game).
    bool reset(std::string_view firstLine, std::string_view secondLine);
    // Appends `line` and a newline as one write.
    bool append(std::string_view line);

    // "First,"/"Second," name "," read end "," write end; pass -1 for a human seat's ends.
    static std::string seatEntry(std::string_view seat, std::string_view name, int readFd,
                                 int writeFd);
    // "Server,Send," write end "," message text.
    static std::string sendEntry(int writeFd, std::string_view message);
    // "Server,Recv," read end "," bytes as read, CR and LF included.
    static std::string recvEntry(int readFd, std::string_view bytes);

private:
    bool write(std::string_view text, int openFlags);

    std::filesystem::path file_;
    std::mutex mutex_;
};

} // namespace kestrel
