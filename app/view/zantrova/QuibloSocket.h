#pragma once
#include <string>

#include "app/view/zantrova/ISocketChangeListener.h"
#include "app/view/zantrova/mySocketOpen.h"

namespace app {

// The application's one math socket: the line client that also shows every text it sends or
// reads to the lobby's observer, and tells it of each new connection.
class QuibloSocket : public mySocketOpen {
public:
    QuibloSocket(rt::EventLoop& loop, ISocketChangeListener* listener);

    // Nothing at all while not connected. Otherwise a non-empty text goes to the observer
    // first, then out as UTF-8 bytes, flushed.
    void send(const std::string& text) override;
    // Every byte available; a non-empty text is shown to the observer before it is returned.
    std::string read() override;

    ISocketChangeListener* getSocketListener() const { return mSocketChangeListener; }

private:
    ISocketChangeListener* mSocketChangeListener;
};

}  // namespace app
