/*
 * Holds a login back until attribution data or its failure arrives, then posts it with that text.
 * Construction starts the wait, and onAnswer ends it once.
 */
#include "app/controller/LoginHelper.h"

#include "app/log/Log.h"
#include "app/log/LogType.h"
#include "runtime/core/Trace.h"

namespace app {

LoginHelper::LoginHelper(AppServerMethods& appServer, rt::Value deviceInfo, AppServer::ReplyCallback onReply,
                         std::string accessToken, std::string socialId, IAttributionTracker* tracker,
                         rt::EventLoop* loop)
    : mAppServer(appServer),
      mDeviceInfo(std::move(deviceInfo)),
      mOnReply(std::move(onReply)),
      mAaccessToken(std::move(accessToken)),
      mSocialId(std::move(socialId)),
      mTracker(tracker),
      mLoop(loop) {
    // With no loop either, nothing is posted and done() stays false.
    if (mTracker == nullptr) {
        if (mLoop != nullptr) {
            mLoop->post(mLife.bind([this] { onAnswer(IAttributionTracker::CONVERSION_DATA_FAILED, NO_TRACKER_DATA); }));
        }
        return;
    }
    for (const char* kind :
         {IAttributionTracker::CONVERSION_DATA_LOADED, IAttributionTracker::CONVERSION_DATA_FAILED}) {
        // Both subscriptions come before getConversionData, so an answer raised during that call
        // is not missed.
        mListeners.push_back(rt::listen(*mTracker, kind, [this, kind](rt::Event& e) {
            const std::string* data = e.dataAs<std::string>();
            onAnswer(kind, data ? *data : std::string());
        }));
    }
    mTracker->getConversionData();
}

LoginHelper::~LoginHelper() = default;

void LoginHelper::onAnswer(const std::string& kind, const std::string& data) {
    // The first answer wins: a later one must not post a second login. An event without text logs
    // in with an empty string.
    if (mDone) return;
    mDone = true;
    mListeners.clear();
    Log::getInstance().addToLog(LogType::PLATFORM, "-- Event: " + kind + "; Data: " + data);
    mAppServer.login(mDeviceInfo, mOnReply, mAaccessToken, mSocialId, data);
}

}  // namespace app
