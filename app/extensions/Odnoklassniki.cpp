#include "app/extensions/Odnoklassniki.h"

#include <memory>
#include <utility>

#include "app/extensions/ExtensionBridge.h"

namespace app {

namespace {

using M = Odnoklassniki::NativeMethods;
using In = Odnoklassniki::IncomingMessages;

const SocialNativeBridge::Names kNames{"ODNOKLASSNIKI", Odnoklassniki::EXTENSION_ID, Odnoklassniki::CONTEXT_TYPE, "ok"};

class OkBridge final : public SocialNativeBridge {
public:
    OkBridge() : SocialNativeBridge(kNames) {}

    void init(const std::string& appId, const std::string& secret, const std::string& key) {
        if (mInited) {
            diagnostic("Already inited.");
            return;
        }
        if (appId.empty()) raise("Not valid APP_ID.");
        if (secret.empty()) raise("Not valid APP_SECRET.");
        if (key.empty()) raise("Not valid APP_KEY.");
        mAppId = appId;
        connect({rt::Value(appId), rt::Value(secret), rt::Value(key)});
        if (!mNative) return;
        const rt::NativeValue token = callNative(M::GET_ACCESS_TOKEN, {});
        if (token.isString() && !token.asString().empty()) mToken = token.asString();
    }

    void login(Odnoklassniki::Callback complete, Odnoklassniki::Callback error, const rt::Value& scopes,
               Odnoklassniki::Callback tryOpenUrl) {
        requireInit();
        if (!isSupported()) return refuse(error, NOT_SUPPORTED);
        if (mToken && !mToken->empty()) {
            diagnostic("Already logged.");
            if (complete) complete(rt::Value());
            return;
        }
        setCallbacks(KEY_AUTHORISE, {std::move(complete), std::move(error)});
        setCallbacks(M::TRY_OPEN_URL, {std::move(tryOpenUrl), nullptr});
        startListening();
        callNative(M::AUTHORISE, {scopes});
    }

    void logout(const Odnoklassniki::Callback& complete, const Odnoklassniki::Callback& error) {
        requireInit();
        if (!isSupported()) return refuse(error, NOT_SUPPORTED);
        mToken.reset();
        callNative(M::LOGOUT, {});
        if (complete) complete(rt::Value());
    }

    bool hasToken() const { return mToken && !mToken->empty(); }

    void getAccessToken(const Odnoklassniki::Callback& complete, const Odnoklassniki::Callback& error) {
        requireInit();
        if (!hasToken()) return refuse(error, CALL_LOGIN_FIRST);
        if (!isSupported()) return refuse(error, NOT_SUPPORTED);
        if (complete) complete(rt::Value(*mToken));
    }

    void refresh(Odnoklassniki::Callback complete, Odnoklassniki::Callback error) {
        requireInit();
        if (!isSupported()) return refuse(error, NOT_SUPPORTED);
        if (!hasToken()) return refuse(error, CALL_LOGIN_FIRST);
        setCallbacks(M::REFRESH_ACCESS_TOKEN, {std::move(complete), std::move(error)});
        callNative(M::REFRESH_ACCESS_TOKEN, {});
    }

    void request(const std::string& method, const std::string& httpMethod, const rt::Value& parameters,
                 Odnoklassniki::Callback complete, Odnoklassniki::Callback error) {
        requireInit();
        if (!isSupported()) return refuse(error, NOT_SUPPORTED);
        if (!hasToken()) return refuse(error, CALL_LOGIN_FIRST);
        const int64_t time = nextRequestTime();
        setCallbacks(requestKey(time), {std::move(complete), std::move(error)});
        callNative(M::REQUEST_TO_API, {rt::Value(method), rt::Value(httpMethod),
                                       rt::Value(parameters.toJsonText().value_or("{}")), rt::Value(userData(time))});
    }

protected:
    void onStatus(const rt::NativeStatus& s) override {
        if (s.code == In::DID_LOGIN) {
            stopListening();
            mToken = memberText(s.level, "access_token");
            callComplete(KEY_AUTHORISE, rt::Value());
        } else if (s.code == In::DID_NOT_LOGIN) {
            stopListening();
            callError(KEY_AUTHORISE, rt::Value(CANNOT_LOGIN));
        } else if (s.code == In::DID_EXTEND_TOKEN) {
            mToken = memberText(s.level, "access_token");
            callComplete(M::REFRESH_ACCESS_TOKEN, rt::Value(mToken.value_or("")));
        } else if (s.code == In::DID_NOT_EXTEND_TOKEN) {
            callError(M::REFRESH_ACCESS_TOKEN, rt::Value(s.level));
        } else if (s.code == In::REQUEST_DID_LOAD || s.code == In::REQUEST_DID_NOT_LOAD) {
            handleReply(s.level, s.code == In::REQUEST_DID_LOAD, "result", false);
        } else if (s.code == In::TRYING_OPEN_URL) {
            openPage(s.level);
        }
    }

    void onReturnAddress(const std::vector<std::string>& arguments) override {
        callNative(M::HANDLE_OPEN_URL, {rt::Value(arguments[0])});
    }

private:
    void openPage(const std::string& level) {
        const rt::Value url = readMember(level, "open_url");
        if (!url.isString() || url.asString().empty()) {
            stopListening();
            callError(KEY_AUTHORISE, rt::Value(CANNOT_LOGIN));
            return;
        }
        auto it = mCallbacks.find(M::TRY_OPEN_URL);
        if (it != mCallbacks.end() && it->second.callbackComplete) {
            auto fn = it->second.callbackComplete;
            fn(url);
        } else {
            ExtensionBridge::openUrl(url.asString());
        }
    }
};

std::unique_ptr<OkBridge>& instance() {
    static std::unique_ptr<OkBridge> bridge;
    return bridge;
}

OkBridge& made() {
    if (!instance()) throw SocialBridgeError("[ODNOKLASSNIKI] Call init function first.");
    return *instance();
}

bool gLogs = false;

}  // namespace

bool Odnoklassniki::isSupported() {
    if (instance()) return instance()->isSupported();
    OkBridge probe;
    return probe.isSupported();
}

bool Odnoklassniki::isInited() { return instance() && instance()->isInited(); }

void Odnoklassniki::enableLogs(bool value) {
    gLogs = value;
    if (instance()) instance()->enableLogs(value);
}

void Odnoklassniki::init(const std::string& appId, const std::string& appSecret, const std::string& appKey) {
    if (instance()) {
        instance()->init(appId, appSecret, appKey);
        return;
    }
    auto bridge = std::make_unique<OkBridge>();
    bridge->enableLogs(gLogs);
    bridge->init(appId, appSecret, appKey);
    instance() = std::move(bridge);
}

void Odnoklassniki::login(Callback complete, Callback error, rt::Value scopes, Callback tryOpenUrl) {
    made().login(std::move(complete), std::move(error), scopes, std::move(tryOpenUrl));
}

void Odnoklassniki::logout(Callback complete, Callback error) { made().logout(complete, error); }

void Odnoklassniki::getAccessToken(Callback complete, Callback error) { made().getAccessToken(complete, error); }

void Odnoklassniki::refreshAccessToken(Callback complete, Callback error) {
    made().refresh(std::move(complete), std::move(error));
}

void Odnoklassniki::requestToApi(const std::string& methodName, const std::string& httpMethod,
                                 const rt::Value& parameters, Callback complete, Callback error) {
    made().request(methodName, httpMethod, parameters, std::move(complete), std::move(error));
}

SocialNativeBridge* Odnoklassniki::bridge() { return instance().get(); }

void Odnoklassniki::reset() {
    instance().reset();
    gLogs = false;
}

}  // namespace app
