// What a server connection tells its front: the window's presenter turns it into captions,
// menus and questions; the headless client into console lines and reconnection.
#pragma once

#include <string_view>

namespace kestrel {

class ConnectionEvents {
public:
    virtual ~ConnectionEvents() = default;
    // Connecting failed for `reason`; true tries again. Runs on the connection's thread, which
    // waits for the answer.
    virtual bool retryConnect(std::string_view reason) = 0;
    // Connected; LOGIN is sent next.
    virtual void connectionOpened() = 0;
    // One message from the server, in order, on the connection's thread.
    virtual void serverMessage(std::string_view message) = 0;
    // The connection has ended: closed by us, by the server or by an error. Said once per
    // connection that was opened, and once more when the thread finishes after a disconnect.
    virtual void connectionClosed() = 0;
};

} // namespace kestrel
