#include "settings/IniFile.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kestrel::ini {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i]))
            return false;
    return true;
}

// One physical line: its content without the terminator, and the terminator as found
// ("\n", "\r\n" or "" for a last line without one).
struct Line {
    std::string_view content;
    std::string_view terminator;
};

std::vector<Line> splitLines(std::string_view text) {
    std::vector<Line> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t nl = text.find('\n', pos);
        if (nl == std::string_view::npos) {
            lines.push_back({text.substr(pos), {}});
            break;
        }
        std::size_t contentEnd = nl;
        if (contentEnd > pos && text[contentEnd - 1] == '\r')
            --contentEnd;
        lines.push_back(
            {text.substr(pos, contentEnd - pos), text.substr(contentEnd, nl + 1 - contentEnd)});
        pos = nl + 1;
    }
    return lines;
}

// The section name of a "[name]" line, or nullopt for any other line.
std::optional<std::string_view> sectionName(std::string_view content) {
    const std::string_view t = trim(content);
    if (t.size() < 2 || t.front() != '[')
        return std::nullopt;
    const std::size_t close = t.find(']');
    if (close == std::string_view::npos)
        return std::nullopt;
    return trim(t.substr(1, close - 1));
}

bool isComment(std::string_view content) {
    const std::string_view t = trim(content);
    return !t.empty() && (t.front() == ';' || t.front() == '#');
}

struct KeyValue {
    std::string_view key;
    std::string_view value;
};

std::optional<KeyValue> keyValue(std::string_view content) {
    if (isComment(content))
        return std::nullopt;
    const std::size_t eq = content.find('=');
    if (eq == std::string_view::npos)
        return std::nullopt;
    return KeyValue{trim(content.substr(0, eq)), trim(content.substr(eq + 1))};
}

// Where a key lives, or where it would go.
struct Location {
    std::optional<std::size_t> keyLine;     // line holding the key
    std::optional<std::size_t> sectionLine; // the first section of that name
    std::size_t insertAfter = 0;            // last non-blank line of that section
};

Location locate(const std::vector<Line>& lines, std::string_view section, std::string_view key) {
    Location where;
    bool inSection = false;
    bool inFirstSection = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (const auto name = sectionName(lines[i].content)) {
            inSection = equalNoCase(*name, section);
            inFirstSection = inSection && !where.sectionLine;
            if (inFirstSection) {
                where.sectionLine = i;
                where.insertAfter = i;
            }
            continue;
        }
        if (!inSection)
            continue;
        if (inFirstSection && !trim(lines[i].content).empty())
            where.insertAfter = i;
        if (const auto kv = keyValue(lines[i].content); kv && equalNoCase(kv->key, key)) {
            where.keyLine = i;
            return where;
        }
    }
    return where;
}

std::string_view newlineOf(const std::vector<Line>& lines) {
    for (const Line& line : lines)
        if (!line.terminator.empty())
            return line.terminator;
    return "\n";
}

enum class ReadOutcome { Read, Missing, Failed };

// A file above `maxBytes` fails as an unreadable one does, whether it was that large when
// opened or grew while being read.
ReadOutcome readWholeFile(const std::filesystem::path& file, std::string& text,
                          std::size_t maxBytes) {
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f)
        return errno == ENOENT ? ReadOutcome::Missing : ReadOutcome::Failed;
    struct stat status {};
    bool failed = ::fstat(::fileno(f), &status) != 0 ||
                  static_cast<std::uintmax_t>(status.st_size) > maxBytes;
    char buffer[8192];
    std::size_t n;
    while (!failed && (n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        text.append(buffer, n);
        failed = text.size() > maxBytes;
    }
    failed = failed || std::ferror(f) != 0;
    std::fclose(f);
    return failed ? ReadOutcome::Failed : ReadOutcome::Read;
}

// The file that `file` stands for: a symbolic link is followed (a chain of them too), so a
// replacement goes to its target rather than replacing the link. A link whose target does
// not exist yet leads to where that target would be.
std::filesystem::path linkTarget(const std::filesystem::path& file) {
    constexpr int kMaxLinks = 40; // as the kernel allows when it follows a path
    std::filesystem::path path = file;
    for (int hop = 0; hop < kMaxLinks; ++hop) {
        std::error_code error;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, error)))
            return path;
        const std::filesystem::path target = std::filesystem::read_symlink(path, error);
        if (error)
            return path;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return path;
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Writes `text` to a fresh file beside the file that `path` stands for and renames it over
// that file: the rename is atomic only within one folder, and a link must stay a link.
bool replaceFile(const std::filesystem::path& path, std::string_view text) {
    static std::atomic<unsigned> counter{0};
    const std::filesystem::path file = linkTarget(path);
    std::filesystem::path temp = file;
    temp += ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter++);
    struct stat existing {};
    const bool hadFile = ::stat(file.c_str(), &existing) == 0;
    FileDescriptor fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (fd.get() < 0)
        return false;
    bool ok = writeAll(fd.get(), text);
    if (ok && hadFile)
        ok = ::fchmod(fd.get(), existing.st_mode & 07777) == 0;
    ok = ::close(fd.release()) == 0 && ok;
    if (ok)
        ok = ::rename(temp.c_str(), file.c_str()) == 0;
    if (!ok)
        ::unlink(temp.c_str());
    return ok;
}

} // namespace

std::optional<std::string> findValueInText(std::string_view text, std::string_view section,
                                           std::string_view key) {
    const std::vector<Line> lines = splitLines(text);
    const Location where = locate(lines, section, key);
    if (!where.keyLine)
        return std::nullopt;
    return std::string(keyValue(lines[*where.keyLine].content)->value);
}

namespace {

// How a write changes the text: most writes of a log only add lines at the very end, which
// can be appended instead of rewriting the whole file.
struct Edit {
    bool appendOnly = false;
    std::string bytes; // the lines to append, or the whole new text
};

Edit planEdit(std::string_view text, std::string_view section, std::string_view key,
              std::string_view value) {
    const std::vector<Line> lines = splitLines(text);
    const std::string_view nl = newlineOf(lines);
    const Location where = locate(lines, section, key);

    std::string keyLine;
    keyLine.append(key).append("=").append(value);
    const bool endsWithNewline = lines.empty() || !lines.back().terminator.empty();

    if (!where.keyLine && where.sectionLine && where.insertAfter + 1 == lines.size() &&
        endsWithNewline)
        return {true, keyLine.append(nl)};
    if (!where.keyLine && !where.sectionLine && endsWithNewline) {
        std::string added;
        added.append("[").append(section).append("]").append(nl);
        added.append(keyLine).append(nl);
        return {true, added};
    }

    Edit edit;
    std::string& out = edit.bytes;
    out.reserve(text.size() + keyLine.size() + section.size() + 8);
    auto appendLine = [&](const Line& line) {
        out.append(line.content);
        out.append(line.terminator);
    };
    // A line that gets something after it needs a terminator of its own.
    auto appendTerminated = [&](const Line& line) {
        out.append(line.content);
        out.append(line.terminator.empty() ? nl : line.terminator);
    };

    if (where.keyLine) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (i != *where.keyLine) {
                appendLine(lines[i]);
                continue;
            }
            // Keep what precedes the '=' (the key as spelt in the file) and the line's end.
            const std::string_view content = lines[i].content;
            out.append(content.substr(0, content.find('=') + 1));
            out.append(value);
            out.append(lines[i].terminator);
        }
        return edit;
    }
    if (where.sectionLine) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (i == where.insertAfter) {
                appendTerminated(lines[i]);
                out.append(keyLine).append(nl);
            } else {
                appendLine(lines[i]);
            }
        }
        return edit;
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i + 1 == lines.size())
            appendTerminated(lines[i]);
        else
            appendLine(lines[i]);
    }
    out.append("[").append(section).append("]").append(nl);
    out.append(keyLine).append(nl);
    return edit;
}

// Appends in one write: the kernel completes or refuses it whole, so an interrupted writer
// leaves the file as it was or with the whole addition.
bool appendToFile(const std::filesystem::path& file, std::string_view bytes) {
    FileDescriptor fd(::open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC));
    if (fd.get() < 0)
        return false;
    const ssize_t n = ::write(fd.get(), bytes.data(), bytes.size());
    return n == static_cast<ssize_t>(bytes.size());
}

} // namespace

std::string withValue(std::string_view text, std::string_view section, std::string_view key,
                      std::string_view value) {
    Edit edit = planEdit(text, section, key, value);
    if (edit.appendOnly)
        return std::string(text) + edit.bytes;
    return std::move(edit.bytes);
}

std::optional<std::string> findValue(const std::filesystem::path& file, std::string_view section,
                                     std::string_view key, std::size_t maxBytes) {
    std::string text;
    if (readWholeFile(file, text, maxBytes) != ReadOutcome::Read)
        return std::nullopt;
    return findValueInText(text, section, key);
}

std::string readString(const std::filesystem::path& file, std::string_view section,
                       std::string_view key, std::string_view fallback, std::size_t capacity) {
    std::string value = findValue(file, section, key).value_or(std::string(fallback));
    if (capacity == 0)
        return {};
    if (value.size() > capacity - 1)
        value.resize(capacity - 1);
    return value;
}

bool writeValue(const std::filesystem::path& file, std::string_view section, std::string_view key,
                std::string_view value, std::size_t maxBytes) {
    const auto breaksLine = [](std::string_view part) {
        return part.find_first_of("\r\n") != std::string_view::npos;
    };
    if (breaksLine(section) || breaksLine(key) || breaksLine(value))
        return false;
    std::string text;
    const ReadOutcome read = readWholeFile(file, text, maxBytes);
    if (read == ReadOutcome::Failed)
        return false;
    Edit edit = planEdit(text, section, key, value);
    if (edit.appendOnly && read == ReadOutcome::Read && appendToFile(file, edit.bytes))
        return true;
    return replaceFile(file, edit.appendOnly ? text + edit.bytes : edit.bytes);
}

CreateResult createNew(const std::filesystem::path& file) {
    FileDescriptor fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (fd.get() >= 0)
        return CreateResult::Created;
    return errno == EEXIST ? CreateResult::AlreadyExists : CreateResult::Failed;
}

bool createEmpty(const std::filesystem::path& file) {
    return replaceFile(file, {});
}

} // namespace kestrel::ini
