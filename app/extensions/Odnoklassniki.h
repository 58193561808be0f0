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
class Odnoklassniki : public SocialBridgeFacade<Odnoklassniki> {
public:
    static constexpr const char* EXTENSION_ID = "org.quiblo.extentions.odnoklassniki";
    static constexpr const char* CONTEXT_TYPE = "Odnoklassniki";

    struct NativeMethods : SocialNativeMethods {
        static constexpr const char* REFRESH_ACCESS_TOKEN = "refreshAccessToken";
        static constexpr const char* TRY_OPEN_URL = "tryOpenURL";
    };
    struct IncomingMessages : SocialIncomingMessages {
        static constexpr const char* DID_LOGIN = "OkApiDidLogin";
        static constexpr const char* REQUEST_DID_LOAD = "OkApiRequestDidLoad";
        static constexpr const char* REQUEST_DID_NOT_LOAD = "OkApiRequestDidNotLoad";
        static constexpr const char* TRYING_OPEN_URL = "OkApiTryingOpenUrl";
    };

    static const SocialNativeBridge::Names& names();
    static bool isInited();
    static void init(const std::string& appId, const std::string& appSecret, const std::string& appKey);
    static void login(Callback complete, Callback error, rt::Value scopes = {}, Callback tryOpenUrl = nullptr);
    static void refreshAccessToken(Callback complete, Callback error);
};

}  // namespace app
