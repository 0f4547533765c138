// A server's NEWGAME: the reset of what is shown, the names and the empty log below "Log".
#include "client/ClientFixture.h"
#include "client/ClientLogFile.h"

#include <filesystem>
#include <set>

namespace kestrel::test {
namespace {

namespace fs = std::filesystem;

// Every file below `root`, as paths relative to it.
std::set<std::string> filesBelow(const fs::path& root) {
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (!entry.is_directory())
            files.insert(fs::relative(entry.path(), root).string());
    return files;
}

constexpr const char* kStamp = " [2026-07-03 140509].ksl";

class ClientNewGame : public ClientTest {};

TEST_F(ClientNewGame, ResetsWhatIsShown) {
    SheetState before = markedState();
    before.shot = 9;
    before.end = 4;
    before.lastEnd = 6;
    before.sideToMove = 1;
    for (int k = 0; k < kMaxEnds; ++k)
        before.score[k] = k + 1;
    viewer.state().setDisplayState(before);
    for (int i = 0; i < kScoreCellCount; ++i)
        viewer.state().setScoreCell(i, "x" + std::to_string(i));
    viewer.state().setStatusText("old");
    const int repaints = viewer.repaintCount();

    serverLine("newgame alice bob");

    const SheetState after = shown();
    for (int i = 0; i < kStoneCount; ++i) {
        EXPECT_EQ(after.stones[i][0], 0.0f);
        EXPECT_EQ(after.stones[i][1], 0.0f);
    }
    for (int k = 0; k < kMaxEnds; ++k)
        EXPECT_EQ(after.score[k], 0);
    EXPECT_EQ(after.shot, 0);
    EXPECT_EQ(after.end, 0);
    EXPECT_EQ(after.lastEnd, 10);
    EXPECT_EQ(after.sideToMove, 0);
    const ScoreCells cells = viewer.state().scoreCells();
    EXPECT_EQ(cells[kFirstNameCell], "alice");
    EXPECT_EQ(cells[kSecondNameCell], "bob");
    for (int i = kFirstEndCells; i < kScoreCellCount; ++i)
        EXPECT_EQ(cells[static_cast<std::size_t>(i)], "") << "cell " << i;
    // No repaint and no status refresh: the next POSITION and SETSTATE bring those.
    EXPECT_EQ(viewer.repaintCount(), repaints);
    EXPECT_EQ(viewer.state().statusText(), "old");
}

TEST_F(ClientNewGame, NamesAndTheLogFile) {
    const std::string name1023(1023, 'n');
    const std::string name1024(1024, 'n');
    const std::string name600(600, 'm');
    struct Case {
        std::string line;
        std::string first, second;   // the name cells afterwards
        std::set<std::string> files; // below the test directory afterwards
    };
    const Case cases[] = {
        {"NEWGAME alice bob", "alice", "bob", {std::string("Log/alice - bob") + kStamp}},
        {"NEWGAME alice", "alice", "", {std::string("Log/alice - ") + kStamp}},
        {"NEWGAME", "", "", {std::string("Log/ - ") + kStamp}},
        {"NEWGAME  a\tb  c d", "a\tb", "c", {std::string("Log/a\tb - c") + kStamp}},
        // ".." without a "/" is only part of a file name inside "Log".
        {"NEWGAME .. x", "..", "x", {std::string("Log/.. - x") + kStamp}},
        // Names that would leave "Log", or cannot be held whole, make no file; the rest
        // of the reset still happens.
        {"NEWGAME ../../evil x", "../../evil", "x", {}},
        {"NEWGAME a /tmp/evil", "a", "/tmp/evil", {}},
        {"NEWGAME sub/dir x", "sub/dir", "x", {}},
        {"NEWGAME " + name600 + " " + name600, name600, name600, {}},
        {"NEWGAME " + name1023 + " b", name1023, "b", {}},
        {"NEWGAME " + name1024 + " b", "", "b", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.substr(0, 60));
        TempDir own;
        // A folder that a "../" name would reach from "Log".
        fs::create_directories(own / "deep/inside");
        HeadlessViewer fresh;
        {
            ClientHandler handler2(fresh, physics, server, relay, {own / "deep/inside", fixedTime});
            server.isConnected = true;
            handler2.handleClientLine(c.line, true);
        }
        EXPECT_EQ(fresh.state().scoreCell(kFirstNameCell), c.first);
        EXPECT_EQ(fresh.state().scoreCell(kSecondNameCell), c.second);
        EXPECT_EQ(fresh.state().displayState().lastEnd, 10);
        std::set<std::string> expected;
        for (const std::string& file : c.files)
            expected.insert("deep/inside/" + file);
        EXPECT_EQ(filesBelow(own.path()), expected);
        for (const std::string& file : expected)
            EXPECT_EQ(fs::file_size(own / file), 0u);
        // Refused names are refused before any attempt, so not even "Log" is made.
        if (expected.empty()) {
            EXPECT_FALSE(fs::exists(own / "deep/inside/Log"));
        }
    }
}

TEST_F(ClientNewGame, KeepsAnExistingLogOfTheSameName) {
    fs::create_directory(dir / "Log");
    const fs::path log = dir / (std::string("Log/alice - bob") + kStamp);
    writeFile(log, "[GameInfo]\nFirst=alice\n");
    serverLine("NEWGAME alice bob");
    EXPECT_EQ(readFile(log), "[GameInfo]\nFirst=alice\n");
    EXPECT_EQ(filesBelow(dir.path()).size(), 2u);
}

TEST_F(ClientNewGame, OnlyFromTheServer) {
    const SheetState before = markedState();
    viewer.state().setDisplayState(before);
    server.isConnected = false;
    localLine("NEWGAME alice bob");
    server.isConnected = true;
    handler.handleClientLine("NEWGAME alice bob", false);
    EXPECT_EQ(shown().stones[0][0], before.stones[0][0]);
    EXPECT_EQ(viewer.state().scoreCell(kFirstNameCell), "");
    EXPECT_FALSE(fs::exists(dir / "Log"));
    // Typed while connected, it went to the server instead.
    EXPECT_EQ(server.sent(), std::vector<std::string>{"NEWGAME alice bob"});
}

TEST(ClientLogFile, ALogThatCannotBeMadeIsIgnored) {
    TempDir dir;
    // "Log" is a plain file, so neither attempt can succeed.
    writeFile(dir / "Log", "");
    EXPECT_TRUE(createEmptyClientLog("a", "b", fixedTime(), dir.path()).empty());
    EXPECT_EQ(readFile(dir / "Log"), "");
}

} // namespace
} // namespace kestrel::test
