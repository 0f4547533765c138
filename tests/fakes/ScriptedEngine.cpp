// A stand-in for a thinking engine, driven by a script, for the channel and match tests.
//
//   scripted_engine SCRIPT RECORD
//
// Everything that arrives on standard input is appended to RECORD byte for byte as soon as
// it is read, so a test can watch it while the engine runs. The input is split into
// messages at NUL bytes; a message's command is its first space-separated word.
//
// SCRIPT holds one rule per line; blank lines and lines starting with "#" are ignored:
//
//   on PATTERN ACTION [ARGUMENTS]
//
// PATTERN   WORD     every message whose command is WORD (exactly, case included)
//           WORD#N   only the N-th message with command WORD, counted from 1
//           *        every message;  *#N  the N-th message of any command
//           @start   once at start, before anything is read (unasked output)
// ACTION    reply TEXT       write TEXT to standard output in one write()
//           burst N TEXT     write TEXT repeated N times in one write() (over-long lines)
//           flood N TEXT     write TEXT N times, one write() each
//           delay MS         sleep MS milliseconds
//           exit [CODE]      exit at once (default code 0)
//           close            close standard output but keep reading
//
// TEXT is the rest of the line after one space, taken literally except for the escapes
// \r \n \t \0 \\ and \xHH. Every rule that matches a message runs, in script order, so
//
//   on ISREADY reply READYOK\r\n
//   on GO#2 exit 3
//   on GO delay 50
//   on GO reply BESTSHOT 0.1 -30 1\r\n
//
// answers the first GO after 50 ms and exits at the second. The engine ends when its input
// ends. A script error is reported on standard error with exit code 2.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

enum class Action { Reply, Burst, Flood, Delay, Exit, Close };

struct Rule {
    std::string word; // "*" for any, "@start" for the start
    long nth = 0;     // 0: every match
    Action action = Action::Reply;
    long count = 0; // burst/flood repetitions, delay ms or exit code
    std::string text;
};

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "scripted_engine: %s\n", why.c_str());
    std::exit(2);
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string unescape(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        char c = text[++i];
        switch (c) {
        case 'r':
            out += '\r';
            break;
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case '0':
            out += '\0';
            break;
        case '\\':
            out += '\\';
            break;
        case 'x': {
            int high = i + 2 < text.size() ? hexDigit(text[i + 1]) : -1;
            int low = high >= 0 ? hexDigit(text[i + 2]) : -1;
            if (low < 0)
                fail("bad \\x escape in: " + text);
            out += static_cast<char>(high * 16 + low);
            i += 2;
            break;
        }
        default:
            fail(std::string("unknown escape \\") + c + " in: " + text);
        }
    }
    return out;
}

// Splits off the next space-separated word of `rest`; `rest` keeps what follows one space.
std::string nextWord(std::string& rest) {
    std::size_t space = rest.find(' ');
    std::string word = rest.substr(0, space);
    rest = space == std::string::npos ? std::string() : rest.substr(space + 1);
    return word;
}

long number(const std::string& word, const std::string& line) {
    char* end = nullptr;
    long value = std::strtol(word.c_str(), &end, 10);
    if (word.empty() || *end != '\0' || value < 0)
        fail("expected a number in: " + line);
    return value;
}

std::vector<Rule> readScript(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        fail(std::string("cannot read script ") + path);
    std::vector<Rule> rules;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        std::string rest = line;
        if (nextWord(rest) != "on")
            fail("a rule starts with \"on\": " + line);
        Rule rule;
        std::string pattern = nextWord(rest);
        std::size_t hash = pattern.find('#');
        rule.word = pattern.substr(0, hash);
        if (hash != std::string::npos)
            rule.nth = number(pattern.substr(hash + 1), line);
        if (rule.word.empty())
            fail("no pattern in: " + line);
        std::string action = nextWord(rest);
        if (action == "reply") {
            rule.action = Action::Reply;
            rule.text = unescape(rest);
        } else if (action == "burst" || action == "flood") {
            rule.action = action == "burst" ? Action::Burst : Action::Flood;
            rule.count = number(nextWord(rest), line);
            rule.text = unescape(rest);
        } else if (action == "delay") {
            rule.action = Action::Delay;
            rule.count = number(rest, line);
        } else if (action == "exit") {
            rule.action = Action::Exit;
            rule.count = rest.empty() ? 0 : number(rest, line);
        } else if (action == "close") {
            rule.action = Action::Close;
        } else {
            fail("unknown action in: " + line);
        }
        rules.push_back(std::move(rule));
    }
    return rules;
}

void writeAll(const std::string& bytes) {
    // One write() per reply is the point: the referee must cope with what one read gets.
    if (::write(STDOUT_FILENO, bytes.data(), bytes.size()) < 0 && errno == EPIPE)
        std::exit(0);
}

void run(const Rule& rule) {
    switch (rule.action) {
    case Action::Reply:
        writeAll(rule.text);
        break;
    case Action::Burst: {
        std::string bytes;
        for (long i = 0; i < rule.count; ++i)
            bytes += rule.text;
        writeAll(bytes);
        break;
    }
    case Action::Flood:
        for (long i = 0; i < rule.count; ++i)
            writeAll(rule.text);
        break;
    case Action::Delay:
        std::this_thread::sleep_for(std::chrono::milliseconds(rule.count));
        break;
    case Action::Exit:
        std::exit(static_cast<int>(rule.count));
    case Action::Close:
        ::close(STDOUT_FILENO);
        break;
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3)
        fail("usage: scripted_engine SCRIPT RECORD");
    std::vector<Rule> rules = readScript(argv[1]);
    int record = ::open(argv[2], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (record < 0)
        fail(std::string("cannot write record ") + argv[2]);

    for (const Rule& rule : rules)
        if (rule.word == "@start")
            run(rule);

    std::map<std::string, long> seen; // messages per command so far
    long all = 0;
    std::string pending;
    char buffer[4096];
    for (;;) {
        ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return 0;
        if (::write(record, buffer, static_cast<std::size_t>(got)) != got)
            fail("cannot write the record");
        pending.append(buffer, static_cast<std::size_t>(got));
        for (std::size_t end; (end = pending.find('\0')) != std::string::npos;) {
            std::string message = pending.substr(0, end);
            pending.erase(0, end + 1);
            std::string command = message.substr(0, message.find(' '));
            long nthOfCommand = ++seen[command];
            long nthOfAll = ++all;
            for (const Rule& rule : rules) {
                bool any = rule.word == "*";
                if (!any && rule.word != command)
                    continue;
                if (rule.nth != 0 && rule.nth != (any ? nthOfAll : nthOfCommand))
                    continue;
                run(rule);
            }
        }
    }
}
