/*
 * Reacts to connection events by switching the caption and menus between connected and unconnected
 * states. It asks whether to retry a failed connect and passes each server line to the console and
 * the client handler.
 */
#include "viewer/ConnectionPresenter.h"

namespace kestrel {

std::string ConnectionPresenter::captionFor(const std::string& appTitle, bool connected) {
    return appTitle + (connected ? " - 接続" : " - 未接続");
}

bool ConnectionPresenter::retryConnect(std::string_view) {
    // The reason is not shown, and only a Yes answer retries.
    return viewer_.messageBox(kRetryQuestion, kRetryCaption, MessageButtons::YesNo,
                              MessageIcon::Warning) == MessageAnswer::Yes;
}

void ConnectionPresenter::connectionOpened() {
    viewer_.setCaption(captionFor(viewer_.state().appTitle(), true));
    viewer_.setMenuItemEnabled(kNewGameItem, false);
    viewer_.setMenuItemEnabled(kEngineItem, false);
    viewer_.setMenuItemText(kNetworkItem, kDisconnectText);
    viewer_.setMenuItemEnabled(kOpenLogItem, false);
    for (ControlId button : kReplayButtons)
        viewer_.setControlEnabled(button, false);
    // Clearing the replay log path leaves no replay open while connected.
    viewer_.state().setReplayLogPath({});
}

void ConnectionPresenter::serverMessage(std::string_view message) {
    // Messages are echoed only while the console is shown.
    if (viewer_.state().consoleShown == 1) {
        std::string echo(message);
        echo.push_back('\n');
        viewer_.consoleWrite(echo);
    }
    // Until deliverTo has run, a message is at most echoed and never applied.
    if (ClientHandler* handler = handler_.load())
        handler->handleClientLine(message, true);
}

void ConnectionPresenter::connectionClosed() {
    viewer_.setCaption(captionFor(viewer_.state().appTitle(), false));
    viewer_.setMenuItemEnabled(kNewGameItem, true);
    viewer_.setMenuItemEnabled(kEngineItem, true);
    viewer_.setMenuItemText(kNetworkItem, kConnectText);
    viewer_.setMenuItemEnabled(kOpenLogItem, true);
}

} // namespace kestrel
