// Whole network games from the window against kestrel-client running the sample engine, on a
// game server in this process: once with the window's relay engine playing, once with the
// person at the window answering ISREADY and typing the shots.
// First: the match headers use a name that Qt's headers define as a macro.
#include "viewer/window/KestrelDlg.h"

#include "server/GameServer.h"
#include "support/Physics.h"
#include "support/TempDir.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

#if defined(KESTREL_SAMPLE_ENGINE) && defined(KESTREL_CLIENT_PATH)

namespace kestrel {
namespace {

// The window, with what it writes on its console kept for the test to read.
class RecordingWindow : public CKestrelDlg {
public:
    using CKestrelDlg::CKestrelDlg;
    ~RecordingWindow() override { shutDown(); }
    void consoleWrite(std::string_view text) override {
        {
            std::lock_guard guard(lock_);
            console_.append(text);
        }
        CKestrelDlg::consoleWrite(text);
    }
    int count(const std::string& what) {
        std::lock_guard guard(lock_);
        int n = 0;
        for (std::size_t at = 0; (at = console_.find(what, at)) != std::string::npos; ++at)
            ++n;
        return n;
    }

private:
    std::mutex lock_;
    std::string console_;
};

// kestrel-client as a user starts it; killed and reaped at the latest when the test ends.
class ClientProcess {
public:
    ClientProcess(std::uint16_t port, const char* id, const char* name, const char* password) {
        const std::string server = "127.0.0.1:" + std::to_string(port);
        // One game: the window's next one would begin at once otherwise, and change what it
        // shows while the test looks.
        std::vector<std::string> args = {
            KESTREL_CLIENT_PATH,   "--server", server, "--id", id, "--name", name, "--engine",
            KESTREL_SAMPLE_ENGINE, "--games",  "1"};
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> env = {std::string("KESTREL_PASSWORD=") + password};
        for (char** e = environ; *e; ++e)
            env.emplace_back(*e);
        std::vector<char*> envp;
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0)
            pid_ = -1;
    }
    ~ClientProcess() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    bool started() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
};

class NetworkGameTest : public ::testing::Test {
protected:
    NetworkGameTest() {
        std::string error;
        store_ = AccountStore::open(dir_ / "accounts.db", error);
        EXPECT_TRUE(store_) << error;
        EXPECT_TRUE(store_->addAccount("alice", "Alice", "pass1", error)) << error;
        EXPECT_TRUE(store_->addAccount("bob1", "Bob", "pass2", error)) << error;
        server::ServerOptions options;
        options.rules.ends = 1;
        server_ = std::make_unique<server::GameServer>(options, *store_, test::physics(),
                                                       [this](const std::string& line) {
                                                           std::lock_guard guard(linesLock_);
                                                           lines_.push_back(line);
                                                       });
        EXPECT_TRUE(server_->listen(error)) << error;
        runner_ = std::thread([this] { server_->run(); });
    }
    ~NetworkGameTest() override {
        server_->stop();
        runner_.join();
    }

    std::unique_ptr<RecordingWindow> startedWindow(std::optional<std::string> relay) {
        // The fastest playback: every shot is still animated.
        test::writeFile(dir_ / "zevev.ini", "[System]\nDrawSpeed=0\n");
        CKestrelDlg::Options options;
        options.settings = SettingsFile(dir_ / "zevev.ini");
        options.captureStdout = false;
        options.imageDir = dir_.path();
        options.answerMessageBox = [](const std::string&, const std::string&, MessageButtons) {
            return MessageAnswer::Yes;
        };
        options.runConnectDialog = [this](QWidget*) {
            return std::optional(
                ConnectRequest{"127.0.0.1", server_->port(), "alice", "pass1", "Alice"});
        };
        options.chooseRelayEngine = [relay](QWidget*) { return relay; };
        auto window = std::make_unique<RecordingWindow>(std::move(options));
        EXPECT_TRUE(window->startUp());
        return window;
    }
    bool waitFor(const std::function<bool()>& done) {
        return test::waitUntil(done, [] { QCoreApplication::processEvents(); });
    }
    bool serverSaid(const std::string& start) {
        std::lock_guard guard(linesLock_);
        for (const std::string& line : lines_)
            if (line.rfind(start, 0) == 0)
                return true;
        return false;
    }
    // The names and the totals on the score board once the game is over; the cells are
    // filled by the repaint that the game's end asks for.
    void expectGameShown(CKestrelDlg& window) {
        EXPECT_TRUE(waitFor([&] { return !window.state().scoreCell(kFirstTotalCell).empty(); }));
        const SheetState shown = window.state().displayState();
        EXPECT_EQ(shown.end, shown.lastEnd);
        const ScoreCells cells = window.state().scoreCells();
        EXPECT_EQ(cells[kFirstNameCell], "Alice");
        EXPECT_EQ(cells[kSecondNameCell], "Bob");
        EXPECT_FALSE(cells[kFirstTotalCell].empty());
        EXPECT_FALSE(cells[kSecondTotalCell].empty());
    }

    test::TempDir dir_;
    test::WorkingDirectory here_{dir_.path()};
    std::unique_ptr<AccountStore> store_;
    std::unique_ptr<server::GameServer> server_;
    std::thread runner_;
    std::mutex linesLock_;
    std::vector<std::string> lines_;
};

TEST_F(NetworkGameTest, TheRelayEnginePlaysAWholeGame) {
    auto window = startedWindow(std::string(KESTREL_SAMPLE_ENGINE));
    window->menuAction(kCommandSelectEngine)->trigger();
    window->menuAction(kCommandNetwork)->trigger();
    ASSERT_TRUE(waitFor([&] { return serverSaid("login: alice"); }));
    // The window sits first: it logged in first.
    ClientProcess bob(server_->port(), "bob1", "Bob", "pass2");
    ASSERT_TRUE(bob.started());
    ASSERT_TRUE(waitFor([&] { return serverSaid("game 1 ended: alice"); }));
    ASSERT_TRUE(waitFor([&] { return serverSaid("logout: bob1"); }));
    // Each of the sixteen shots came as RUNSHOT and was shown.
    EXPECT_EQ(window->count("RUNSHOT "), 16);
    expectGameShown(*window);

    window->menuAction(kCommandNetwork)->trigger();
    ASSERT_TRUE(waitFor([&] { return window->windowTitle() == "sample-engine - 未接続"; }));
    EXPECT_TRUE(window->menuAction(kCommandNewGame)->isEnabled());
}

TEST_F(NetworkGameTest, ThePersonAtTheWindowPlaysAWholeGame) {
    auto window = startedWindow(std::nullopt);
    window->menuAction(kCommandNetwork)->trigger();
    ASSERT_TRUE(waitFor([&] { return serverSaid("login: alice"); }));
    ClientProcess bob(server_->port(), "bob1", "Bob", "pass2");
    ASSERT_TRUE(bob.started());
    // ISREADY is answered through its box; each GO by a shot typed into the command box,
    // which goes to the server as the velocity it takes.
    // (The server's messages are echoed on the console; an untimed game's GO is "GO -1 -1".)
    auto* commandBox =
        static_cast<QLineEdit*>(window->control(static_cast<int>(ControlId::CommandBox)));
    for (int turn = 1; turn <= 8; ++turn) {
        ASSERT_TRUE(waitFor([&] { return window->count("GO -1 -1") >= turn; })) << turn;
        commandBox->setText(QStringLiteral("BESTSHOT 2.385 4.890 1"));
        window->submitCommand();
    }
    ASSERT_TRUE(waitFor([&] { return serverSaid("game 1 ended: alice"); }));
    ASSERT_TRUE(waitFor([&] { return serverSaid("logout: bob1"); }));
    expectGameShown(*window);
}

} // namespace
} // namespace kestrel

#endif
