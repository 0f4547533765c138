// sample-engine: a thinking engine for Kestrel. Messages arrive on stdin, each ended by a
// NUL; every reply leaves in one write, since the referee reads one message per read.
#include "Engine.h"
#include "MessageSplitter.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <string_view>
#include <unistd.h>

namespace {

bool writeAll(std::string_view reply) {
    // A short reply goes out whole on a pipe; the loop only covers an interrupted write.
    while (!reply.empty()) {
        const ssize_t n = ::write(STDOUT_FILENO, reply.data(), reply.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        reply.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

} // namespace

int main() {
    // A referee that has gone away makes write fail; leave then, not on a signal.
    std::signal(SIGPIPE, SIG_IGN);

    sample::Engine engine;
    sample::MessageSplitter splitter;
    std::array<char, 4096> buffer{};
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        for (const std::string& message :
             splitter.feed(std::string_view(buffer.data(), static_cast<std::size_t>(n)))) {
            if (const auto reply = engine.handle(message); reply && !writeAll(*reply))
                return 0;
        }
    }
    if (const auto rest = splitter.finish()) {
        if (const auto reply = engine.handle(*rest))
            writeAll(*reply);
    }
    return 0;
}
