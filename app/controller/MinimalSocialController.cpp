/*
 * A login is answered from a task posted to the loop, not inside the call, and that task holds a
 * weak token, so the callback is dropped if the controller is destroyed first.
 */
#include "app/controller/MinimalSocialController.h"

#include "app/controller/SocialNetwork.h"
#include "runtime/core/Trace.h"

namespace app {

MinimalSocialController::MinimalSocialController(rt::EventLoop* loop) : mLoop(loop) {}

MinimalSocialController::~MinimalSocialController() { *mAlive = false; }

void MinimalSocialController::login(const SocialNetwork* network, LoginCallback callback) {
    if (network == nullptr || !callback) return;
    rt::traceWarning("social", "no social network on this build: the " + network->getId() + " login fails");
    mLoop->post([cb = std::move(callback), alive = std::weak_ptr<bool>(mAlive)] {
        if (!alive.expired()) cb(LoginResult{});
    });
}

}  // namespace app
