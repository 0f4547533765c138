/*
 * Builds the New Game dialog by absolute placement. Each control is a child of the dialog, set at
 * a rectangle given in dialog units, recorded under its id and linked into the Tab chain in the
 * order it is placed. The constructor shows the stored fields with display(), which also applies
 * the enable rules that the radio toggles keep up afterwards. On 開始 the shown fields go to
 * NewGameForm::confirm, which either refuses with a message or yields settings, kept in result_
 * before the dialog accepts. The browse buttons fill a path box through browse_, which starts as a
 * file dialog.
 */
#include "dialogs/NewGameDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>

namespace kestrel {

namespace {

// The dialog keeps the proportions of its original layout, given in dialog units; one unit
// is this many pixels, enough room for the Japanese texts at 12 px.
constexpr double kUnitX = 1.75;
constexpr double kUnitY = 1.75;
// The whole dialog is 325 by 361 units, which unitsRect turns into 569 by 632 pixels.
constexpr int kWidthUnits = 325;
constexpr int kHeightUnits = 361;

QRect unitsRect(int x, int y, int width, int height) {
    // Rounds to the nearest pixel: 46 units give 46*1.75+0.5 = 81.0, so 81; 14 units give 24.5+0.5
    // = 25. All inputs are non-negative, so truncation rounds correctly.
    const auto px = [](int units, double scale) { return static_cast<int>(units * scale + 0.5); };
    return {px(x, kUnitX), px(y, kUnitY), px(width, kUnitX), px(height, kUnitY)};
}

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

QString text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

// Both directions use UTF-8, so Japanese texts pass unchanged between the form and the controls.
std::string utf8(const QString& text) {
    return text.toStdString();
}

} // namespace

CNewGameDlg::CNewGameDlg(QWidget* parent, SettingsFile settings)
    : QDialog(parent), form_(std::move(settings)), browse_(&CNewGameDlg::browseForEngine) {
    setWindowTitle(text(kCaption));
    setModal(true);
    // The 12 px font is set before any control exists, so every child inherits the size the unit
    // scale was chosen for.
    QFont font = this->font();
    font.setPixelSize(12);
    setFont(font);
    setFixedSize(unitsRect(0, 0, kWidthUnits, kHeightUnits).size());
    buildControls();
    // display() runs last because it writes into every control and then applies the enable rules.
    display(form_.load());
}

void CNewGameDlg::buildControls() {
    // Every control is a direct child placed at its position, created in the order the Tab
    // key visits them; group boxes only frame.
    const auto place = [this](QWidget* widget, int id, QRect rect) {
        widget->setGeometry(rect);
        // Labels and group boxes pass 0 and stay out of controls_, so control() never finds them.
        if (id != 0)
            controls_[id] = widget;
        if (widget->focusPolicy() != Qt::NoFocus) {
            if (!tabOrder_.empty())
                QWidget::setTabOrder(tabOrder_.back(), widget);
            tabOrder_.push_back(widget);
        }
        return widget;
    };
    const auto group = [&](const char* caption, QRect rect) {
        auto* box = new QGroupBox(text(caption), this);
        // NoFocus is set before place(), which keeps group boxes out of the Tab chain.
        box->setFocusPolicy(Qt::NoFocus);
        place(box, 0, rect);
        box->lower(); // behind the controls it frames
    };
    const auto label = [&](const char* caption, QRect rect, Qt::Alignment align) {
        auto* widget = new QLabel(text(caption), this);
        // Vertical centring is always added to the horizontal alignment a caller gives.
        widget->setAlignment(align | Qt::AlignVCenter);
        place(widget, 0, rect);
    };
    const auto radio = [&](const char* caption, int id, QRect rect) {
        auto* button = new QRadioButton(text(caption), this);
        place(button, id, rect);
        return button;
    };
    const auto edit = [&](int id, QRect rect, bool digitsOnly, bool rightAligned) {
        auto* box = new QLineEdit(this);
        // The validator accepts only digits or an empty text; it is parented to the box, which
        // deletes it.
        if (digitsOnly)
            box->setValidator(
                new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), box));
        if (rightAligned)
            box->setAlignment(Qt::AlignRight);
        place(box, id, rect);
        return box;
    };
    const auto button = [&](const char* caption, int id, QRect rect) {
        auto* push = new QPushButton(text(caption), this);
        place(push, id, rect);
        return push;
    };
    // Each side's pair and the series pair are a group of their own, although they share
    // the dialog as their parent.
    const auto exclusive = [this](QRadioButton* a, QRadioButton* b) {
        // A QButtonGroup makes its buttons exclusive among themselves only, not across every radio
        // button of the dialog.
        auto* buttons = new QButtonGroup(this);
        buttons->addButton(a);
        buttons->addButton(b);
    };

    group("先手", unitsRect(12, 12, 300, 78));
    firstPlayer_ = radio("プレイヤー", FirstPlayer, unitsRect(30, 30, 47, 10));
    firstEngine_ = radio("思考エンジン", FirstEngine, unitsRect(30, 48, 57, 10));
    firstPath_ = edit(FirstPath, unitsRect(96, 46, 156, 14), false, false);
    firstBrowse_ = button("...", FirstBrowse, unitsRect(258, 46, 42, 14));
    group("後手", unitsRect(12, 102, 300, 78));
    secondPlayer_ = radio("プレイヤー", SecondPlayer, unitsRect(30, 120, 47, 10));
    secondEngine_ = radio("思考エンジン", SecondEngine, unitsRect(30, 138, 57, 10));
    secondPath_ = edit(SecondPath, unitsRect(96, 136, 156, 14), false, false);
    secondBrowse_ = button("...", SecondBrowse, unitsRect(258, 136, 42, 14));
    // No helper builds a combo box. Placed here, it follows the second side's browse button in Tab
    // order, although it sits at the bottom of the dialog.
    ends_ = new QComboBox(this);
    place(ends_, EndsList, unitsRect(85, 342, 48, 14));
    label("試合エンド数", unitsRect(24, 342, 48, 12), Qt::AlignHCenter);
    label("思考時間[秒]", unitsRect(204, 72, 52, 14), Qt::AlignLeft);
    firstTime_ = edit(FirstTime, unitsRect(258, 72, 42, 14), true, true);
    label("思考時間[秒]", unitsRect(204, 162, 52, 14), Qt::AlignLeft);
    secondTime_ = edit(SecondTime, unitsRect(258, 162, 42, 14), true, true);
    // The name boxes are placed after the time boxes, so Tab reaches them late even though they
    // sit at the top of each side's frame.
    firstName_ = edit(FirstName, unitsRect(96, 28, 156, 14), false, false);
    secondName_ = edit(SecondName, unitsRect(96, 118, 156, 14), false, false);
    label("※思考時間を 0[秒] に設定すると 思考時間を無制限として動作します",
          unitsRect(80, 186, 232, 10), Qt::AlignLeft);
    games_ = edit(GamesBox, unitsRect(114, 240, 42, 14), true, true);
    group("連続対戦", unitsRect(12, 204, 156, 60));
    QPushButton* start = button("開始", StartButton, unitsRect(198, 340, 50, 14));
    start->setDefault(true);
    button("キャンセル", CancelButton, unitsRect(258, 340, 50, 14));
    seriesOff_ = radio("なし", SeriesOff, unitsRect(30, 222, 29, 10));
    seriesOn_ = radio("あり", SeriesOn, unitsRect(30, 240, 28, 10));
    label("試合回数", unitsRect(72, 240, 38, 14), Qt::AlignLeft);
    group("乱数", unitsRect(176, 204, 135, 32));
    random_ = edit(RandomBox, unitsRect(258, 217, 42, 14), false, true);
    label("乱数", unitsRect(230, 217, 24, 14), Qt::AlignLeft);
    label("※不正な文字列は0.0になります", unitsRect(190, 240, 120, 10), Qt::AlignRight);
    group("連続対戦のオプション", unitsRect(14, 278, 155, 55));
    changeSides_ = new QCheckBox(text("試合ごとに先手・後手を入れ替える"), this);
    place(changeSides_, ChangeSides, unitsRect(22, 292, 145, 10));

    exclusive(firstPlayer_, firstEngine_);
    exclusive(secondPlayer_, secondEngine_);
    exclusive(seriesOff_, seriesOn_);

    // The list holds exactly kEndsEntries items, so endsEntry in display() and fields() is a
    // position in that list.
    for (int position = 0; position < NewGameFields::kEndsEntries; ++position)
        ends_->addItem(text(NewGameForm::endsEntryText(position)));

    // Only the player buttons are watched. In an exclusive pair, choosing the engine unchecks the
    // player button, which fires toggled as well.
    connect(firstPlayer_, &QRadioButton::toggled, this, [this] { applySide(true); });
    connect(secondPlayer_, &QRadioButton::toggled, this, [this] { applySide(false); });
    connect(seriesOn_, &QRadioButton::toggled, this, [this] { applySeries(); });
    connect(firstBrowse_, &QPushButton::clicked, this, [this] { browse(firstPath_); });
    connect(secondBrowse_, &QPushButton::clicked, this, [this] { browse(secondPath_); });
    connect(start, &QPushButton::clicked, this, [this] { confirm(); });
    // The cancel button has no member of its own, so it is fetched through the id button()
    // registered it under above.
    connect(static_cast<QPushButton*>(controls_.at(CancelButton)), &QPushButton::clicked, this,
            &QDialog::reject);
}

QWidget* CNewGameDlg::control(int id) const {
    const auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second;
}

void CNewGameDlg::display(const NewGameFields& fields) {
    firstName_->setText(text(fields.firstName));
    firstPath_->setText(text(fields.firstEngine));
    secondName_->setText(text(fields.secondName));
    secondPath_->setText(text(fields.secondEngine));
    games_->setText(text(fields.gamesText));
    (fields.series ? seriesOn_ : seriesOff_)->setChecked(true);
    (fields.firstIsPlayer ? firstPlayer_ : firstEngine_)->setChecked(true);
    (fields.secondIsPlayer ? secondPlayer_ : secondEngine_)->setChecked(true);
    ends_->setCurrentIndex(fields.endsEntry);
    firstTime_->setText(text(fields.firstTimeText));
    secondTime_->setText(text(fields.secondTimeText));
    random_->setText(text(fields.randomText));
    changeSides_->setChecked(fields.changePlayer);
    // The toggles above fire only on a change; apply the rules for the state as shown.
    applySide(true);
    applySide(false);
    applySeries();
}

// A side's disabled box keeps its text, so switching back restores the earlier entry.
void CNewGameDlg::applySide(bool firstSide) {
    const bool player = (firstSide ? firstPlayer_ : secondPlayer_)->isChecked();
    (firstSide ? firstName_ : secondName_)->setEnabled(player);
    (firstSide ? firstPath_ : secondPath_)->setEnabled(!player);
    (firstSide ? firstBrowse_ : secondBrowse_)->setEnabled(!player);
}

void CNewGameDlg::applySeries() {
    // The games count and the side swap only matter for a series, so both follow the あり button.
    const bool series = seriesOn_->isChecked();
    games_->setEnabled(series);
    changeSides_->setEnabled(series);
}

NewGameFields CNewGameDlg::fields() const {
    NewGameFields fields;
    fields.firstIsPlayer = firstPlayer_->isChecked();
    fields.secondIsPlayer = secondPlayer_->isChecked();
    fields.firstName = utf8(firstName_->text());
    fields.firstEngine = utf8(firstPath_->text());
    fields.secondName = utf8(secondName_->text());
    fields.secondEngine = utf8(secondPath_->text());
    fields.series = seriesOn_->isChecked();
    fields.gamesText = utf8(games_->text());
    // currentIndex is -1 when the list has no selection.
    fields.endsEntry = ends_->currentIndex();
    fields.firstTimeText = utf8(firstTime_->text());
    fields.secondTimeText = utf8(secondTime_->text());
    fields.randomText = utf8(random_->text());
    fields.changePlayer = changeSides_->isChecked(); // read even while disabled
    return fields;
}

QString CNewGameDlg::browseForEngine(QWidget* parent) {
    QFileDialog dialog(parent);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // The file dialog opens in the process's working directory, not in the folder of the path
    // already typed.
    dialog.setDirectory(QDir::currentPath());
    // Executables have no telling extension here: list executable files and the folders.
    dialog.setFilter(QDir::AllDirs | QDir::Files | QDir::Executable | QDir::NoDot);
    // Cancelling returns an empty string, which browse() treats as no choice.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    // The path is made absolute, so it does not depend on the directory the file dialog was
    // browsing.
    return QFileInfo(dialog.selectedFiles().front()).absoluteFilePath();
}

void CNewGameDlg::browse(QLineEdit* pathBox) {
    // Without a chooser, or when nothing is chosen, the box keeps its text.
    const QString chosen = browse_ ? browse_(this) : QString();
    if (!chosen.isEmpty())
        pathBox->setText(chosen);
}

void CNewGameDlg::confirm() {
    // All checking and parsing happens in NewGameForm::confirm; here the result is only shown as a
    // refusal or kept.
    const NewGameForm::Outcome outcome = form_.confirm(fields());
    if (outcome.refusal) {
        if (notice_)
            notice_(outcome.refusal->text, outcome.refusal->caption);
        else
            QMessageBox::warning(this, text(outcome.refusal->caption), text(outcome.refusal->text));
        return;
    }
    // result_ is set only for an accepted form, just before the dialog closes as Accepted.
    result_ = *outcome.settings;
    accept();
}

} // namespace kestrel
