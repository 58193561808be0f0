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
class Vkontakte {
public:
    using Callback = std::function<void(const rt::Value&)>;

    static constexpr const char* EXTENSION_ID = "org.quiblo.extensions.vkontakte";
    static constexpr const char* CONTEXT_TYPE = "VkAPI";
    static constexpr double REQUEST_SPACING_MS = 350;

    // Native function names and the extra callback key.
    struct NativeMethods {
        static constexpr const char* INIT = "init";
        static constexpr const char* GET_ACCESS_TOKEN = "getAccessToken";
        static constexpr const char* AUTHORISE = "authorise";
        static constexpr const char* LOGOUT = "logout";
        static constexpr const char* REQUEST_TO_API = "requestToApi";
        static constexpr const char* HANDLE_OPEN_URL = "handleOpenURL";
        static constexpr const char* GET_FINGERPRINTS = "getFingerprints";
        static constexpr const char* REFRESH_TOKEN = "refreshToken";
    };
    struct IncomingMessages {
        static constexpr const char* RECEIVED_NEW_TOKEN = "vkSdkReceivedNewToken";
        static constexpr const char* DID_NOT_LOGIN = "OkApiDidNotLogin";
        static constexpr const char* USER_DENIED_ACCESS = "vkSdkUserDeniedAccess";
        static constexpr const char* DID_EXTEND_TOKEN = "OkApiDidExtendToken";
        static constexpr const char* DID_NOT_EXTEND_TOKEN = "OkApiDidNotExtendToken";
        static constexpr const char* REQUEST_COMPLETE = "ANEVKApiRequestComplete";
        static constexpr const char* REQUEST_FAILED = "ANEVKApiRequestFailed";
        static constexpr const char* DID_LOGOUT = "OkApiDidLogout";
    };

    static bool isSupported();
    static void enableLogs(bool value);
    static void init(const std::string& appId, const std::string& invokeUrl);
    static void login(Callback complete, Callback error, rt::Value scopes = {});
    static void logout(Callback complete, Callback error);
    static void getAccessToken(Callback complete, Callback error);
    static void requestToApi(const std::string& methodName, const std::string& httpMethod, const rt::Value& parameters,
                             Callback complete, Callback error);
    static std::string fingerprints();

    // The bridge object, null before init (tests read its state).
    static SocialNativeBridge* bridge();
    static int pendingRequests();
    static const std::string& invokeUrl();
    // Back to the state before any init (the application's end, tests).
    static void reset();
};

}  // namespace app
