// Protocol lines handed to the client handler, as they come from a game server, a relay
// engine or the command box, on a headless viewer with the real physics.
//
// The input's first byte sets the scene: bit 0 the server is connected, bit 1 a relay engine
// is in use; line i counts as received from the server when bit 2 + i % 6 is set. The rest
// is split into lines at each NUL and LF.
#include "AnimatingViewer.h"
#include "FuzzCheck.h"

#include "client/ClientHandler.h"
#include "client/ClientWords.h"
#include "match/Protocol.h"
#include "replay/ShotAnimation.h"
#include "support/Physics.h"
#include "support/TempDir.h"
#include "viewer/HeadlessViewer.h"
#include "viewer/ScoreBoard.h"

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

using kestrel::fuzz::AnimatingViewer;
using kestrel::fuzz::require;

// What goes on to the server or the engine is one message: the NUL that the link adds ends
// it, and a CR or LF inside would split it in two.
bool isOneMessage(std::string_view text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

class FuzzServer final : public kestrel::ServerLink {
public:
    explicit FuzzServer(bool connected) : connected_(connected) {}
    bool connected() const override { return connected_; }
    void send(std::string_view text) override {
        require(isOneMessage(text), "a line sent to the server is one message");
    }

private:
    bool connected_;
};

class FuzzRelay final : public kestrel::RelayEngine {
public:
    explicit FuzzRelay(bool inUse) : inUse_(inUse) {}
    bool inUse() const override { return inUse_; }
    void write(std::string_view text) override {
        require(isOneMessage(text), "a line written to the relay engine is one message");
    }

private:
    bool inUse_;
};

// The speed test runs a thousand or more simulations on a thread of its own and reports
// elapsed milliseconds: slow, and different on every run. Its lines are left out; the
// tests of the client module cover it.
bool startsSpeedTest(std::string_view line) {
    namespace protocol = kestrel::protocol;
    const auto command = kestrel::client::ClientWords(kestrel::client::cutLine(line)).command();
    return command &&
           (protocol::isCommand(*command, "SPEED") || protocol::isCommand(*command, "SPEEDTEST"));
}

// A fixed time names NEWGAME's logs, so that a run does not depend on the clock.
std::tm fixedTime() {
    std::tm t{};
    t.tm_year = 126;
    t.tm_mon = 6;
    t.tm_mday = 3;
    return t;
}

// Where NEWGAME logs go: below a directory of this process's own, emptied after each input.
const kestrel::test::TempDir& scratch() {
    static const kestrel::test::TempDir dir;
    return dir;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kestrel;
    if (size == 0)
        return 0;
    const std::uint8_t scene = data[0];
    const auto& physics = test::physics();
    {
        AnimatingViewer viewer(physics);
        FuzzServer server((scene & 1) != 0);
        FuzzRelay relay((scene & 2) != 0);
        ClientHandler handler(viewer, physics, server, relay, {scratch().path(), fixedTime});

        std::size_t index = 0;
        std::size_t start = 1;
        while (start <= size) {
            std::size_t end = start;
            while (end < size && data[end] != '\0' && data[end] != '\n')
                ++end;
            // A block of exactly the line's size, so that a read past its end is caught.
            const std::vector<char> line(data + start, data + end);
            const std::string_view text(line.data(), line.size());
            const bool fromServer = ((scene >> (2 + index % 6)) & 1) != 0;
            if (!startsSpeedTest(text)) {
                handler.handleClientLine(text, fromServer);
                // One line at a time, as a window that shows each shot before the next line:
                // the run does not depend on how the threads happen to be scheduled.
                viewer.waitForAnimation();
            }
            // What a repaint shows after the line.
            ScoreCells cells = viewer.state().scoreCells();
            refreshScoreCells(cells, viewer.state().displayState());
            ++index;
            start = end + 1;
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(scratch().path() / "Log", ignored);
    return 0;
}
