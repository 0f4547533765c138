/*
 * Builds the Connect dialog as a grid of labelled, length-limited line edits and fills them from
 * the stored settings, leaving the password box empty. On 接続 the typed fields are checked by
 * ConnectForm and stored. When no engine will answer, the user is asked whether to go on; only
 * then is the request kept and the dialog accepted. Notice and question callbacks can replace the
 * message boxes.
 */
#include "dialogs/ConnectDlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace kestrel {
namespace {

QString text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

std::string utf8(const QLineEdit* box) {
    return box->text().toStdString();
}

} // namespace

CConnectDlg::CConnectDlg(QWidget* parent, SettingsFile settings, bool relayInUse)
    : QDialog(parent), form_(std::move(settings)), relayInUse_(relayInUse) {
    setWindowTitle(text(ConnectForm::kCaption));
    setModal(true);
    auto* grid = new QGridLayout(this);
    // Each box gets its label in column 0 and its form's length limit. It is registered in
    // controls_ under its id so that control() finds it, and returned for the named member.
    const auto box = [&](int row, int id, const char* label, std::size_t limit) {
        grid->addWidget(new QLabel(QString::fromUtf8(label), this), row, 0);
        auto* edit = new QLineEdit(this);
        edit->setMaxLength(static_cast<int>(limit));
        grid->addWidget(edit, row, 1);
        controls_[id] = edit;
        return edit;
    };
    address_ = box(0, AddressBox, "IPアドレス：", ConnectForm::kAddressLimit);
    port_ = box(1, PortBox, "ポート番号：", ConnectForm::kPortLimit);
    id_ = box(2, IdBox, "ID：英数字（4~16字）", ConnectForm::kIdLimit);
    password_ = box(3, PasswordBox, "パスワード：英数字（4~8字）", ConnectForm::kPasswordLimit);
    password_->setEchoMode(QLineEdit::Password);
    name_ = box(4, NameBox, "表示名：英数字（16字以内）", ConnectForm::kNameLimit);

    auto* connectButton = new QPushButton(QString::fromUtf8("接続"), this);
    connectButton->setDefault(true);
    controls_[ConnectButton] = connectButton;
    grid->addWidget(connectButton, 5, 1, Qt::AlignRight);
    connect(connectButton, &QPushButton::clicked, this, [this] { confirm(); });

    // The password is not written back into its box, so it has to be typed on each opening.
    const ConnectFields opening = form_.load();
    address_->setText(text(opening.address));
    port_->setText(text(opening.port));
    id_->setText(text(opening.id));
    name_->setText(text(opening.name));
}

CConnectDlg::~CConnectDlg() {
    password_->clear();
}

QWidget* CConnectDlg::control(int id) const {
    const auto it = controls_.find(id);
    // An unknown id gives nullptr and adds nothing to the map.
    return it == controls_.end() ? nullptr : it->second;
}

ConnectFields CConnectDlg::fields() const {
    return ConnectFields{utf8(address_), utf8(port_), utf8(id_), utf8(password_), utf8(name_)};
}

void CConnectDlg::confirm() {
    ConnectFields typed = fields();
    // A refusal leaves the dialog open with request_ unset, so the user can correct the fields.
    if (const std::optional<std::string> refusal = ConnectForm::check(typed)) {
        if (notice_)
            notice_(*refusal, ConnectForm::kErrorCaption);
        else
            QMessageBox(QMessageBox::NoIcon, text(ConnectForm::kErrorCaption), text(*refusal),
                        QMessageBox::Ok, this)
                .exec();
        return;
    }
    // The fields are stored before the engine question, so they are kept even when the answer is
    // No.
    form_.store(typed);
    if (!relayInUse_) {
        const bool goOn =
            question_
                ? question_(ConnectForm::kNoEngineQuestion, ConnectForm::kNoEngineCaption)
                : QMessageBox::question(this, text(ConnectForm::kNoEngineCaption),
                                        text(ConnectForm::kNoEngineQuestion),
                                        QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
        if (!goOn)
            return;
    }
    // request_ is set only here, just before accept(), so a dialog closed any other way leaves
    // request() empty.
    request_ = ConnectForm::request(typed);
    accept();
}

} // namespace kestrel
