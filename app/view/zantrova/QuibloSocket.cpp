/*
 * Reports connections and non-empty texts to an observer, when there is one, and leaves the
 * transfer itself to the base class.
 */
#include "app/view/zantrova/QuibloSocket.h"

namespace app {

QuibloSocket::QuibloSocket(rt::EventLoop& loop, ISocketChangeListener* listener)
    : mySocketOpen(loop), mSocketChangeListener(listener) {
    addEventListener(CONNECT, [this](rt::Event&) {
        if (mSocketChangeListener) mSocketChangeListener->onSocketConnect();
    });
}

void QuibloSocket::send(const std::string& text) {
    if (!connected()) return;
    if (!text.empty() && mSocketChangeListener) mSocketChangeListener->parseSocketDataOut(text);
    // An empty text skips the observer but is still passed on to the base class.
    mySocketOpen::send(text);
}

std::string QuibloSocket::read() {
    std::string text = mySocketOpen::read();
    if (!text.empty() && mSocketChangeListener) mSocketChangeListener->parseSocketDataIn(text);
    return text;
}

}  // namespace app
