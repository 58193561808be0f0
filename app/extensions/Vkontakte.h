#pragma once
#include <functional>
#include <memory>
#include <string>

#include "app/extensions/SocialNativeBridge.h"

namespace app {

// The bridge to VK's native half ("org.quiblo.extensions.vkontakte"). Class-level operations act
// on the one bridge object that init makes; before init they raise "Call init function first.".
// Web-API requests are spread out: each waits REQUEST_SPACING_MS for every request still
// unanswered when it was made.
class Vkontakte : public SocialBridgeFacade<Vkontakte> {
public:
    static constexpr const char* EXTENSION_ID = "org.quiblo.extensions.vkontakte";
    static constexpr const char* CONTEXT_TYPE = "VkAPI";
    static constexpr double REQUEST_SPACING_MS = 350;

    // Native function names and the extra callback key.
    struct NativeMethods : SocialNativeMethods {
        static constexpr const char* GET_FINGERPRINTS = "getFingerprints";
        static constexpr const char* REFRESH_TOKEN = "refreshToken";
    };
    struct IncomingMessages : SocialIncomingMessages {
        static constexpr const char* RECEIVED_NEW_TOKEN = "vkSdkReceivedNewToken";
        static constexpr const char* USER_DENIED_ACCESS = "vkSdkUserDeniedAccess";
        static constexpr const char* REQUEST_COMPLETE = "ANEVKApiRequestComplete";
        static constexpr const char* REQUEST_FAILED = "ANEVKApiRequestFailed";
    };

    static const SocialNativeBridge::Names& names();
    static void init(const std::string& appId, const std::string& invokeUrl);
    static void login(Callback complete, Callback error, rt::Value scopes = {});
    static std::string fingerprints();
    static int pendingRequests();
    static const std::string& invokeUrl();
};

}  // namespace app
