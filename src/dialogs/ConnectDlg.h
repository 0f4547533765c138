// The Connect dialog: the server's address and port, the login ID and password and the
// display name. Its checks and what it stores belong to ConnectForm; this class builds the
// controls, moves texts in and out and asks the no-engine question.
#pragma once

#include "client/ConnectForm.h"
#include "client/ConnectRequest.h"
#include "settings/SettingsFile.h"

#include <QDialog>

#include <functional>
#include <map>
#include <optional>
#include <string>

class QLineEdit;

namespace kestrel {

class CConnectDlg : public QDialog {
public:
    enum Id : int {
        AddressBox = 1000,
        PortBox = 1001,
        IdBox = 1002,
        PasswordBox = 1003,
        NameBox = 1004,
        ConnectButton = 1,
    };

    // Tells the user why 接続 was refused: a message box unless replaced.
    using Notice = std::function<void(const std::string& text, const std::string& caption)>;
    // Asks a Yes/No question; true for Yes. A message box unless replaced.
    using Question = std::function<bool(const std::string& text, const std::string& caption)>;

    // `relayInUse` tells whether an engine will answer the server.
    CConnectDlg(QWidget* parent, SettingsFile settings, bool relayInUse);
    // The password is wiped from the box when the dialog goes.
    ~CConnectDlg() override;

    // What the connection needs, once the dialog closed with 接続.
    const std::optional<ConnectRequest>& request() const { return request_; }

    QWidget* control(int id) const;
    ConnectFields fields() const;

    void setNotice(Notice notice) { notice_ = std::move(notice); }
    void setQuestion(Question question) { question_ = std::move(question); }

private:
    void confirm();

    ConnectForm form_;
    bool relayInUse_;
    std::optional<ConnectRequest> request_;
    Notice notice_;
    Question question_;
    std::map<int, QWidget*> controls_;
    QLineEdit* address_ = nullptr;
    QLineEdit* port_ = nullptr;
    QLineEdit* id_ = nullptr;
    QLineEdit* password_ = nullptr;
    QLineEdit* name_ = nullptr;
};

} // namespace kestrel
