// The window's header first: the logic's headers it pulls in come before Qt's keywords.
#include "viewer/window/KestrelDlg.h"

#include "dialogs/NewGameDlg.h"

#include "support/TempDir.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace kestrel {
namespace {

using test::TempDir;
using Dlg = CNewGameDlg;

// One call of the dialog's notice callback, kept so a test can check both what the dialog reported
// and the caption it gave.
struct Notice {
    std::string text;
    std::string caption;
};

// Each test gets its own temporary directory for the settings file, and notices_ collects, in call
// order, every notice sent by any dialog made through makeDialog.
class NewGameDlgTest : public ::testing::Test {
protected:
    // An empty settingsText writes no file at all, so the dialog opens on a missing settings file;
    // the defaults and cancel tests then check that the file still does not exist.
    std::unique_ptr<CNewGameDlg> makeDialog(const std::string& settingsText = "") {
        if (!settingsText.empty())
            test::writeFile(settingsPath(), settingsText);
        auto dialog = std::make_unique<CNewGameDlg>(nullptr, SettingsFile(settingsPath()));
        // The callback captures this, so the dialog must not be used after the fixture is gone;
        // every notice goes to notices_ instead of being shown.
        dialog->setNotice([this](const std::string& text, const std::string& caption) {
            notices_.push_back({text, caption});
        });
        return dialog;
    }
    std::filesystem::path settingsPath() const { return dir_ / "zevev.ini"; }
    // Opens the file anew on each call, so the value read is what the dialog wrote to disk;
    // "<absent>" comes back for a key that was never written.
    std::string stored(const char* section, const char* key) const {
        return SettingsFile(settingsPath()).getString(section, key, "<absent>");
    }

    // The cast is unchecked, so the id must name a line edit; a missing control stays a null
    // pointer.
    static QLineEdit* box(CNewGameDlg& dialog, int id) {
        return static_cast<QLineEdit*>(dialog.control(id));
    }
    // Works for radio buttons, check boxes and push buttons alike, since text(), click() and
    // isChecked() all belong to QAbstractButton.
    static QAbstractButton* button(CNewGameDlg& dialog, int id) {
        return static_cast<QAbstractButton*>(dialog.control(id));
    }

    TempDir dir_;
    std::vector<Notice> notices_;
};

TEST_F(NewGameDlgTest, ControlsAndTheirTexts) {
    auto dialog = makeDialog();
    EXPECT_EQ(dialog->windowTitle(), "新しいゲーム");
    const std::pair<int, const char*> texts[] = {
        {Dlg::FirstPlayer, "プレイヤー"},
        {Dlg::FirstEngine, "思考エンジン"},
        {Dlg::SecondPlayer, "プレイヤー"},
        {Dlg::SecondEngine, "思考エンジン"},
        {Dlg::FirstBrowse, "..."},
        {Dlg::SecondBrowse, "..."},
        {Dlg::StartButton, "開始"},
        {Dlg::CancelButton, "キャンセル"},
        {Dlg::SeriesOff, "なし"},
        {Dlg::SeriesOn, "あり"},
        {Dlg::ChangeSides, "試合ごとに先手・後手を入れ替える"},
    };
    // Every id in the table must exist; the ASSERT stops the test before the next line
    // dereferences a null control.
    for (auto [id, text] : texts) {
        ASSERT_NE(button(*dialog, id), nullptr) << id;
        EXPECT_EQ(button(*dialog, id)->text(), QString::fromUtf8(text)) << id;
    }
    // As the default button, Start is the one Qt presses when Enter is hit inside the dialog.
    EXPECT_TRUE(static_cast<QPushButton*>(dialog->control(Dlg::StartButton))->isDefault());

    auto* ends = static_cast<QComboBox*>(dialog->control(Dlg::EndsList));
    // Ten entries, one for each count from 1 to 10, each padded on the left to 13 characters: 12
    // spaces before "1" and 11 before "10", so the numbers line up on the right.
    ASSERT_EQ(ends->count(), 10);
    EXPECT_EQ(ends->itemText(0), "            1");
    EXPECT_EQ(ends->itemText(9), "           10");

    // Only the three number boxes refuse anything but digits; the random box takes any text.
    for (int id : {Dlg::FirstTime, Dlg::SecondTime, Dlg::GamesBox}) {
        QLineEdit* numbers = box(*dialog, id);
        numbers->clear();
        // insert() goes through the box's validator as typing would, so "a" and "-" are dropped
        // and no negative number can be entered.
        numbers->insert(QStringLiteral("a"));
        numbers->insert(QStringLiteral("-"));
        numbers->insert(QStringLiteral("12"));
        EXPECT_EQ(numbers->text(), "12") << id;
        EXPECT_TRUE(numbers->alignment() & Qt::AlignRight) << id;
    }
    box(*dialog, Dlg::RandomBox)->clear();
    box(*dialog, Dlg::RandomBox)->insert(QStringLiteral("abc"));
    EXPECT_EQ(box(*dialog, Dlg::RandomBox)->text(), "abc");
}

TEST_F(NewGameDlgTest, OpensWithTheDefaultsWhenThereIsNoSettingsFile) {
    auto dialog = makeDialog();
    EXPECT_TRUE(button(*dialog, Dlg::FirstEngine)->isChecked());
    EXPECT_FALSE(button(*dialog, Dlg::FirstPlayer)->isChecked());
    EXPECT_TRUE(button(*dialog, Dlg::SecondEngine)->isChecked());
    EXPECT_FALSE(button(*dialog, Dlg::SecondPlayer)->isChecked());
    for (int id : {Dlg::FirstName, Dlg::FirstPath, Dlg::SecondName, Dlg::SecondPath})
        EXPECT_EQ(box(*dialog, id)->text(), "") << id;
    EXPECT_TRUE(button(*dialog, Dlg::SeriesOff)->isChecked());
    EXPECT_FALSE(button(*dialog, Dlg::SeriesOn)->isChecked());
    EXPECT_EQ(box(*dialog, Dlg::GamesBox)->text(), "1");
    EXPECT_FALSE(box(*dialog, Dlg::GamesBox)->isEnabled());
    // Index 9 is the last entry, the one showing 10.
    EXPECT_EQ(static_cast<QComboBox*>(dialog->control(Dlg::EndsList))->currentIndex(), 9);
    EXPECT_EQ(box(*dialog, Dlg::FirstTime)->text(), "0");
    EXPECT_EQ(box(*dialog, Dlg::SecondTime)->text(), "0");
    EXPECT_EQ(box(*dialog, Dlg::RandomBox)->text(), "0.145f");
    EXPECT_TRUE(button(*dialog, Dlg::ChangeSides)->isChecked());
    // Checked but disabled because the series is off by default; the games box holding 1 is
    // disabled for the same reason.
    EXPECT_FALSE(button(*dialog, Dlg::ChangeSides)->isEnabled());
    // Opening only reads settings; nothing is written until the dialog is accepted.
    EXPECT_FALSE(std::filesystem::exists(settingsPath()));
}

TEST_F(NewGameDlgTest, LastEndOutsideTheListChoosesNoEntry) {
    auto dialog = makeDialog("[NewGame]\nLastEnd=12\n");
    // The list has no entry for 12, so nothing is selected; the refusal test uses this to make
    // Start fail on the count of ends.
    EXPECT_EQ(static_cast<QComboBox*>(dialog->control(Dlg::EndsList))->currentIndex(), -1);
}

TEST_F(NewGameDlgTest, RadioButtonsEnableTheirBoxes) {
    struct Case {
        int clicked;
        std::vector<int> enabled;
        std::vector<int> disabled;
    };
    // The cases run in order on one dialog, so each click starts from what the previous case left,
    // e.g. the engine case re-enables the path box that the player case disabled.
    const Case cases[] = {
        {Dlg::FirstPlayer, {Dlg::FirstName}, {Dlg::FirstPath, Dlg::FirstBrowse}},
        {Dlg::FirstEngine, {Dlg::FirstPath, Dlg::FirstBrowse}, {Dlg::FirstName}},
        {Dlg::SecondPlayer, {Dlg::SecondName}, {Dlg::SecondPath, Dlg::SecondBrowse}},
        {Dlg::SecondEngine, {Dlg::SecondPath, Dlg::SecondBrowse}, {Dlg::SecondName}},
        {Dlg::SeriesOn, {Dlg::GamesBox, Dlg::ChangeSides}, {}},
        {Dlg::SeriesOff, {}, {Dlg::GamesBox, Dlg::ChangeSides}},
    };
    auto dialog = makeDialog();
    for (const Case& c : cases) {
        button(*dialog, c.clicked)->click();
        EXPECT_TRUE(button(*dialog, c.clicked)->isChecked()) << c.clicked;
        for (int id : c.enabled)
            EXPECT_TRUE(dialog->control(id)->isEnabled()) << c.clicked << " enables " << id;
        for (int id : c.disabled)
            EXPECT_FALSE(dialog->control(id)->isEnabled()) << c.clicked << " disables " << id;
    }
    // The three groups are independent of each other.
    button(*dialog, Dlg::FirstPlayer)->click();
    button(*dialog, Dlg::SecondEngine)->click();
    button(*dialog, Dlg::SeriesOn)->click();
    EXPECT_TRUE(button(*dialog, Dlg::FirstPlayer)->isChecked());
    EXPECT_TRUE(button(*dialog, Dlg::SecondEngine)->isChecked());
    EXPECT_TRUE(button(*dialog, Dlg::SeriesOn)->isChecked());
    // FirstEngine lost its check when FirstPlayer was clicked, while the clicks in the other two
    // groups left FirstPlayer checked.
    EXPECT_FALSE(button(*dialog, Dlg::FirstEngine)->isChecked());
}

TEST_F(NewGameDlgTest, OpensWithAStoredPlayerSideAndSeries) {
    // FirstRadio=1 selects the player for the first side, where the default is the engine;
    // Continuity=1 turns the series on and Games fills the games box.
    auto dialog = makeDialog("[Player]\nFirst=太郎\n[AI]\nFirst=/opt/engine\n[NewGame]\n"
                             "FirstRadio=1\n[Games]\nContinuity=1\nGames=5\n");
    EXPECT_TRUE(button(*dialog, Dlg::FirstPlayer)->isChecked());
    EXPECT_TRUE(box(*dialog, Dlg::FirstName)->isEnabled());
    EXPECT_FALSE(box(*dialog, Dlg::FirstPath)->isEnabled());
    EXPECT_FALSE(dialog->control(Dlg::FirstBrowse)->isEnabled());
    // Both texts stay shown.
    EXPECT_EQ(box(*dialog, Dlg::FirstName)->text(), "太郎");
    EXPECT_EQ(box(*dialog, Dlg::FirstPath)->text(), "/opt/engine");
    EXPECT_TRUE(button(*dialog, Dlg::SeriesOn)->isChecked());
    EXPECT_TRUE(box(*dialog, Dlg::GamesBox)->isEnabled());
    EXPECT_EQ(box(*dialog, Dlg::GamesBox)->text(), "5");
}

TEST_F(NewGameDlgTest, TabVisitsTheControlsInTheirOrder) {
    auto dialog = makeDialog();
    const std::vector<int> expected = {
        Dlg::FirstPlayer,  Dlg::FirstEngine, Dlg::FirstPath,    Dlg::FirstBrowse, Dlg::SecondPlayer,
        Dlg::SecondEngine, Dlg::SecondPath,  Dlg::SecondBrowse, Dlg::EndsList,    Dlg::FirstTime,
        Dlg::SecondTime,   Dlg::FirstName,   Dlg::SecondName,   Dlg::GamesBox,    Dlg::StartButton,
        Dlg::CancelButton, Dlg::SeriesOff,   Dlg::SeriesOn,     Dlg::RandomBox,   Dlg::ChangeSides,
    };
    std::vector<QWidget*> controls;
    for (int id : expected)
        controls.push_back(dialog->control(id));
    // tabOrder() is the dialog's own list; the walk below checks that Qt's focus chain agrees with
    // it.
    EXPECT_EQ(dialog->tabOrder(), controls);

    // Qt's own focus chain, which the Tab key follows, has them in that order.
    std::vector<QWidget*> chain;
    // Widgets not in the list are skipped; the walk stops on coming back to the first control or
    // once it has collected more controls than exist, so a chain that never closes still ends.
    QWidget* widget = controls.front();
    do {
        if (std::find(controls.begin(), controls.end(), widget) != controls.end())
            chain.push_back(widget);
        widget = widget->nextInFocusChain();
    } while (widget != controls.front() && chain.size() <= controls.size());
    EXPECT_EQ(chain, controls);
}

TEST_F(NewGameDlgTest, SwitchingASideKeepsItsTexts) {
    auto dialog = makeDialog();
    // The engine file must exist, because Start refuses a path that leads to no file, as the
    // refusal test shows.
    const std::string engine = (dir_ / "engine").string();
    test::writeFile(engine, "");
    box(*dialog, Dlg::FirstPath)->setText(QString::fromStdString(engine));
    // Choosing the player disables the path box; switching back must find its text untouched.
    button(*dialog, Dlg::FirstPlayer)->click();
    button(*dialog, Dlg::FirstEngine)->click();
    EXPECT_EQ(box(*dialog, Dlg::FirstPath)->text().toStdString(), engine);
    // Clicking Start without open() still sets the result, and accepting writes the path under
    // AI/First.
    static_cast<QPushButton*>(dialog->control(Dlg::StartButton))->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->newGameSettings().firstEngine, engine);
    EXPECT_EQ(stored("AI", "First"), engine);
}

TEST_F(NewGameDlgTest, BrowsingPutsTheChosenPathInItsSidesBox) {
    auto dialog = makeDialog();
    QString answer = QStringLiteral("/chosen/engine");
    // Whatever the callback returns goes into the box; an empty string counts as a cancelled
    // choice.
    dialog->setBrowse([&answer](QWidget*) { return answer; });
    button(*dialog, Dlg::SecondBrowse)->click();
    EXPECT_EQ(box(*dialog, Dlg::SecondPath)->text(), "/chosen/engine");
    EXPECT_EQ(box(*dialog, Dlg::FirstPath)->text(), "");
    answer.clear(); // cancelled: nothing changes
    button(*dialog, Dlg::SecondBrowse)->click();
    EXPECT_EQ(box(*dialog, Dlg::SecondPath)->text(), "/chosen/engine");
}

TEST_F(NewGameDlgTest, ARefusalKeepsTheDialogOpenAndTellsWhy) {
    auto dialog = makeDialog("[NewGame]\nLastEnd=12\n");
    // The second side starts as an engine, so its path is checked, and this one does not exist.
    box(*dialog, Dlg::SecondPath)->setText(QStringLiteral("/no/such/engine"));
    auto* start = static_cast<QPushButton*>(dialog->control(Dlg::StartButton));
    // open() makes the dialog visible, so isVisible() shows whether a refused Start left it open.
    dialog->open();
    start->click();
    ASSERT_EQ(notices_.size(), 1u);
    EXPECT_EQ(notices_[0].text, "後手の思考エンジンパスが無効です");
    EXPECT_EQ(notices_[0].caption, "エラー");
    EXPECT_TRUE(dialog->isVisible());

    // An empty path is not refused, as this click shows: the check on the count of ends fails
    // instead, because LastEnd=12 left no entry selected.
    box(*dialog, Dlg::SecondPath)->clear();
    start->click();
    ASSERT_EQ(notices_.size(), 2u);
    EXPECT_EQ(notices_[1].text, NewGameForm::kNoEndsChosen);
    EXPECT_TRUE(dialog->isVisible());

    // Index 4 is the fifth entry, which the accepted settings report as 5 ends.
    static_cast<QComboBox*>(dialog->control(Dlg::EndsList))->setCurrentIndex(4);
    start->click();
    EXPECT_EQ(notices_.size(), 2u);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->newGameSettings().ends, 5);
}

TEST_F(NewGameDlgTest, CancelWritesNothing) {
    auto dialog = makeDialog();
    // The edit gives a cancel something it could have written.
    box(*dialog, Dlg::RandomBox)->setText(QStringLiteral("0.3"));
    dialog->open();
    button(*dialog, Dlg::CancelButton)->click();
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_FALSE(std::filesystem::exists(settingsPath()));
}

// The main window's New Game item: the dialog, then a match; during a match, abort.
TEST_F(NewGameDlgTest, TheNewGameItemStartsAndAbortsAMatch) {
    const test::WorkingDirectory here(dir_.path());
    int dialogsRun = 0;
    // An empty optional is what the window gets from a cancelled dialog; the first trigger uses it
    // and must start nothing.
    std::optional<NewGameSettings> choice; // cancelled first
    std::vector<std::string> messages;
    CKestrelDlg::Options options;
    options.settings = SettingsFile(settingsPath());
    options.captureStdout = false;
    options.imageDir = dir_.path();
    // Every message box is answered Ok at once, and its text is kept so the abort message can be
    // found later.
    options.answerMessageBox = [&messages](const std::string& text, const std::string&,
                                           MessageButtons) {
        messages.push_back(text);
        return MessageAnswer::Ok;
    };
    // Runs instead of the modal dialog; dialogsRun counts how often the window asked for settings.
    options.runNewGameDialog = [&](QWidget*) {
        ++dialogsRun;
        return choice;
    };
    CKestrelDlg window(std::move(options));
    ASSERT_TRUE(window.startUp());
    // The same menu item starts a match and, while one runs, aborts it.
    QAction* item = window.menuAction(kCommandNewGame);

    item->trigger();
    EXPECT_EQ(dialogsRun, 1);
    // A cancelled dialog leaves both the match controller and the window's state idle.
    EXPECT_FALSE(window.matchController()->matchActive());
    EXPECT_EQ(window.state().gameRunning, 0);

    // Two people at the screen: no engine is needed.
    choice = NewGameSettings{};
    choice->firstName = "A";
    choice->secondName = "B";
    item->trigger();
    EXPECT_EQ(dialogsRun, 2);
    EXPECT_TRUE(window.matchController()->matchActive());
    EXPECT_EQ(window.state().gameRunning, 1);

    item->trigger(); // aborts without a dialog
    EXPECT_EQ(dialogsRun, 2);
    // gameRunning is already 0 here, while matchActive() is only checked after the wait below.
    EXPECT_EQ(window.state().gameRunning, 0);
    EXPECT_NE(std::find(messages.begin(), messages.end(), "ゲームを中断しました"), messages.end());
    // Events are processed between checks until the controller reports no active match.
    test::waitUntil([&] { return !window.matchController()->matchActive(); },
                    [] { QCoreApplication::processEvents(); });
    EXPECT_FALSE(window.matchController()->matchActive());
    window.shutDown();
}

// Without a stand-in the item runs the real dialog modally; 開始 in it starts the match with
// what it shows and writes the settings of the window.
TEST_F(NewGameDlgTest, TheNewGameItemRunsTheDialog) {
    const test::WorkingDirectory here(dir_.path());
    // Both sides start as players, so the match needs no engine; LastEnd=2 sets the ends entry the
    // dialog opens with.
    test::writeFile(settingsPath(), "[NewGame]\nFirstRadio=1\nSecondRadio=1\nLastEnd=2\n");
    CKestrelDlg::Options options;
    options.settings = SettingsFile(settingsPath());
    options.captureStdout = false;
    options.imageDir = dir_.path();
    options.answerMessageBox = [](const std::string&, const std::string&, MessageButtons) {
        return MessageAnswer::Ok;
    };
    CKestrelDlg window(std::move(options));
    ASSERT_TRUE(window.startUp());

    bool seen = false;
    // Queued before trigger(): the modal dialog's event loop runs the timer, so the lambda finds
    // the dialog as the active modal widget.
    QTimer::singleShot(0, &window, [&seen] {
        // With no modal dialog active, seen stays false and the ASSERT after trigger() fails.
        auto* dialog = dynamic_cast<CNewGameDlg*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        seen = true;
        box(*dialog, Dlg::FirstName)->setText(QStringLiteral("一郎"));
        static_cast<QPushButton*>(dialog->control(Dlg::StartButton))->click();
    });
    window.menuAction(kCommandNewGame)->trigger();
    ASSERT_TRUE(seen);
    EXPECT_TRUE(window.matchController()->matchActive());
    EXPECT_EQ(window.state().gameRunning, 1);
    // Accepting writes the typed name into the settings file the window was given.
    EXPECT_EQ(stored("Player", "First"), "一郎");
    // The ends choice was not touched in the dialog, so the stored value stays 2.
    EXPECT_EQ(stored("NewGame", "LastEnd"), "2");

    window.shutDown();
    // After shutDown the controller may be null, so the check accepts either no controller or an
    // inactive one.
    EXPECT_FALSE(window.matchController() && window.matchController()->matchActive());
}

} // namespace
} // namespace kestrel
