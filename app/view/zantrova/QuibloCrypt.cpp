/*
 * Swallows uncaught application errors and forwards the socket's close to a callback, through two
 * subscriptions that are each made only while not already active.
 */
#include "app/view/zantrova/QuibloCrypt.h"

#include "app/view/zantrova/QuibloSocket.h"

namespace app {

QuibloCrypt::QuibloCrypt(std::function<void()> onClose, QuibloSocket* socket)
    : mOnClose(std::move(onClose)), mSocket(socket) {}

void QuibloCrypt::setStage(rt::Application* application) {
    // Without an application this half is skipped, and a later call can still subscribe.
    if (application && !mErrorListener.active()) {
        mErrorListener = rt::listen(*application, rt::Application::UNCAUGHT_ERROR, [](rt::Event& e) {
            e.stopImmediatePropagation();
            e.preventDefault();
        });
    }
    if (mSocket && !mCloseListener.active()) {
        mCloseListener = rt::listen(*mSocket.get(), rt::TcpSocket::CLOSE, [this](rt::Event&) {
            if (mOnClose) mOnClose();
        });
    }
}

}  // namespace app
