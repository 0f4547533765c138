// A match log as the replay and kestrel-render read it: any bytes as the file, then a walk of
// the replay's buttons over it, on a headless viewer with the real physics.
//
// The input's first four bytes choose sixteen steps (two bits each: >, >>, <, <<); the rest is
// the file. Whatever the file holds, nothing is read outside the display state and the file
// is never written.
#include "AnimatingViewer.h"
#include "FuzzCheck.h"

#include "client/ClientHandler.h"
#include "replay/GameRecord.h"
#include "replay/LogReplay.h"
#include "replay/ShotAnimation.h"
#include "support/Physics.h"
#include "support/TempDir.h"
#include "viewer/HeadlessViewer.h"
#include "viewer/ScoreBoard.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using kestrel::fuzz::AnimatingViewer;
using kestrel::fuzz::require;

const kestrel::test::TempDir& scratch() {
    static const kestrel::test::TempDir dir;
    return dir;
}

std::string contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kestrel;
    if (size < 4)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 4, size - 4);
    const std::filesystem::path log = scratch() / "game.ksl";
    {
        std::ofstream out(log, std::ios::binary | std::ios::trunc);
        out << text;
    }

    std::string error;
    if (const auto record = readGameRecord(log, error)) {
        require(record->scores.size() <= static_cast<std::size_t>(kMaxEnds), "at most ten scores");
        require(record->endPositions.size() <= static_cast<std::size_t>(kMaxEnds),
                "at most ten end positions");
    } else {
        require(!error.empty(), "a log that cannot be read says why");
    }
    for (int end = -1; end <= kMaxEnds; end += 3)
        for (int shot : {-1, 0, 7, 15, 16, 17})
            (void)readLoggedPosition(log, end, shot, error);

    const auto& physics = test::physics();
    {
        AnimatingViewer viewer(physics);
        NoServer server;
        NoRelayEngine relay;
        ClientHandler handler(viewer, physics, server, relay);
        LogReplay replay(viewer, handler, [&viewer] { viewer.state().setDrawSpeed(1.0f); });
        replay.open(log);
        for (int step = 0; step < 16; ++step) {
            switch ((data[step / 4] >> (2 * (step % 4))) & 3) {
            case 0:
                replay.next();
                break;
            case 1:
                replay.nextEnd();
                break;
            case 2:
                replay.prev();
                break;
            default:
                replay.prevEnd();
                break;
            }
            // What a repaint shows after the step.
            ScoreCells cells = viewer.state().scoreCells();
            refreshScoreCells(cells, viewer.state().displayState());
            require(viewer.state().scoreCell(kFirstNameCell).size() <= 1023,
                    "a name is read up to 1023 bytes");
        }
        viewer.state().setDrawSpeed(0.0f);
        replay.play();
        viewer.waitForAnimation();
    }
    require(contents(log) == text, "the replay never writes the log");
    return 0;
}
