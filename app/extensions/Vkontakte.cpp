#include "app/extensions/Vkontakte.h"

#include <set>
#include <utility>

#include "app/extensions/ExtensionBridge.h"
#include "runtime/core/EventLoop.h"

namespace app {

namespace {

using M = Vkontakte::NativeMethods;
using In = Vkontakte::IncomingMessages;

const SocialNativeBridge::Names kNames{"VKONTAKTE", Vkontakte::EXTENSION_ID, Vkontakte::CONTEXT_TYPE, "vk"};

class VkBridge final : public SocialNativeBridge {
public:
    VkBridge() : SocialNativeBridge(kNames) {}
    ~VkBridge() override {
        if (rt::EventLoop* loop = ExtensionBridge::loop())
            for (rt::TimerId id : mTimers) loop->cancel(id);
    }

    void init(const std::string& appId, const std::string& invokeUrl) {
        if (mInited) {
            diagnostic("Already inited.");
            return;
        }
        if (appId.empty()) raise("Not valid APP_ID.");
        if (invokeUrl.empty()) raise("Not valid INVOKE_URL.");
        mAppId = appId;
        mInvokeUrl = invokeUrl;
        connect({rt::Value(appId), rt::Value(invokeUrl)});
        if (!mNative) return;
        const rt::NativeValue token = callNative(M::GET_ACCESS_TOKEN, {});
        if (!token.isNull()) mToken = token.isString() ? token.asString() : token.toJsonText().value_or("");
    }

    void login(Vkontakte::Callback complete, Vkontakte::Callback error, const rt::Value& scopes) {
        requireInit();
        if (!isSupported()) return refuse(error, NOT_SUPPORTED);
        if (mToken && !mToken->empty()) {
            diagnostic("Already logged.");
            if (complete) complete(rt::Value());
            return;
        }
        setCallbacks(KEY_AUTHORISE, {std::move(complete), std::move(error)});
        startListening();
        callNative(M::AUTHORISE, {scopes});
    }

    void logout(const Vkontakte::Callback& complete, const Vkontakte::Callback& error) {
        requireInit();
        if (!isSupported()) return refuse(error, NOT_SUPPORTED);
        mToken.reset();
        callNative(M::LOGOUT, {});
        if (complete) complete(rt::Value());
    }

    void getAccessToken(const Vkontakte::Callback& complete, const Vkontakte::Callback& error) {
        requireInit();
        if (!mToken) return refuse(error, CALL_LOGIN_FIRST);
        if (!isSupported()) return refuse(error, NOT_SUPPORTED);
        if (complete) complete(rt::Value(*mToken));
    }

    void request(const std::string& method, const std::string& httpMethod, const rt::Value& parameters,
                 Vkontakte::Callback complete, Vkontakte::Callback error) {
        requireInit();
        if (!mToken) return refuse(error, CALL_LOGIN_FIRST);
        if (!isSupported()) return refuse(error, NOT_SUPPORTED);
        const int64_t time = nextRequestTime();
        if (mPending < 0) mPending = 0;
        setCallbacks(requestKey(time), {std::move(complete), std::move(error)});
        const std::vector<rt::NativeValue> args{rt::Value(method), rt::Value(httpMethod),
                                                rt::Value(parameters.toJsonText().value_or("{}")),
                                                rt::Value(userData(time))};
        rt::EventLoop* loop = ExtensionBridge::loop();
        const double delay = mPending * Vkontakte::REQUEST_SPACING_MS;
        ++mPending;
        if (!loop) {
            callNative(M::REQUEST_TO_API, args);
            return;
        }
        auto id = std::make_shared<rt::TimerId>(0);
        *id = loop->callLater(delay, [this, args, id] {
            mTimers.erase(*id);
            callNative(M::REQUEST_TO_API, args);
        });
        mTimers.insert(*id);
    }

    std::string fingerprints() {
        requireInit();
        if (!isSupported()) {
            diagnostic(NOT_SUPPORTED);
            return "";
        }
        const std::string maker = ExtensionBridge::get()->platformInfo().manufacturer;
        if (maker.find("Android") == std::string::npos) return "";
        const rt::NativeValue v = callNative(M::GET_FINGERPRINTS, {});
        return v.asString();
    }

    int pending() const { return mPending; }
    const std::string& invokeUrl() const { return mInvokeUrl; }

protected:
    void onStatus(const rt::NativeStatus& s) override {
        if (s.code == In::RECEIVED_NEW_TOKEN) {
            mToken = memberText(s.level, "access_token");
            stopListening();
            callComplete(KEY_AUTHORISE, rt::Value());
        } else if (s.code == In::DID_NOT_LOGIN) {
            stopListening();
            callError(KEY_AUTHORISE, rt::Value(CANNOT_LOGIN));
        } else if (s.code == In::USER_DENIED_ACCESS) {
            callError(KEY_AUTHORISE, rt::Value(CANNOT_LOGIN));
        } else if (s.code == In::DID_EXTEND_TOKEN) {
            mToken = memberText(s.level, "access_token");
            callComplete(M::REFRESH_TOKEN, rt::Value(mToken.value_or("")));
        } else if (s.code == In::DID_NOT_EXTEND_TOKEN) {
            callError(M::REFRESH_TOKEN, rt::Value(s.level));
        } else if (s.code == In::REQUEST_COMPLETE || s.code == In::REQUEST_FAILED) {
            --mPending;
            handleReply(s.level, s.code == In::REQUEST_COMPLETE, "json_response", true);
        }
    }

    void onReturnAddress(const std::vector<std::string>& arguments) override {
        callNative(M::HANDLE_OPEN_URL,
                   {rt::Value(arguments[0]), arguments.size() > 1 ? rt::Value(arguments[1]) : rt::Value()});
    }

private:
    std::string mInvokeUrl;
    int mPending = 0;
    std::set<rt::TimerId> mTimers;
};

std::unique_ptr<VkBridge>& instance() {
    static std::unique_ptr<VkBridge> bridge;
    return bridge;
}

VkBridge& made() {
    if (!instance()) throw SocialBridgeError("[VKONTAKTE] Call init function first.");
    return *instance();
}

bool gLogs = false;

}  // namespace

bool Vkontakte::isSupported() {
    if (instance()) return instance()->isSupported();
    VkBridge probe;
    return probe.isSupported();
}

void Vkontakte::enableLogs(bool value) {
    gLogs = value;
    if (instance()) instance()->enableLogs(value);
}

void Vkontakte::init(const std::string& appId, const std::string& invokeUrl) {
    if (instance()) {
        instance()->init(appId, invokeUrl);
        return;
    }
    auto bridge = std::make_unique<VkBridge>();
    bridge->enableLogs(gLogs);
    bridge->init(appId, invokeUrl);  // raises on invalid values, before the object is kept
    instance() = std::move(bridge);
}

void Vkontakte::login(Callback complete, Callback error, rt::Value scopes) {
    made().login(std::move(complete), std::move(error), scopes);
}

void Vkontakte::logout(Callback complete, Callback error) { made().logout(complete, error); }

void Vkontakte::getAccessToken(Callback complete, Callback error) { made().getAccessToken(complete, error); }

void Vkontakte::requestToApi(const std::string& methodName, const std::string& httpMethod, const rt::Value& parameters,
                             Callback complete, Callback error) {
    made().request(methodName, httpMethod, parameters, std::move(complete), std::move(error));
}

std::string Vkontakte::fingerprints() { return made().fingerprints(); }

SocialNativeBridge* Vkontakte::bridge() { return instance().get(); }

int Vkontakte::pendingRequests() { return instance() ? instance()->pending() : 0; }

const std::string& Vkontakte::invokeUrl() {
    static const std::string none;
    return instance() ? instance()->invokeUrl() : none;
}

void Vkontakte::reset() {
    instance().reset();
    gLogs = false;
}

}  // namespace app
