// The New Game dialog: who plays each side, the number of ends, the thinking times, the
// randomness and the series. Its contents and the work of 開始 belong to NewGameForm; this
// class only builds the controls, applies their enabling rules and moves texts in and out.
#pragma once

#include "settings/NewGameForm.h"
#include "settings/NewGameSettings.h"
#include "settings/SettingsFile.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <map>
#include <string>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kestrel {

class CNewGameDlg : public QDialog {
public:
    static constexpr const char* kCaption = "新しいゲーム";

    // Control ids, kept so that tests and the window name the controls as the user sees them.
    enum Id : int {
        FirstPath = 1000,
        SecondPath = 1001,
        FirstName = 1002,
        SecondName = 1003,
        FirstTime = 1004,
        SecondTime = 1005,
        FirstPlayer = 1039,
        FirstEngine = 1040,
        SecondPlayer = 1041,
        SecondEngine = 1042,
        EndsList = 1044,
        SecondBrowse = 1052,
        FirstBrowse = 1053,
        GamesBox = 1055,
        SeriesOn = 1056,
        SeriesOff = 1057,
        RandomBox = 1058,
        ChangeSides = 1061,
        StartButton = 1,
        CancelButton = 2,
    };

    // Tells the user why 開始 was refused: text, caption. A message box unless replaced.
    using Notice = std::function<void(const std::string& text, const std::string& caption)>;
    // Asks for an engine's executable; an empty text when the user cancels.
    using Browse = std::function<QString(QWidget* parent)>;

    explicit CNewGameDlg(QWidget* parent, SettingsFile settings = SettingsFile());

    // What the New Game command reads after the dialog closed with 開始.
    const NewGameSettings& newGameSettings() const { return result_; }

    QWidget* control(int id) const;
    // The controls that take the focus, in the order the Tab key visits them.
    const std::vector<QWidget*>& tabOrder() const { return tabOrder_; }
    // The dialog's present contents, as 開始 would take them.
    NewGameFields fields() const;

    void setNotice(Notice notice) { notice_ = std::move(notice); }
    void setBrowse(Browse browse) { browse_ = std::move(browse); }

    // Any executable file, starting in the working directory.
    static QString browseForEngine(QWidget* parent);

private:
    void buildControls();
    void display(const NewGameFields& fields);
    void applySide(bool firstSide);
    void applySeries();
    void browse(QLineEdit* pathBox);
    void confirm();

    NewGameForm form_;
    NewGameSettings result_;
    Notice notice_;
    Browse browse_;
    std::map<int, QWidget*> controls_;
    std::vector<QWidget*> tabOrder_;

    QRadioButton* firstPlayer_ = nullptr;
    QRadioButton* firstEngine_ = nullptr;
    QRadioButton* secondPlayer_ = nullptr;
    QRadioButton* secondEngine_ = nullptr;
    QRadioButton* seriesOff_ = nullptr;
    QRadioButton* seriesOn_ = nullptr;
    QLineEdit* firstPath_ = nullptr;
    QLineEdit* secondPath_ = nullptr;
    QLineEdit* firstName_ = nullptr;
    QLineEdit* secondName_ = nullptr;
    QLineEdit* firstTime_ = nullptr;
    QLineEdit* secondTime_ = nullptr;
    QLineEdit* games_ = nullptr;
    QLineEdit* random_ = nullptr;
    QPushButton* firstBrowse_ = nullptr;
    QPushButton* secondBrowse_ = nullptr;
    QComboBox* ends_ = nullptr;
    QCheckBox* changeSides_ = nullptr;
};

} // namespace kestrel
