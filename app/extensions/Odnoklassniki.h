#pragma once
#include <functional>
#include <string>

#include "app/extensions/SocialNativeBridge.h"

namespace app {

// The bridge to OK's native half ("org.quiblo.extentions.odnoklassniki", spelt so). Class-level
// operations act on the one bridge object that init makes; before init they raise "Call init
// function first.". Web-API requests go out at once. When the native half asks for an
// authorisation page, the login's try-open-URL function gets its address (without one the
// system's browser opens it).
class Odnoklassniki {
public:
    using Callback = std::function<void(const rt::Value&)>;

    static constexpr const char* EXTENSION_ID = "org.quiblo.extentions.odnoklassniki";
    static constexpr const char* CONTEXT_TYPE = "Odnoklassniki";

    struct NativeMethods {
        static constexpr const char* INIT = "init";
        static constexpr const char* GET_ACCESS_TOKEN = "getAccessToken";
        static constexpr const char* AUTHORISE = "authorise";
        static constexpr const char* LOGOUT = "logout";
        static constexpr const char* REQUEST_TO_API = "requestToApi";
        static constexpr const char* HANDLE_OPEN_URL = "handleOpenURL";
        static constexpr const char* REFRESH_ACCESS_TOKEN = "refreshAccessToken";
        static constexpr const char* TRY_OPEN_URL = "tryOpenURL";
    };
    struct IncomingMessages {
        static constexpr const char* DID_LOGIN = "OkApiDidLogin";
        static constexpr const char* DID_NOT_LOGIN = "OkApiDidNotLogin";
        static constexpr const char* DID_EXTEND_TOKEN = "OkApiDidExtendToken";
        static constexpr const char* DID_NOT_EXTEND_TOKEN = "OkApiDidNotExtendToken";
        static constexpr const char* REQUEST_DID_LOAD = "OkApiRequestDidLoad";
        static constexpr const char* REQUEST_DID_NOT_LOAD = "OkApiRequestDidNotLoad";
        static constexpr const char* DID_LOGOUT = "OkApiDidLogout";
        static constexpr const char* TRYING_OPEN_URL = "OkApiTryingOpenUrl";
    };

    static bool isSupported();
    static bool isInited();
    static void enableLogs(bool value);
    static void init(const std::string& appId, const std::string& appSecret, const std::string& appKey);
    static void login(Callback complete, Callback error, rt::Value scopes = {}, Callback tryOpenUrl = nullptr);
    static void logout(Callback complete, Callback error);
    static void getAccessToken(Callback complete, Callback error);
    static void refreshAccessToken(Callback complete, Callback error);
    static void requestToApi(const std::string& methodName, const std::string& httpMethod, const rt::Value& parameters,
                             Callback complete, Callback error);

    static SocialNativeBridge* bridge();
    static void reset();
};

}  // namespace app
