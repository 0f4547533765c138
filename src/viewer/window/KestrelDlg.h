// The main window: the sheet in two views, the score board, the status and time labels,
// the command box, the replay buttons and the menus. It carries out what the logic asks of
// the viewer; texts and positions written by worker threads reach the widgets only on the
// window's own thread.
#pragma once

#include "client/ClientHandler.h"
#include "client/CommandEntry.h"
#include "client/ConnectRequest.h"
#include "client/RelayEngineProcess.h"
#include "client/ServerConnection.h"
#include "match/MatchController.h"
#include "model/ShotPhysics.h"
#include "replay/LogReplay.h"
#include "settings/SettingsFile.h"
#include "viewer/AimInput.h"
#include "viewer/ConnectionPresenter.h"
#include "viewer/MatchPresenter.h"
#include "viewer/Viewer.h"
#include "viewer/window/ConsoleWindow.h"
#include "viewer/window/ImageView.h"
#include "viewer/window/RinkImages.h"
#include "viewer/window/RinkRenderer.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>

#include <array>
#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace kestrel {

class CKestrelDlg : public QMainWindow, public Viewer, private AimSurface {
public:
    static constexpr const char* kInitialCaption = "Kestrel - 未接続";
    static constexpr const char* kConsoleShownText = "コンソールウィンドウの非表示(&C)";
    static constexpr const char* kConsoleHiddenText = "コンソールウィンドウの表示(&C)";
    // [System] HelpPage: the project's page, opened from the Help menu.
    static constexpr const char* kHelpPageKey = "HelpPage";

    struct Options {
        SettingsFile settings;
        // Loads the physics library; fills `fileSought` and `error` when it cannot.
        std::function<std::unique_ptr<ShotPhysics>(std::string& fileSought, std::string& error)>
            loadPhysics;
        // Redirect standard output into the console (off in tests, whose output is their own).
        bool captureStdout = true;
        // Where the pictures are; by default "System/Image" here, then beside the program.
        std::optional<std::filesystem::path> imageDir;
        // Answers message boxes in place of a person (tests).
        std::function<MessageAnswer(const std::string& text, const std::string& caption,
                                    MessageButtons buttons)>
            answerMessageBox;
        // Runs the New Game dialog in place of a person (tests); nothing when cancelled.
        std::function<std::optional<NewGameSettings>(QWidget* parent)> runNewGameDialog;
        // Chooses the log to replay in place of a person (tests); nothing when cancelled.
        std::function<std::optional<std::filesystem::path>(QWidget* parent)> chooseLogFile;
        // Runs the Connect dialog in place of a person (tests); nothing when cancelled.
        std::function<std::optional<ConnectRequest>(QWidget* parent)> runConnectDialog;
        // Chooses the relay engine in place of a person (tests); nothing when cancelled.
        std::function<std::optional<std::string>(QWidget* parent)> chooseRelayEngine;
    };

    explicit CKestrelDlg(Options options);
    CKestrelDlg();
    ~CKestrelDlg() override;

    // The start-up sequence. False after the physics library could not be loaded: the user
    // has seen why, the window must not be shown and the program ends.
    bool startUp();
    // Ends every engine and every task, puts standard output back; idempotent. Runs when the
    // window closes.
    void shutDown();

    // Viewer
    void requestRepaint() override;
    MessageAnswer messageBox(const std::string& text, const std::string& caption,
                             MessageButtons buttons, MessageIcon icon) override;
    void consoleWrite(std::string_view text) override;

    // Draws a position into both views and shows them; any thread. An aim of kNoAim draws no
    // aim overlay.
    void drawRink(const SheetState& shown, std::uint16_t aimX, std::uint16_t aimY);
    void presentScoreBoard();
    virtual void applyWindowScale();
    virtual void refreshScoreBoard();

    // The local match server of this window.
    MatchController* matchController() { return match_.get(); }
    // The log replay's next step, run by an animation that ends outside a local match while
    // ">" is enabled.
    void setReplayStep(std::function<void()> step);

    int curlChoice() const { return aim_.curlChoice(); }
    const AimInput& aim() const { return aim_; }
    // The handler of protocol lines typed outside a local match.
    ClientHandler* clientHandler() { return clientHandler_.get(); }
    // 局面を開く: chooses a log and opens it in the replay.
    void openLog();
    LogReplay* logReplay() { return replay_.get(); }
    // Sends the command box (the Send button and Enter).
    void submitCommand();
    // ネットワーク対戦: the Connect dialog and a connection, or, while connected, the
    // disconnect.
    void connectOrDisconnect();
    // エンジンの選択: chooses and starts the relay engine.
    void chooseRelayEngine();
    ServerConnection* serverConnection() { return connection_.get(); }

    // The widgets by control id, the menu actions by command id, the menus; for the parts of
    // the window built elsewhere and for tests.
    QWidget* control(int id) const;
    QAction* menuAction(int command) const;
    QMenu* menu(Menu which) const;
    QWidget* clientArea() const { return client_; }
    QImage shownImage(ControlId view) const;
    // Runs the paint handling now, on the window's thread.
    void repaintNow();
    ConsoleWindow* console() const { return console_.get(); }

protected:
    void playShotAnimation(const ShotVector& shot, const SheetState& from) override;
    void elementsChanged() override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // AimSurface
    void setCommandText(const std::string& text) override;
    void drawAim(std::uint16_t x, std::uint16_t y) override;

private:
    void buildControls();
    void buildMenus();
    QAction* addCommand(QMenu* menu, int command, const char* text);
    void onCommand(int command);
    void chooseSpeed(int command);
    void chooseScale(float scale);
    void changeScale(std::optional<float> scale);
    void toggleConsole();
    void openConsole();
    void openHelp();
    void showAbout();
    void newGameOrAbort();
    // Runs `work` on a thread of its own while this thread serves the queued calls that
    // work may wait for (message boxes asked by workers), and returns when it is done.
    void finishWhileServing(const std::function<void()>& work);
    void windowInput(QEvent* event);
    void mouseInput(QEvent* event);

    void applyElements();
    void exchangeTexts();
    void showFrame(RinkFrame frame);
    void presentFrame(const RinkFrame& frame);
    bool onGuiThread() const;
    MessageAnswer showMessageBox(const std::string& text, const std::string& caption,
                                 MessageButtons buttons, MessageIcon icon);

    Options options_;
    RinkImages images_;
    std::unique_ptr<ShotPhysics> physics_;
    std::unique_ptr<RinkRenderer> renderer_;
    // The presenter outlives the match it shows.
    std::unique_ptr<MatchPresenter> presenter_;
    std::unique_ptr<MatchController> match_;
    // Network play: the presenter outlives the connection that tells it; the handler is
    // reached from the connection's and the relay engine's threads, so it outlives both.
    std::unique_ptr<ConnectionPresenter> connectionPresenter_;
    std::unique_ptr<ClientHandler> clientHandler_;
    std::unique_ptr<ServerConnection> connection_;
    std::unique_ptr<RelayEngineProcess> relay_;
    std::unique_ptr<LogReplay> replay_;
    AimInput aim_{state(), *this};
    std::unique_ptr<CommandEntry> commandEntry_;
    std::unique_ptr<ConsoleWindow> console_;
    std::unique_ptr<StdoutCapture> capture_;

    QWidget* client_ = nullptr;
    ImageView* viewA_ = nullptr;
    ImageView* viewB_ = nullptr;
    ImageView* scorePicture_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    std::array<QLabel*, kScoreCellCount> cells_{};
    QLineEdit* commandBox_ = nullptr;
    std::map<int, QWidget*> controls_;
    std::map<int, QAction*> actions_;
    std::array<QMenu*, 4> menus_{};
    // The widgets whose font follows the window scale; the command box keeps its own.
    std::vector<QWidget*> scaledFontWidgets_;

    std::atomic<bool> closing_{false};
    bool shutDown_ = false;
    std::atomic<bool> repaintPosted_{false};
    std::atomic<bool> elementsPosted_{false};
    std::atomic<bool> framePosted_{false};
    // Guards the frame handed from the animation thread and the replay step.
    mutable std::mutex handOverLock_;
    std::optional<RinkFrame> pendingFrame_;
    std::function<void()> replayStep_;
};

} // namespace kestrel
