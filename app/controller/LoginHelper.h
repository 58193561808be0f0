#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/controller/IAttributionTracker.h"
#include "app/server/AppServerMethods.h"
#include "runtime/core/EventLoop.h"
#include "runtime/core/Lifetime.h"
#include "runtime/value/Value.h"

namespace app {

// One login: waits for the attribution service's answer, then posts "login" with it. Without a
// tracker (a build without the service) the answer is a failure on the next turn of the loop.
class LoginHelper {
public:
    static constexpr const char* NO_TRACKER_DATA = "attribution is not available on this device";

    LoginHelper(AppServerMethods& appServer, rt::Value deviceInfo, AppServer::ReplyCallback onReply,
                std::string accessToken, std::string socialId, IAttributionTracker* tracker, rt::EventLoop* loop);
    ~LoginHelper();
    LoginHelper(const LoginHelper&) = delete;
    LoginHelper& operator=(const LoginHelper&) = delete;

    // The attribution service has answered and the login is posted.
    bool done() const { return mDone; }

private:
    void onAnswer(const std::string& kind, const std::string& data);

    AppServerMethods& mAppServer;
    rt::Value mDeviceInfo;
    AppServer::ReplyCallback mOnReply;
    std::string mAaccessToken;
    std::string mSocialId;
    IAttributionTracker* mTracker;
    std::vector<rt::Subscription> mListeners;  // safe when the tracker goes first
    rt::EventLoop* mLoop;
    bool mDone = false;
    rt::Life mLife;
};

}  // namespace app
