// The person at the window: aiming with real mouse events, the command box with Enter and
// Send, and a whole game against the sample engine played that way.
#include "support/TempDir.h"
#include "viewer/window/KestrelDlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QWindow>

#include <chrono>
#include <thread>

namespace kestrel {
namespace {

using test::TempDir;
using Clock = std::chrono::steady_clock;

class PlayInWindowTest : public ::testing::Test {
protected:
    void SetUp() override { window_ = makeWindow(""); }

    std::unique_ptr<CKestrelDlg> makeWindow(const std::string& settings,
                                            CKestrelDlg::Options options = {}) {
        test::writeFile(dir_ / "zevev.ini", settings);
        options.settings = SettingsFile(dir_ / "zevev.ini");
        options.captureStdout = false;
        // The pictures built next to the tests: the guide line shows on the real sheet.
        options.imageDir =
            std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / "System" /
            "Image";
        options.answerMessageBox = [this](const std::string& text, const std::string& caption,
                                          MessageButtons) {
            std::lock_guard guard(lock_);
            captions_.push_back(caption);
            texts_.push_back(text);
            return MessageAnswer::Ok;
        };
        auto window = std::make_unique<CKestrelDlg>(std::move(options));
        EXPECT_TRUE(window->startUp());
        window->show();
        settle();
        return window;
    }

    static void settle() {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    // Mouse input as the platform delivers it: to the top-level window, at a point given in
    // the client area's pixels.
    void mouse(QEvent::Type type, QPoint client, Qt::MouseButton button, Qt::MouseButtons held,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const QPointF at = window_->clientArea()->mapTo(window_.get(), client);
        QMouseEvent event(type, at, at, window_->mapToGlobal(at), button, held, modifiers);
        QApplication::sendEvent(window_->windowHandle(), &event);
    }
    void press(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        mouse(QEvent::MouseButtonPress, at, button, button);
    }
    void release(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        mouse(QEvent::MouseButtonRelease, at, button, Qt::NoButton);
    }
    void click(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        press(at, button);
        release(at, button);
    }
    void drag(QPoint to) { mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton); }
    void key(Qt::Key which) {
        QKeyEvent event(QEvent::KeyPress, which, Qt::NoModifier);
        QApplication::sendEvent(window_->windowHandle(), &event);
        QKeyEvent up(QEvent::KeyRelease, which, Qt::NoModifier);
        QApplication::sendEvent(window_->windowHandle(), &up);
    }

    QLineEdit* commandBox() const {
        return static_cast<QLineEdit*>(window_->control(static_cast<int>(ControlId::CommandBox)));
    }
    QString commandText() const { return commandBox()->text(); }
    QImage viewA() const { return window_->shownImage(ControlId::ViewA); }

    std::vector<std::string> captions() {
        std::lock_guard guard(lock_);
        return captions_;
    }

    TempDir dir_;
    std::mutex lock_;
    std::vector<std::string> captions_;
    std::vector<std::string> texts_;
    std::unique_ptr<CKestrelDlg> window_;
};

TEST_F(PlayInWindowTest, ClickAimsAndDrawsTheGuideLineRightClicksHideAndRestore) {
    const QImage plain = viewA();
    ASSERT_FALSE(plain.isNull());

    click({280, 560}); // the right curl icon, before any target: the curl is remembered
    EXPECT_EQ(window_->curlChoice(), 1);
    EXPECT_EQ(commandText(), "");
    click({203, 280});
    EXPECT_EQ(commandText(), "BESTSHOT 2.385 4.890 1");
    const QImage aimed = viewA();
    EXPECT_NE(aimed, plain) << "the overlay is drawn";

    // The left icon rewrites only the curl and changes the drawing (its icon is opaque).
    click({120, 560});
    EXPECT_EQ(commandText(), "BESTSHOT 2.385 4.890 0");
    EXPECT_NE(viewA(), aimed);

    click({203, 280}, Qt::RightButton);
    EXPECT_EQ(commandText(), "");
    EXPECT_EQ(viewA(), plain) << "the overlay is gone";
    // A quick second right click arrives as a double click; it restores all the same.
    mouse(QEvent::MouseButtonDblClick, {203, 280}, Qt::RightButton, Qt::RightButton);
    release({203, 280}, Qt::RightButton);
    EXPECT_EQ(commandText(), "BESTSHOT 2.385 4.890 0");
    EXPECT_NE(viewA(), plain);

    // A repaint draws without the overlay; the line stays in the box.
    window_->repaintNow();
    EXPECT_EQ(viewA(), plain);
    EXPECT_EQ(commandText(), "BESTSHOT 2.385 4.890 0");
}

TEST_F(PlayInWindowTest, DraggingClampsToTheAimingArea) {
    press({84, 36});
    EXPECT_EQ(commandText(), "BESTSHOT 0.000 0.000 0");
    // Far beyond the bottom-right corner, then released there.
    drag({600, 900});
    release({600, 900});
    EXPECT_EQ(commandText(), "BESTSHOT 4.730 11.284 0");
    // A press outside the aiming area changes nothing in the box.
    click({20, 20});
    EXPECT_EQ(commandText(), "BESTSHOT 4.730 11.284 0");
}

TEST_F(PlayInWindowTest, HalfScaleAimsAtTheSamePointOfTheSheet) {
    window_->state().setWindowScale(0.5f);
    window_->applyWindowScale();
    settle();
    click({101, 140});
    EXPECT_EQ(window_->aim().point(), (AimPoint{202, 280}));
    EXPECT_EQ(commandText(), "BESTSHOT 2.365 4.890 0");
}

TEST_F(PlayInWindowTest, NoAimingWhileAReplayLogIsOpenOrAnAnimationRuns) {
    window_->state().setReplayLogPath("Log/x.ksl");
    click({203, 280});
    EXPECT_EQ(commandText(), "");
    window_->state().setReplayLogPath("");
    window_->state().animating = 1;
    click({203, 280});
    EXPECT_EQ(commandText(), "");
    window_->state().animating = 0;
    click({203, 280});
    EXPECT_EQ(commandText(), "BESTSHOT 2.385 4.890 0");
}

TEST_F(PlayInWindowTest, EnterAndSendOutsideAMatch) {
    // Empty: nothing at all, the aim stays offered.
    click({203, 280});
    commandBox()->clear();
    key(Qt::Key_Return);
    EXPECT_TRUE(window_->aim().shown());

    // Typed lines act locally: Enter from anywhere in the window, and the Send button.
    commandBox()->setText("SETRAND 0.25");
    key(Qt::Key_Enter);
    EXPECT_EQ(window_->state().randomValue(), 0.25f);
    EXPECT_EQ(commandText(), "");
    EXPECT_FALSE(window_->aim().shown()) << "sending withdraws the aim";

    commandBox()->setText("SRAND 0.5");
    static_cast<QPushButton*>(window_->control(static_cast<int>(ControlId::SendButton)))->click();
    EXPECT_EQ(window_->state().randomValue(), 0.5f);
    EXPECT_EQ(commandText(), "");

    // An animation disables the box and the button; Enter still sends what the box held.
    commandBox()->setText("SETRAND 0.75");
    commandBox()->setEnabled(false);
    key(Qt::Key_Return);
    EXPECT_EQ(window_->state().randomValue(), 0.75f);
    EXPECT_EQ(commandText(), "");
}

TEST_F(PlayInWindowTest, EnterBelongsToAnOpenModalDialog) {
    commandBox()->setText("SETRAND 0.25");
    QDialog dialog(window_.get());
    dialog.setModal(true);
    dialog.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
    key(Qt::Key_Return);
    EXPECT_EQ(commandText(), "SETRAND 0.25");
    dialog.hide();
    key(Qt::Key_Return);
    EXPECT_EQ(commandText(), "");
    EXPECT_EQ(window_->state().randomValue(), 0.25f);
}

#ifdef KESTREL_SAMPLE_ENGINE
// The person is the first seat; the sample engine the second. Every turn of the person is
// a click on the sheet and Enter, as a person plays.
TEST_F(PlayInWindowTest, APersonPlaysAGameAgainstTheSampleEngineWithTheMouse) {
    const test::WorkingDirectory here(dir_.path());
    CKestrelDlg::Options options;
    options.runNewGameDialog = [](QWidget*) -> std::optional<NewGameSettings> {
        NewGameSettings game;
        game.ends = 2;
        game.firstTime = 600;
        game.secondTime = 600;
        game.random = 0.0f;
        game.firstName = "person";
        game.secondEngine = KESTREL_SAMPLE_ENGINE;
        return game;
    };
    window_.reset();
    window_ = makeWindow("[System]\nDrawSpeed=0\n", std::move(options));

    window_->menuAction(kCommandNewGame)->trigger();
    settle();
    ASSERT_EQ(window_->state().gameRunning, 1);
    EXPECT_EQ(window_->menuAction(kCommandNewGame)->text(), "ゲームの中断(&S)");

    const auto label = [&](ControlId id) {
        return static_cast<QLabel*>(window_->control(static_cast<int>(id)))->text();
    };
    int thrown = 0;
    int lastTurn = -1;
    const auto deadline = Clock::now() + std::chrono::seconds(120);
    while (window_->state().gameRunning == 1 && Clock::now() < deadline) {
        QCoreApplication::processEvents();
        const SheetState shown = window_->state().displayState();
        const int turn = shown.end * 16 + shown.shot;
        if (window_->state().animating == 0 && shown.shot < 16 && shown.sideToMove == 0 &&
            turn != lastTurn) {
            if (thrown == 0) {
                // The person's clock runs in its label while the person thinks. The label
                // may still be empty or show the full limit: wait until it has counted.
                const auto shownSeconds = [&] {
                    bool isNumber = false;
                    const int seconds = label(ControlId::FirstTimeValue).toInt(&isNumber);
                    return isNumber ? seconds : -1;
                };
                const auto thinking = Clock::now() + std::chrono::seconds(60);
                while ((shownSeconds() < 0 || shownSeconds() >= 600) && Clock::now() < thinking) {
                    QCoreApplication::processEvents();
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
                EXPECT_LT(shownSeconds(), 600);
                // Counted in seconds: no more than the wait above has passed since GO.
                EXPECT_GE(shownSeconds(), 540);
            }
            // Draws around the house, a different spot every time.
            click({193 + (thrown % 3) * 10, 270 + (thrown % 4) * 6});
            key(Qt::Key_Return);
            lastTurn = turn;
            ++thrown;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    settle();
    ASSERT_EQ(window_->state().gameRunning, 0) << "the game did not end in time";
    EXPECT_EQ(thrown, 16) << "eight stones in each of two ends";

    const std::vector<std::string> seen = captions();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), "ゲーム終了");
    // Both ends and both totals are on the score board.
    const auto cell = [&](int i) {
        return static_cast<QLabel*>(
                   window_->control(static_cast<int>(ControlId::FirstScoreCell) + i))
            ->text();
    };
    EXPECT_EQ(cell(kFirstNameCell), "person");
    EXPECT_EQ(cell(kSecondNameCell), "sample-engine");
    for (int end = 0; end < 2; ++end) {
        EXPECT_FALSE(cell(kFirstEndCells + end).isEmpty()) << end;
        EXPECT_FALSE(cell(kSecondEndCells + end).isEmpty()) << end;
    }
    EXPECT_FALSE(cell(kFirstTotalCell).isEmpty());
    EXPECT_EQ(window_->menuAction(kCommandNewGame)->text(), "新しいゲーム(&S)");
    // Both clocks were shown counting down from the limit.
    EXPECT_FALSE(label(ControlId::FirstTimeValue).isEmpty());
    EXPECT_LE(label(ControlId::FirstTimeValue).toInt(), 600);
    EXPECT_LE(label(ControlId::SecondTimeValue).toInt(), 600);
}
#endif

} // namespace
} // namespace kestrel
