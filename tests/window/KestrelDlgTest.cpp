/*
 * Drives the Qt main window CKestrelDlg through its menus, controls and input events. The tests
 * cover menu texts, start-up with and without the physics library, the stored draw speed and
 * window scaling. They also cover updates made from other threads, control locking during an
 * animation, the console toggle, stopping engines on close, and replaying a log. WindowTest gives
 * each window a settings file in a fresh temporary directory and a message-box callback that
 * records every box and returns answer_ instead of showing it. Changes reach the widgets through
 * the Qt event loop, so tests run settle() or processEvents before reading a widget.
 */
#include "viewer/window/KestrelDlg.h"
#include "replay/ShotAnimation.h"
#include "support/TempDir.h"
#include "support/WaitUntil.h"
#include "viewer/DisplayOptions.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QThread>
#include <QWheelEvent>
#include <QWindow>

#include <cerrno>
#include <csignal>
#include <future>
#include <sstream>
#include <thread>

namespace kestrel {
namespace {

using test::TempDir;

// One recorded message box, along with whether the callback ran on the application's GUI thread.
struct Message {
    std::string text;
    std::string caption;
    bool onWindowThread;
};

// A window with its settings in a fresh directory, its message boxes answered and
// recorded, and standard output left alone.
class WindowTest : public ::testing::Test {
protected:
    // The settings file is written only for non-empty text, so the default window reads none. The
    // callback may be called from any thread, hence the lock around messages_. It answers every
    // box with the current answer_.
    std::unique_ptr<CKestrelDlg> makeWindow(const std::string& settings = "",
                                            CKestrelDlg::Options options = {}) {
        if (!settings.empty())
            test::writeFile(dir_ / "zevev.ini", settings);
        options.settings = SettingsFile(dir_ / "zevev.ini");
        options.captureStdout = false;
        if (!options.imageDir)
            options.imageDir = dir_.path(); // no pictures: the views stay blank
        options.answerMessageBox = [this](const std::string& text, const std::string& caption,
                                          MessageButtons) {
            std::lock_guard guard(lock_);
            messages_.push_back({text, caption, QThread::currentThread() == qApp->thread()});
            return answer_;
        };
        return std::make_unique<CKestrelDlg>(std::move(options));
    }

    // Expects start-up to succeed but hands the window back even if it fails, so the test goes on
    // and reports the rest.
    std::unique_ptr<CKestrelDlg> startedWindow(const std::string& settings = "") {
        auto window = makeWindow(settings);
        EXPECT_TRUE(window->startUp());
        return window;
    }

    // Runs the event loop three times, so that work posted while handling earlier posted work also
    // gets done.
    static void settle() {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    static QString textOf(CKestrelDlg& window, int control) {
        return static_cast<QLabel*>(window.control(control))->text();
    }

    // Returns a copy taken under the lock, so a box recorded by a worker meanwhile cannot change
    // it.
    std::vector<Message> messages() {
        std::lock_guard guard(lock_);
        return messages_;
    }

    TempDir dir_;
    std::mutex lock_;
    std::vector<Message> messages_;
    MessageAnswer answer_ = MessageAnswer::Yes;
};

TEST_F(WindowTest, MenuTexts) {
    auto window = makeWindow();
    const QList<QAction*> menus = window->menuBar()->actions();
    ASSERT_EQ(menus.size(), 4);
    EXPECT_EQ(menus[0]->text(), "ファイル(&F)");
    EXPECT_EQ(menus[1]->text(), "ゲーム(&G)");
    EXPECT_EQ(menus[2]->text(), "表示(&V)");
    EXPECT_EQ(menus[3]->text(), "ヘルプ(&H)");

    // Each command number must have an action with exactly this text, mnemonics included.
    const std::pair<int, const char*> items[] = {
        {32804, "局面を開く(&O)"},
        {32778, "局面を保存(&S)"},
        {32774, "閉じる(&C)"},
        {32788, "新しいゲーム(&S)"},
        {32776, "ネットワーク対戦(&C)"},
        {32783, "エンジンの選択(&E)"},
        {32790, "コンソールウィンドウの非表示(&C)"},
        {32822, "再生速度-最大"},
        {32820, "再生速度-5倍速"},
        {32819, "再生速度-4倍速"},
        {32818, "再生速度-3倍速"},
        {32817, "再生速度-2倍速"},
        {32816, "再生速度-標準"},
        {32821, "ショットの非表示"},
        {32793, "50%(&A)"},
        {32794, "60%(&B)"},
        {32795, "70%(&C)"},
        {32796, "80%(&D)"},
        {32797, "90%(&E)"},
        {32798, "100%(&F)"},
        {32799, "110%(&G)"},
        {32800, "120%(&H)"},
        {32807, "130%(&I)"},
        {32802, "140%(&J)"},
        {32803, "150%(&K)"},
        {32806, "使い方(&H)"},
        {32775, "バージョン情報(&A)"},
    };
    for (auto [command, text] : items) {
        ASSERT_NE(window->menuAction(command), nullptr) << command;
        EXPECT_EQ(window->menuAction(command)->text(), QString::fromUtf8(text)) << command;
    }
    EXPECT_FALSE(window->menuAction(32778)->isEnabled()) << "saving is greyed";

    // The logic addresses items by menu and position.
    const QList<QAction*> view = window->menu(Menu::View)->actions();
    ASSERT_EQ(view.size(), 3);
    EXPECT_EQ(view[0], window->menuAction(kCommandConsole));
    EXPECT_EQ(view[1]->text(), "ショットの表示(&S)");
    EXPECT_EQ(view[2]->text(), "画面サイズ(&S)");
    EXPECT_EQ(window->menu(Menu::Game)->actions()[2], window->menuAction(kCommandSelectEngine));
    // Unlike the speed items, which carry a check mark, the scale items are plain commands.
    for (const ScaleItem& item : kScaleItems)
        EXPECT_FALSE(window->menuAction(item.command)->isCheckable()) << item.text;
}

TEST_F(WindowTest, StartsEmptyWithTheReplayButtonsDisabled) {
    auto window = startedWindow();
    settle();
    EXPECT_EQ(window->windowTitle(), "Kestrel - 未接続");
    // With nothing loaded, the status, the score cells and the labels numbered 1054 to 1060 are
    // all empty.
    EXPECT_EQ(textOf(*window, 1009), "");
    for (int cell = 1010; cell <= 1033; ++cell)
        EXPECT_EQ(textOf(*window, cell), "") << cell;
    for (int label = 1054; label <= 1060; ++label)
        EXPECT_EQ(textOf(*window, label), "") << label;
    for (ControlId button : kReplayButtons) {
        EXPECT_FALSE(window->control(static_cast<int>(button))->isEnabled());
        EXPECT_FALSE(window->state().controlEnabled(button));
    }
    EXPECT_TRUE(window->control(1008)->isEnabled());
    EXPECT_TRUE(window->control(1048)->isEnabled());
    EXPECT_EQ(window->state().animating, 0);
    EXPECT_EQ(window->state().gameRunning, 0);
    // Start-up defaults are: console shown, scale 1 giving a 334 by 782 client area, no curl
    // chosen, and 12-pixel text in the status label.
    EXPECT_EQ(window->state().consoleShown, 1);
    EXPECT_EQ(window->state().windowScale(), 1.0f);
    EXPECT_EQ(window->curlChoice(), 0);
    EXPECT_FLOAT_EQ(window->state().randomValue(), 0.145f);
    EXPECT_EQ(window->clientArea()->size(), QSize(334, 782));
    EXPECT_EQ(window->control(1009)->font().pixelSize(), 12);
    EXPECT_TRUE(window->shownImage(ControlId::ViewA).isNull()) << "no pictures, blank views";
    EXPECT_TRUE(messages().empty());

    // Enter and Escape are the command box's and the dialogs' keys, never the window's close.
    window->show();
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(window->windowHandle(), &press);
    }
    settle();
    EXPECT_TRUE(window->isVisible());
}

TEST_F(WindowTest, WithoutThePhysicsLibraryOnlyTheErrorIsShown) {
    CKestrelDlg::Options options;
    // A loader that finds nothing returns an empty pointer and fills in the file it looked for and
    // the error.
    options.loadPhysics = [](std::string& fileSought, std::string& error) {
        fileSought = "libStonePhysics.so";
        error = "not found";
        return std::unique_ptr<ShotPhysics>();
    };
    auto window = makeWindow("", std::move(options));
    // Start-up fails with exactly one error box, which names the file but not the loader's error
    // text. The window is never shown.
    EXPECT_FALSE(window->startUp());
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, "libStonePhysics.so の読み込みに失敗しました");
    EXPECT_EQ(messages()[0].caption, "エラー");
    EXPECT_FALSE(window->isVisible());
}

TEST_F(WindowTest, SpeedMarkAtStartAndChosenSpeedsAreStored) {
    struct Case {
        const char* stored;
        int marked;
        float speed;
    };
    // Read through the settings file, an empty DrawSpeed plays at full speed like 0, and 7 marks
    // the standard item at speed 1. Every other item stays unchecked.
    const Case cases[] = {
        {"", kCommandSpeedMax, 0.0f},       {"-1", kCommandHideShots, -1.0f},
        {"0", kCommandSpeedMax, 0.0f},      {"1", kCommandSpeedStandard, 1.0f},
        {"2", kCommandSpeed2, 2.0f},        {"3", kCommandSpeed3, 3.0f},
        {"4", kCommandSpeed4, 4.0f},        {"5", kCommandSpeed5, 5.0f},
        {"7", kCommandSpeedStandard, 1.0f},
    };
    for (const Case& c : cases) {
        auto window = startedWindow(std::string("[System]\nDrawSpeed=") + c.stored + "\n");
        for (const SpeedItem& item : kSpeedItems)
            EXPECT_EQ(window->menuAction(item.command)->isChecked(), item.command == c.marked)
                << "stored " << c.stored << ", item " << item.text;
        EXPECT_EQ(window->state().drawSpeed(), c.speed) << c.stored;
    }
    EXPECT_EQ(SettingsFile(dir_ / "zevev.ini").getString("System", "DrawSpeed", ""), "7")
        << "the file keeps a value outside the menu until an item is chosen";

    // Choosing each item in turn leaves exactly one mark, sets the speed, and writes the item's
    // stored text to the file at once.
    auto window = startedWindow();
    for (const SpeedItem& item : kSpeedItems) {
        window->menuAction(item.command)->trigger();
        int marks = 0;
        for (const SpeedItem& other : kSpeedItems)
            marks += window->menuAction(other.command)->isChecked() ? 1 : 0;
        EXPECT_EQ(marks, 1) << item.text;
        EXPECT_TRUE(window->menuAction(item.command)->isChecked()) << item.text;
        EXPECT_EQ(window->state().drawSpeed(), item.speed) << item.text;
        EXPECT_EQ(SettingsFile(dir_ / "zevev.ini").getString("System", "DrawSpeed", ""),
                  item.stored);
    }
}

TEST_F(WindowTest, ScaleItemsSetClientSizeAndFont) {
    struct Case {
        int command;
        int width, height, font;
    };
    // The sizes are 334 by 782, and the font 12 pixels, times the scale with the fraction dropped.
    // For example, 782 × 1.3 = 1016.6 gives 1016, and 12 × 0.7 = 8.4 gives 8.
    const Case cases[] = {
        {kCommandScale50, 167, 391, 6},    {kCommandScale60, 200, 469, 7},
        {kCommandScale70, 233, 547, 8},    {kCommandScale80, 267, 625, 9},
        {kCommandScale90, 300, 703, 10},   {kCommandScale100, 334, 782, 12},
        {kCommandScale110, 367, 860, 13},  {kCommandScale120, 400, 938, 14},
        {kCommandScale130, 434, 1016, 15}, {kCommandScale140, 467, 1094, 16},
        {kCommandScale150, 501, 1173, 18},
    };
    test::TempDir images;
    // A 237 by 576 white rink picture gives view A a picture, whose size the last check expects
    // stretched by the scale.
    QImage rink(237, 576, QImage::Format_RGB32);
    rink.fill(Qt::white);
    rink.save(QString::fromStdString((images / "Rink_A.bmp").string()));
    CKestrelDlg::Options options;
    options.imageDir = images.path();
    auto window = makeWindow("", std::move(options));
    ASSERT_TRUE(window->startUp());
    for (const Case& c : cases) {
        window->menuAction(c.command)->trigger();
        EXPECT_EQ(window->clientArea()->size(), QSize(c.width, c.height)) << c.command;
        for (int control : {1009, 1010, 1033, 1048, 1051, 1054, 1060})
            EXPECT_EQ(window->control(control)->font().pixelSize(), c.font)
                << c.command << ", control " << control;
        EXPECT_EQ(window->control(1008)->font().pixelSize(), 12)
            << "the command box keeps its font";
        const float s = window->state().windowScale();
        // Control 1048's position and size scale with the same rounding as the client area.
        EXPECT_EQ(window->control(1048)->geometry(),
                  QRect(scaledPixels(231, s), scaledPixels(747, s), scaledPixels(88, s),
                        scaledPixels(21, s)))
            << c.command;
        EXPECT_EQ(window->control(1002)->size(), QSize(scaledPixels(237, s), scaledPixels(576, s)))
            << "view A shows its picture stretched by the scale";
    }
}

// Zoom tests use a shown window and send their events to its native window handle. key() presses
// with Ctrl unless told otherwise, and wheel() turns by the given vertical angle, 120 being one
// notch.
class ZoomTest : public WindowTest {
protected:
    void SetUp() override {
        window_ = startedWindow();
        window_->show();
    }

    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(window_->windowHandle(), &press);
    }
    void wheel(int delta) {
        QWheelEvent event(QPointF(100, 100), QPointF(100, 100), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(window_->windowHandle(), &event);
    }
    void middleButton() {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(100, 100), QPointF(100, 100),
                          Qt::MiddleButton, Qt::MiddleButton, Qt::NoModifier);
        QApplication::sendEvent(window_->windowHandle(), &press);
    }
    float scale() const { return window_->state().windowScale(); }
    // Sets the scale directly and applies it to the widgets, without going through any zoom input.
    void setScale(float s) {
        window_->state().setWindowScale(s);
        window_->applyWindowScale();
    }

    std::unique_ptr<CKestrelDlg> window_;
};

// Ctrl with ; zooms in by 0.02, Ctrl with 0 resets, and Ctrl with - zooms out. The middle button
// resets to 1.
TEST_F(ZoomTest, KeysWheelAndMiddleButton) {
    key(Qt::Key_Semicolon);
    EXPECT_EQ(scale(), 1.0f + 0.02f);
    key(Qt::Key_0);
    EXPECT_EQ(scale(), 1.0f);
    key(Qt::Key_Minus);
    EXPECT_EQ(scale(), 1.0f - 0.02f);
    key(Qt::Key_Minus, Qt::NoModifier);
    key(Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(scale(), 1.0f - 0.02f) << "only Ctrl with the main keyboard's keys";
    middleButton();
    EXPECT_EQ(scale(), 1.0f);

    wheel(120);
    EXPECT_EQ(scale(), 1.0f + 0.02f);
    wheel(-120);
    // A wheel turn of 0 counts as zooming out, as the expected value with two decreases shows.
    wheel(0);
    EXPECT_EQ(scale(), 1.0f + 0.02f - 0.02f - 0.02f);

    // From 0.52, one notch down lands on the 0.5 floor, and further wheel or key steps keep it
    // there. The client area is then the 50% size.
    setScale(0.52f);
    wheel(-120);
    EXPECT_EQ(scale(), 0.5f);
    wheel(-120);
    key(Qt::Key_Minus);
    EXPECT_EQ(scale(), 0.5f);
    EXPECT_EQ(window_->clientArea()->size(), QSize(167, 391));

    setScale(1.5f);
    wheel(120);
    EXPECT_EQ(scale(), 1.5f + 0.02f) << "no upper bound";
}

// A hundred notches from 1.0 give about 3.0, well past the largest menu scale of 150%. Every
// control in the base layout must still sit in the client area at its scaled position.
TEST_F(ZoomTest, FarAboveTheMenuScalesEveryControlStaysInPlace) {
    for (int i = 0; i < 100; ++i)
        wheel(120);
    settle();
    const float s = scale();
    EXPECT_GT(s, 2.9f);
    EXPECT_EQ(window_->clientArea()->size(),
              QSize(scaledPixels(kClientWidth, s), scaledPixels(kClientHeight, s)));
    for (const ControlRect& rect : baseLayout()) {
        QWidget* control = window_->control(rect.id);
        ASSERT_NE(control, nullptr) << rect.id;
        EXPECT_EQ(control->parentWidget(), window_->clientArea()) << rect.id;
        EXPECT_EQ(control->pos(), QPoint(scaledPixels(rect.x, s), scaledPixels(rect.y, s)))
            << rect.id;
    }
    EXPECT_EQ(window_->control(1009)->font().pixelSize(), scaledPixels(kFontHeight, s));
}

// While a modal dialog is open, the wheel, the middle button and the keys are all ignored. Once it
// is hidden, the middle button resets the scale again.
TEST_F(ZoomTest, NothingChangesWhileAModalDialogIsOpen) {
    setScale(1.2f);
    QDialog dialog(window_.get());
    dialog.setModal(true);
    dialog.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
    wheel(120);
    wheel(-120);
    middleButton();
    key(Qt::Key_0);
    EXPECT_EQ(scale(), 1.2f);
    dialog.hide();
    middleButton();
    EXPECT_EQ(scale(), 1.0f);
}

// A position in the fourth end before its fifth shot. The first seat won the first end by 2, the
// second seat won the second end by 1, and stone 0 is at (2.375, 4.88).
SheetState midEnd() {
    SheetState state = zeroState(10);
    state.end = 3;
    state.shot = 4;
    state.score[0] = 2;
    state.score[1] = -1;
    state.stones[0][0] = 2.375f;
    state.stones[0][1] = 4.88f;
    return state;
}

TEST_F(WindowTest, WorkerChangesReachTheWidgetsOnlyThroughTheWindowThread) {
    test::TempDir images;
    QImage rink(237, 576, QImage::Format_RGB32);
    rink.fill(Qt::white);
    rink.save(QString::fromStdString((images / "Rink_A.bmp").string()));
    QImage stone(24, 24, QImage::Format_ARGB32);
    stone.fill(Qt::red);
    stone.save(QString::fromStdString((images / "stone_r.png").string()));
    CKestrelDlg::Options options;
    options.imageDir = images.path();
    auto window = makeWindow("", std::move(options));
    ASSERT_TRUE(window->startUp());
    settle();
    const QImage before = window->shownImage(ControlId::ViewA);
    ASSERT_FALSE(before.isNull());

    // All of these calls run off the GUI thread. They change the state, and the widget updates
    // wait, as the checks right after the join show.
    std::thread worker([&] {
        window->state().setDisplayState(midEnd());
        window->refreshStatus();
        window->state().setScoreCell(kFirstNameCell, "alpha");
        window->state().setScoreCell(kSecondNameCell, "beta");
        window->setControlText(ControlId::FirstTimeValue, "42");
        window->setMenuItemText(kNewGameItem, "ゲームの中断(&S)");
        window->setMenuItemEnabled(kNetworkItem, false);
        window->requestRepaint();
    });
    worker.join();
    // Nothing has touched a widget yet: the changes wait for the window's thread.
    EXPECT_EQ(textOf(*window, 1009), "");
    EXPECT_EQ(textOf(*window, 1055), "");
    EXPECT_TRUE(window->menuAction(kCommandNetwork)->isEnabled());

    settle();
    // After the event loop runs, the status, the names, the two scored ends in their rows, the
    // later ends left empty and both totals appear.
    EXPECT_EQ(textOf(*window, 1009), "第 4エンド　赤 -  5投目");
    EXPECT_EQ(textOf(*window, 1010), "alpha");
    EXPECT_EQ(textOf(*window, 1011), "beta");
    EXPECT_EQ(textOf(*window, 1012), "2");
    EXPECT_EQ(textOf(*window, 1024), "1");
    EXPECT_EQ(textOf(*window, 1014), "0");
    EXPECT_EQ(textOf(*window, 1022), "2");
    EXPECT_EQ(textOf(*window, 1033), "1");
    EXPECT_EQ(textOf(*window, 1015), "");
    EXPECT_EQ(textOf(*window, 1055), "42");
    EXPECT_EQ(window->menuAction(kCommandNewGame)->text(), "ゲームの中断(&S)");
    EXPECT_FALSE(window->menuAction(kCommandNetwork)->isEnabled());
    const QImage after = window->shownImage(ControlId::ViewA);
    EXPECT_EQ(after.pixelColor(118, 243), QColor(Qt::red)) << "the stone at the tee";
}

TEST_F(WindowTest, PaintingIsSuppressedWhileAnimating) {
    auto window = startedWindow();
    // With animating set, a repaint request leaves the labels as they were, even after the event
    // loop has run.
    settle();
    window->state().animating = 1;
    window->state().setDisplayState(midEnd());
    window->refreshStatus();
    window->requestRepaint();
    settle();
    EXPECT_EQ(textOf(*window, 1009), "");
    EXPECT_EQ(textOf(*window, 1012), "");

    // Clearing the flag and asking again applies the status and scores that were set while it was
    // on.
    window->state().animating = 0;
    window->requestRepaint();
    settle();
    EXPECT_EQ(textOf(*window, 1009), "第 4エンド　赤 -  5投目");
    EXPECT_EQ(textOf(*window, 1012), "2");
}

TEST_F(WindowTest, MessageBoxesOfWorkersAreShownOnTheWindowThread) {
    auto window = startedWindow();
    answer_ = MessageAnswer::No;
    // The worker's call blocks until the window's thread has run the callback. The test thread is
    // that thread, so it must keep pumping events or the two would wait on each other forever.
    auto asked = std::async(std::launch::async, [&] {
        return window->messageBox("続けますか", "確認", MessageButtons::YesNo,
                                  MessageIcon::Question);
    });
    // The worker waits for the window's thread to show the box.
    while (asked.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
        QCoreApplication::processEvents();
    EXPECT_EQ(asked.get(), MessageAnswer::No);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, "続けますか");
    // The box was recorded on the GUI thread, although a worker asked for it.
    EXPECT_TRUE(messages()[0].onWindowThread);
}

TEST_F(WindowTest, ConsoleToggle) {
    auto window = startedWindow();
    QAction* item = window->menuAction(kCommandConsole);
    EXPECT_TRUE(window->console()->isVisible());
    // Two rounds show that each trigger flips the item's text, the stored flag and the console's
    // visibility, whatever came before.
    for (int round = 0; round < 2; ++round) {
        item->trigger();
        EXPECT_EQ(item->text(), "コンソールウィンドウの表示(&C)");
        EXPECT_EQ(window->state().consoleShown, 0);
        EXPECT_FALSE(window->console()->isVisible());
        window->console()->append("dropped\n");
        item->trigger();
        EXPECT_EQ(item->text(), "コンソールウィンドウの非表示(&C)");
        EXPECT_EQ(window->state().consoleShown, 1);
        EXPECT_TRUE(window->console()->isVisible());
    }
    window->console()->append("ISREADY\n");
    settle();
    EXPECT_EQ(window->console()->text(), "ISREADY\n") << "text written while hidden is gone";
}

// SimulationEx waits until the test lets it go, so the test can look at the window while
// the animation holds its locks.
class HeldPhysics : public ShotPhysics {
public:
    std::int32_t simulation(SheetState&, const ShotVector&, float, ShotVector*,
                            std::int32_t) const override {
        return 0;
    }
    // Signals that the animation has reached the physics, then blocks until the test releases it.
    // After that it writes 32 frame values with stone 0 at (2.375, 4.88) and returns 1.
    std::int32_t simulationEx(SheetState&, const ShotVector&, float, ShotVector*, float* frames,
                              std::int32_t, std::int32_t) const override {
        entered.set_value();
        released.wait();
        std::fill(frames, frames + 32, 0.0f);
        frames[0] = 2.375f;
        frames[1] = 4.88f;
        return 1;
    }
    ShotVector createShot(const ShotTarget&) const override { return {}; }

    // Mutable because simulationEx is const. A std::promise can be set only once, so each
    // HeldPhysics signals entry once.
    mutable std::promise<void> entered;
    std::shared_future<void> released;
};

TEST_F(WindowTest, AnimationLocksItsControlsAndGivesThemBack) {
    std::promise<void> release;
    HeldPhysics* physics = nullptr;
    CKestrelDlg::Options options;
    // The loader keeps a raw pointer to the physics it hands over, so the test can wait on it and
    // release it later.
    options.loadPhysics = [&](std::string&, std::string&) {
        auto held = std::make_unique<HeldPhysics>();
        held->released = release.get_future().share();
        physics = held.get();
        return std::unique_ptr<ShotPhysics>(std::move(held));
    };
    auto window = makeWindow("", std::move(options));
    ASSERT_TRUE(window->startUp());
    // Previous is left disabled and the engine item is turned off, so the test can tell a restore
    // of the earlier state from simply enabling everything.
    for (ControlId button : kReplayButtons)
        window->setControlEnabled(button, button != ControlId::ReplayPrevious);
    window->setMenuItemEnabled(kEngineItem, false);
    settle();

    window->startShotAnimation({0.0f, -2.0f, 0, {}});
    // Waiting for entry guarantees the animation is running, and holding its locks, when the
    // controls are checked.
    physics->entered.get_future().wait();
    settle();
    for (ControlId control : kAnimationLockedControls)
        EXPECT_FALSE(window->control(static_cast<int>(control))->isEnabled())
            << static_cast<int>(control);
    // The menu commands that open a log, start a game or pick an engine are off while the shot
    // plays.
    for (int command : {kCommandOpenLog, kCommandNewGame, kCommandNetwork, kCommandSelectEngine})
        EXPECT_FALSE(window->menuAction(command)->isEnabled()) << command;
    EXPECT_TRUE(window->menuAction(kCommandConsole)->isEnabled()) << "the View menu stays usable";
    EXPECT_TRUE(window->menuAction(kCommandSpeedStandard)->isEnabled());

    // Once released, each control gets back the state it had before, so Previous and the engine
    // item stay off.
    release.set_value();
    window->waitForAnimation();
    settle();
    for (ControlId control : kAnimationLockedControls)
        EXPECT_EQ(window->control(static_cast<int>(control))->isEnabled(),
                  control != ControlId::ReplayPrevious)
            << static_cast<int>(control);
    EXPECT_TRUE(window->menuAction(kCommandNewGame)->isEnabled());
    EXPECT_FALSE(window->menuAction(kCommandSelectEngine)->isEnabled());
    EXPECT_EQ(window->state().animating, 0);
}

TEST_F(WindowTest, ClosingKillsAndReapsTheEngines) {
    const test::WorkingDirectory here(dir_.path());
    const auto engine = dir_ / "silent-engine";
    const auto pids = dir_ / "pids";
    // Writes its process id and then never answers.
    test::writeFile(engine, "#!/bin/sh\necho $$ >> '" + pids.string() + "'\nexec sleep 1000\n");
    // The script must be executable for the match to launch it as an engine.
    std::filesystem::permissions(engine, std::filesystem::perms::owner_all);

    auto window = startedWindow();
    window->show();
    NewGameSettings game;
    game.firstEngine = engine.string();
    game.secondEngine = engine.string();
    ASSERT_TRUE(window->matchController()->startMatch(game));
    std::vector<pid_t> started;
    // Polls the pid file until both engines have written their process ids.
    test::waitUntil([&] {
        std::istringstream lines(test::readFile(pids));
        started.clear();
        for (pid_t pid; lines >> pid;)
            started.push_back(pid);
        return started.size() >= 2;
    });
    ASSERT_EQ(started.size(), 2u);

    // "閉じる(&C)" takes the same way as the close box.
    window->menuAction(kCommandClose)->trigger();
    EXPECT_FALSE(window->isVisible());
    // Signal 0 sends nothing and only checks whether the process id still exists.
    for (pid_t pid : started) {
        // Reaped, not a zombie: the process id is gone.
        EXPECT_EQ(::kill(pid, 0), -1) << pid;
        EXPECT_EQ(errno, ESRCH) << pid;
    }
    // Closing also drops the match controller.
    EXPECT_EQ(window->matchController(), nullptr);
}

// 局面を開く and the buttons under the sheet drive the replay; 再生 animates and then steps on
// the window's thread.
TEST_F(WindowTest, ReplayFromTheMenuAndTheButtons) {
    std::string zeros;
    for (int i = 0; i < 32; ++i)
        zeros += " 0.000000";
    std::string placed;
    for (int i = 0; i < 32; ++i)
        placed += i == 0 ? " 2.375000" : i == 1 ? " 4.880000" : " 0.000000";
    const auto log = dir_ / "game.ksl";
    // Section [0000] holds an empty sheet and the shot to play, and [0001] holds the position
    // after it with stone 0 placed. The log has no third section.
    test::writeFile(log, "[GameInfo]\nFirst=alpha\nSecond=beta\n"
                         "[0000]\nPOSITION=POSITION" +
                             zeros +
                             "\nSETSTATE=SETSTATE 0 0 1 0\nRUNSHOT=RUNSHOT 0.05 -2.2 0\n"
                             "[0001]\nPOSITION=POSITION" +
                             placed + "\nSETSTATE=SETSTATE 1 0 1 1\n");
    CKestrelDlg::Options options;
    int asked = 0;
    // Returns the log without showing a dialog and counts how often it is asked.
    options.chooseLogFile = [&](QWidget*) {
        ++asked;
        return std::optional<std::filesystem::path>(log);
    };
    auto window = makeWindow("", std::move(options));
    ASSERT_TRUE(window->startUp());
    window->show();
    const auto button = [&](ControlId id) {
        return static_cast<QPushButton*>(window->control(static_cast<int>(id)));
    };
    // Settles first, since the buttons' enabled state reaches the widgets through the event loop.
    const auto enabled = [&](ControlId id) {
        settle();
        return button(id)->isEnabled();
    };

    window->menuAction(kCommandOpenLog)->trigger();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(window->state().replayLogPath(), log.string());
    EXPECT_EQ(window->state().scoreCell(kFirstNameCell), "alpha");
    EXPECT_TRUE(enabled(ControlId::ReplayNext));
    EXPECT_TRUE(enabled(ControlId::ReplayPlay));
    // At the first position, only Next and Play can be used.
    EXPECT_FALSE(enabled(ControlId::ReplayPrevious));

    button(ControlId::ReplayNext)->click();
    EXPECT_EQ(window->state().displayState().shot, 1);
    EXPECT_FLOAT_EQ(window->state().displayState().stones[0][1], 4.88f);
    EXPECT_FALSE(enabled(ControlId::ReplayNext)); // the log ends here
    EXPECT_TRUE(enabled(ControlId::ReplayPrevious));
    button(ControlId::ReplayPrevious)->click();
    EXPECT_EQ(window->state().displayState().shot, 0);
    EXPECT_FALSE(enabled(ControlId::ReplayPrevious));

    // 再生 at the fastest speed: the shot is animated, then the position after it shown.
    window->menuAction(kCommandSpeedMax)->trigger();
    button(ControlId::ReplayPlay)->click();
    // The step after the animation happens on the window's thread, so the wait pumps events while
    // polling for shot 1.
    ASSERT_TRUE(test::waitUntil([&] {
        QCoreApplication::processEvents();
        return window->state().displayState().shot == 1;
    }));
    EXPECT_FLOAT_EQ(window->state().displayState().stones[0][1], 4.88f);
}

} // namespace
} // namespace kestrel
