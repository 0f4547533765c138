// Network play from the window: the Connect dialog, the Game menu's network and engine items,
// a loopback server at the other end.
// First: the match headers use a name that Qt's headers define as a macro.
#include "viewer/window/KestrelDlg.h"

#include "dialogs/ConnectDlg.h"
#include "support/FakeEngine.h"
#include "support/LoopbackServer.h"
#include "support/TempDir.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <fstream>
#include <iterator>

namespace kestrel {
namespace {

using namespace std::string_literals;
using Dlg = CConnectDlg;

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Builds CConnectDlg on a settings file in a temporary directory, recording its notices and
// questions instead of showing them.
class ConnectDlgTest : public ::testing::Test {
protected:
    // Settings are written only when non-empty, so a test passing none starts with no file and can
    // check that the dialog never creates one; the callbacks capture this, so the dialog must not
    // outlive the fixture.
    std::unique_ptr<CConnectDlg> makeDialog(bool relayInUse, const std::string& settings = "") {
        if (!settings.empty())
            test::writeFile(settingsPath(), settings);
        auto dialog =
            std::make_unique<CConnectDlg>(nullptr, SettingsFile(settingsPath()), relayInUse);
        // Kept as "caption: text" so a test compares one string.
        dialog->setNotice([this](const std::string& text, const std::string& caption) {
            notices_.push_back(caption + ": " + text);
        });
        // goOn_ is read at each question, so a test can change the answer between two presses.
        dialog->setQuestion([this](const std::string& text, const std::string& caption) {
            questions_.push_back(caption + ": " + text);
            return goOn_;
        });
        return dialog;
    }
    // Assumes the id names a line edit; the limits test relies on every listed id doing so.
    static QLineEdit* box(CConnectDlg& dialog, int id) {
        return static_cast<QLineEdit*>(dialog.control(id));
    }
    // Only the port and the password vary between tests; address, id and name are fixed.
    static void fill(CConnectDlg& dialog, const char* port, const char* password) {
        box(dialog, Dlg::AddressBox)->setText(QStringLiteral("127.0.0.1"));
        box(dialog, Dlg::PortBox)->setText(QString::fromUtf8(port));
        box(dialog, Dlg::IdBox)->setText(QStringLiteral("team-a"));
        box(dialog, Dlg::PasswordBox)->setText(QString::fromUtf8(password));
        box(dialog, Dlg::NameBox)->setText(QStringLiteral("Alpha"));
    }
    // The tests read notices, questions and the result right after this, so the dialog's checks
    // run within click().
    static void press(CConnectDlg& dialog) {
        static_cast<QPushButton*>(dialog.control(Dlg::ConnectButton))->click();
    }
    std::filesystem::path settingsPath() const { return dir_ / "zevev.ini"; }

    test::TempDir dir_;
    std::vector<std::string> notices_;
    std::vector<std::string> questions_;
    bool goOn_ = true;
};

// The password is never taken from the settings: its box opens empty and masked while the other
// four show the stored values.
TEST_F(ConnectDlgTest, OpensWithTheStoredValuesLimitsAndAMaskedPassword) {
    auto dialog = makeDialog(true, "[Network]\nIP=10.0.0.2\nPORT=12345\nID=team-b\nNAME=Beta\n");
    EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("接続"));
    EXPECT_EQ(box(*dialog, Dlg::AddressBox)->text(), QStringLiteral("10.0.0.2"));
    EXPECT_EQ(box(*dialog, Dlg::PortBox)->text(), QStringLiteral("12345"));
    EXPECT_EQ(box(*dialog, Dlg::IdBox)->text(), QStringLiteral("team-b"));
    EXPECT_EQ(box(*dialog, Dlg::NameBox)->text(), QStringLiteral("Beta"));
    EXPECT_EQ(box(*dialog, Dlg::PasswordBox)->text(), QString());
    EXPECT_EQ(box(*dialog, Dlg::PasswordBox)->echoMode(), QLineEdit::Password);
    // Pairs each box with its expected maximum length; the id is streamed on failure to tell which
    // box broke.
    const std::pair<int, int> limits[] = {{Dlg::AddressBox, 15},
                                          {Dlg::PortBox, 8},
                                          {Dlg::IdBox, 16},
                                          {Dlg::PasswordBox, 8},
                                          {Dlg::NameBox, 16}};
    for (const auto& [id, limit] : limits)
        EXPECT_EQ(box(*dialog, id)->maxLength(), limit) << id;
}

// Port 65536 is refused with a notice, the dialog stays open, and no settings file appears.
TEST_F(ConnectDlgTest, ARefusalKeepsItOpenAndStoresNothing) {
    auto dialog = makeDialog(true);
    fill(*dialog, "65536", "pass1");
    dialog->open();
    press(*dialog);
    ASSERT_EQ(notices_.size(), 1u);
    EXPECT_EQ(notices_[0], "入力エラー: PORT番号は、半角数字で入力して下さい");
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(std::filesystem::exists(settingsPath()));
}

// With no relay engine in use, Connect first asks whether to go on; a no keeps the dialog open
// without a request.
TEST_F(ConnectDlgTest, WithoutARelayEngineItAsksFirst) {
    auto dialog = makeDialog(false);
    fill(*dialog, "65537", "Secr3t");
    dialog->open();
    goOn_ = false;
    press(*dialog);
    ASSERT_EQ(questions_.size(), 1u);
    EXPECT_EQ(questions_[0],
              "接続確認: 思考エンジンが選択されていません\nこのまま接続してもよろしいですか？");
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->request());

    // The second press, answered yes, accepts the dialog.
    goOn_ = true;
    press(*dialog);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    ASSERT_TRUE(dialog->request());
    // Typed as 65537, the port arrives as 1, that is 65537 minus 65536.
    EXPECT_EQ(dialog->request()->port, 1);
    EXPECT_EQ(dialog->request()->password, "Secr3t");
    // The settings keep the port as typed but never the password.
    const std::string stored = fileText(settingsPath());
    EXPECT_NE(stored.find("PORT=65537"), std::string::npos) << stored;
    EXPECT_EQ(stored.find("Secr3t"), std::string::npos) << stored;
}

// Escape rejects the dialog: no request is made and no settings file is written.
TEST_F(ConnectDlgTest, EscapeStoresAndConnectsNothing) {
    auto dialog = makeDialog(true);
    fill(*dialog, "10000", "pass1");
    dialog->open();
    // sendEvent delivers the key at once, so the result can be checked on the next line.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(dialog.get(), &escape);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_FALSE(dialog->request());
    EXPECT_FALSE(std::filesystem::exists(settingsPath()));
}

// The window itself: menus, caption, ISREADY answered through its box, the relay engine.
class NetworkWindowTest : public ::testing::Test {
protected:
    // The window's message boxes are recorded and answered Yes, its Connect dialog is replaced by
    // a fixed request to the loopback server, and the relay engine it chooses is chosenEngine_.
    std::unique_ptr<CKestrelDlg> startedWindow() {
        CKestrelDlg::Options options;
        options.settings = SettingsFile(dir_ / "zevev.ini");
        options.captureStdout = false;
        options.imageDir = dir_.path();
        // boxes_ is read by the tests under the same lock.
        options.answerMessageBox = [this](const std::string& text, const std::string& caption,
                                          MessageButtons) {
            std::lock_guard guard(lock_);
            boxes_.push_back(caption + ": " + text);
            return MessageAnswer::Yes;
        };
        options.runConnectDialog = [this](QWidget*) {
            return std::optional(
                ConnectRequest{"127.0.0.1", server_.port(), "team-a", "pass1", "Alpha"});
        };
        options.chooseRelayEngine = [this](QWidget*) { return chosenEngine_; };
        auto window = std::make_unique<CKestrelDlg>(std::move(options));
        EXPECT_TRUE(window->startUp());
        return window;
    }
    // Polls done while running Qt's events, so the window's queued work goes on during the wait.
    bool waitFor(const std::function<bool()>& done) {
        return test::waitUntil(done, [] { QCoreApplication::processEvents(); });
    }
    static std::string title(CKestrelDlg& window) { return window.windowTitle().toStdString(); }
    static std::string itemText(CKestrelDlg& window, int command) {
        return window.menuAction(command)->text().toStdString();
    }
    static bool enabled(CKestrelDlg& window, int command) {
        return window.menuAction(command)->isEnabled();
    }

    // dir_ comes first so it exists when here_ moves into it, and is destroyed only after here_
    // has gone.
    test::TempDir dir_;
    // A server's NEWGAME leaves its empty log below the working directory.
    test::WorkingDirectory here_{dir_.path()};
    // The window's connect request takes this server's port.
    test::LoopbackServer server_;
    // Left empty, the window is given no relay engine.
    std::optional<std::string> chosenEngine_;
    std::mutex lock_;
    std::vector<std::string> boxes_;
};

TEST_F(NetworkWindowTest, ConnectPlayAndLoseTheServer) {
    auto window = startedWindow();
    window->menuAction(kCommandNetwork)->trigger();
    ASSERT_TRUE(server_.accept());
    // Fields end in NUL; the s suffix keeps the NUL inside the string, which a plain literal would
    // cut off.
    EXPECT_EQ(server_.receiveUntil("\0"s), "LOGIN team-a pass1 Alpha\0"s);
    // While connected the caption, the Network item's text and the disabled items all change
    // together.
    ASSERT_TRUE(waitFor([&] { return title(*window) == "Kestrel - 接続"; }));
    EXPECT_EQ(itemText(*window, kCommandNetwork), "ネットワーク対戦の切断(&C)");
    EXPECT_FALSE(enabled(*window, kCommandNewGame));
    EXPECT_FALSE(enabled(*window, kCommandSelectEngine));
    EXPECT_FALSE(enabled(*window, kCommandOpenLog));
    // The replay buttons are disabled as well while connected.
    for (ControlId button : kReplayButtons)
        EXPECT_FALSE(window->control(static_cast<int>(button))->isEnabled());

    // The server's game is shown; its ISREADY is answered once the box is closed.
    server_.send("NEWGAME Red Yellow\0ISREADY\0"s);
    // The box is shown by this thread, so it keeps serving while it waits.
    ASSERT_TRUE(
        waitFor([&] { return server_.receivedSoFar() == "LOGIN team-a pass1 Alpha\0READYOK\0"s; }));
    // NEWGAME asks for no repaint of its own: the names are shown with the next one.
    EXPECT_EQ(window->state().scoreCell(kFirstNameCell), "Red");
    {
        // Held while boxes_ is read, as the recording callback holds it while writing.
        std::lock_guard guard(lock_);
        ASSERT_FALSE(boxes_.empty());
        // With no relay engine, ISREADY is put to the person as a box captioned ISREADY, and its
        // Yes sends READYOK.
        EXPECT_EQ(boxes_.back(), "ISREADY: ゲームを開始します");
    }

    // Losing the server returns the window to its unconnected caption and re-enables every item
    // disabled above.
    server_.close();
    ASSERT_TRUE(waitFor([&] { return title(*window) == "Kestrel - 未接続"; }));
    EXPECT_EQ(itemText(*window, kCommandNetwork), "ネットワーク対戦(&C)");
    EXPECT_TRUE(enabled(*window, kCommandNewGame));
    EXPECT_TRUE(enabled(*window, kCommandSelectEngine));
    EXPECT_TRUE(enabled(*window, kCommandOpenLog));
}

// Triggering Network while connected sends LOGOUT and then closes the connection, after which the
// window shows itself unconnected.
TEST_F(NetworkWindowTest, TheSameItemDisconnects) {
    auto window = startedWindow();
    window->menuAction(kCommandNetwork)->trigger();
    ASSERT_TRUE(server_.accept());
    ASSERT_TRUE(waitFor([&] { return title(*window) == "Kestrel - 接続"; }));
    window->menuAction(kCommandNetwork)->trigger();
    // Collects everything sent until the window closes its end.
    EXPECT_EQ(server_.receiveUntilClosed(), "LOGIN team-a pass1 Alpha\0LOGOUT\0"s);
    ASSERT_TRUE(waitFor([&] { return title(*window) == "Kestrel - 未接続"; }));
    EXPECT_TRUE(enabled(*window, kCommandNewGame));
}

// For the engine file relay.v2 the caption shows relay, both before and after connecting.
TEST_F(NetworkWindowTest, ARelayEngineAnswersAndNamesTheCaption) {
    // A scripted engine whose only behaviour is to answer ISREADY with READYOK.
    test::FakeEngine engine(dir_, "relay.v2", "on ISREADY reply READYOK\n");
    chosenEngine_ = engine.path();
    auto window = startedWindow();
    // The engine is chosen before connecting, while the item is still enabled.
    window->menuAction(kCommandSelectEngine)->trigger();
    ASSERT_TRUE(waitFor([&] { return title(*window) == "relay - 未接続"; }));

    window->menuAction(kCommandNetwork)->trigger();
    ASSERT_TRUE(server_.accept());
    ASSERT_TRUE(waitFor([&] { return title(*window) == "relay - 接続"; }));
    // The server's ISREADY goes to the engine, whose READYOK reaches the server.
    server_.send("ISREADY\0"s);
    ASSERT_TRUE(
        waitFor([&] { return server_.receivedSoFar() == "LOGIN team-a pass1 Alpha\0READYOK\0"s; }));
    // The engine answered, not the person.
    std::lock_guard guard(lock_);
    // No box was shown, so the READYOK came from the engine; the guard is held to the test's end.
    EXPECT_TRUE(boxes_.empty());
}

} // namespace
} // namespace kestrel
