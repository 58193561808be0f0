#include "app/view/zantrova/QuibloCrypt.h"

#include "app/view/zantrova/QuibloSocket.h"

namespace app {

QuibloCrypt::QuibloCrypt(std::function<void()> onClose, QuibloSocket* socket)
    : mOnClose(std::move(onClose)), mSocket(socket) {
    if (mSocket) mSocketLife = mSocket->lifeToken();
}

QuibloCrypt::~QuibloCrypt() {
    if (mErrorListener != 0 && !mApplicationLife.expired()) mApplication->removeEventListener(mErrorListener);
    if (mCloseListener != 0 && !mSocketLife.expired()) mSocket->removeEventListener(mCloseListener);
}

void QuibloCrypt::setStage(rt::Application* application) {
    if (application && mErrorListener == 0) {
        mApplication = application;
        mApplicationLife = application->lifeToken();
        mErrorListener = application->addEventListener(rt::Application::UNCAUGHT_ERROR, [](rt::Event& e) {
            e.stopImmediatePropagation();
            e.preventDefault();
        });
    }
    if (mSocket && mCloseListener == 0) {
        mCloseListener = mSocket->addEventListener(rt::TcpSocket::CLOSE, [this](rt::Event&) {
            if (mOnClose) mOnClose();
        });
    }
}

}  // namespace app
