#pragma once
#include <functional>

#include "app/view/zantrova/CryptOpen.h"
#include "runtime/core/Application.h"
#include "runtime/core/Events.h"
#include "runtime/core/Lifetime.h"

namespace app {

class QuibloSocket;

// The slot host's socket holder: hands the lobby's socket to each machine, passes the
// server's close of the connection on to the host, and takes errors that escape a handler
// where the application has no handler of its own.
class QuibloCrypt : public CryptOpen {
public:
    QuibloCrypt(std::function<void()> onClose, QuibloSocket* socket);
    QuibloCrypt(const QuibloCrypt&) = delete;
    QuibloCrypt& operator=(const QuibloCrypt&) = delete;

    QuibloSocket* getCrypt() const override { return mSocket.get(); }

    // Once, when the host is first on the display: a silent handler of uncaught errors on the
    // application, and the socket's close notice to the close callback. The application's own
    // handler, registered before, stops the errors it takes, so this one acts only without it.
    void setStage(rt::Application* application);

private:
    std::function<void()> mOnClose;
    rt::Weak<QuibloSocket> mSocket;
    rt::Subscription mErrorListener;
    rt::Subscription mCloseListener;
};

}  // namespace app
