// Shows a server connection in the window: the caption with its connection word, the menu
// changes while connected, the replay shut off, the retry question, and every server message
// echoed on the console and applied by the client handler.
#pragma once

#include "client/ClientHandler.h"
#include "client/ConnectionEvents.h"
#include "viewer/Viewer.h"

#include <atomic>
#include <string>

namespace kestrel {

class ConnectionPresenter final : public ConnectionEvents {
public:
    static constexpr const char* kConnectText = "ネットワーク対戦(&C)";
    static constexpr const char* kDisconnectText = "ネットワーク対戦の切断(&C)";
    static constexpr const char* kRetryQuestion =
        "サーバーが見つかりませんでした\n再接続を行いますか？";
    static constexpr const char* kRetryCaption = "接続エラー";

    // "<title> - 接続" or "<title> - 未接続".
    static std::string captionFor(const std::string& appTitle, bool connected);

    explicit ConnectionPresenter(Viewer& viewer) : viewer_(viewer) {}

    // Where server messages go; set once the handler exists, before any connection.
    void deliverTo(ClientHandler& handler) { handler_ = &handler; }

    bool retryConnect(std::string_view reason) override;
    void connectionOpened() override;
    void serverMessage(std::string_view message) override;
    void connectionClosed() override;

private:
    Viewer& viewer_;
    std::atomic<ClientHandler*> handler_{nullptr};
};

} // namespace kestrel
