#pragma once
#include <cstdint>
#include <string>

namespace app {

// What the math socket calls on the machine shell that connected it last.
class ISocketShell {
public:
    virtual ~ISocketShell() = default;
    // A connection attempt starts: "" for the first after connectToServer, "(n)" for attempt n.
    virtual void onReconnect(const std::string& text) = 0;
    // The connection is up: 0, then 1 once the socket is ready for the session.
    virtual void onConnect(int state) = 0;
    virtual void onDisconnect() = 0;
    // Data arrived; the shell reads it.
    virtual void onSocketDataIn() = 0;
    // Exactly 1: reconnect after a close.
    virtual uint32_t autoReconnect() = 0;
};

}  // namespace app
