#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "runtime/core/Events.h"
#include "runtime/core/Lifetime.h"
#include "runtime/services/NativeBridge.h"
#include "runtime/value/Value.h"

namespace rt {
struct InvokeArgs;
}

namespace app {

// The two functions of one request to a native half; either may be absent.
struct RequestCallbacks {
    std::function<void(const rt::Value&)> callbackComplete;
    std::function<void(const rt::Value&)> callbackError;
};

// What a bridge raises instead of calling back (a call before init, invalid init values).
class SocialBridgeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The native function names both bridges call.
struct SocialNativeMethods {
    static constexpr const char* INIT = "init";
    static constexpr const char* GET_ACCESS_TOKEN = "getAccessToken";
    static constexpr const char* AUTHORISE = "authorise";
    static constexpr const char* LOGOUT = "logout";
    static constexpr const char* REQUEST_TO_API = "requestToApi";
    static constexpr const char* HANDLE_OPEN_URL = "handleOpenURL";
};

// The status codes both native halves report (VK's halves report these "OkApi" codes too).
struct SocialIncomingMessages {
    static constexpr const char* DID_NOT_LOGIN = "OkApiDidNotLogin";
    static constexpr const char* DID_EXTEND_TOKEN = "OkApiDidExtendToken";
    static constexpr const char* DID_NOT_EXTEND_TOKEN = "OkApiDidNotExtendToken";
    static constexpr const char* DID_LOGOUT = "OkApiDidLogout";
};

// The design the VK and OK bridges share: a native connection made by init, the token the
// native half last reported, the table of callbacks by key, the login with the listening for the
// application's URL invocations while a native login waits for its return address, the logout,
// the token query, and web-API requests matched to their replies by the time key they carry.
// Each network gives its names and codes and its hooks: how a request goes out, and the status
// messages of its own.
class SocialNativeBridge {
public:
    using Callback = std::function<void(const rt::Value&)>;

    static constexpr const char* NOT_SUPPORTED = "Not supported.";
    static constexpr const char* CALL_LOGIN_FIRST = "Call login first.";
    static constexpr const char* CANNOT_LOGIN = "Cannot login to social network.";
    static constexpr const char* NO_CALLBACK = "Can't find callback in stack";
    static constexpr const char* FAIL_PARSE = "Fail parse api response";
    static constexpr const char* KEY_AUTHORISE = "authorise";
    static constexpr const char* KEY_REQUEST = "requestToApi";

    // What tells one network's bridge from the other's.
    struct Names {
        const char* tag;          // "VKONTAKTE", "ODNOKLASSNIKI"
        const char* extensionId;  // the native-bridge id
        const char* contextType;
        const char* schemePrefix;  // "vk", "ok": the return address's scheme is this and the app id
        const char* didLogin;      // the status code of a native login that ended with a token
        const char* refreshKey;    // the callback key a token extension answers
        const char* requestDone;   // the status codes of a request's reply
        const char* requestFailed;
        const char* answerMember;  // the member of a reply's level that holds the answer
        // VK: a reply without the member hands on the whole level; a token held counts even when
        // empty and is checked before the device; the return address goes on with its source.
        bool vkRules;
    };

    explicit SocialNativeBridge(Names names);
    virtual ~SocialNativeBridge();
    SocialNativeBridge(const SocialNativeBridge&) = delete;
    SocialNativeBridge& operator=(const SocialNativeBridge&) = delete;

    bool isInited() const { return mInited; }
    void enableLogs(bool value) { mLogging = value; }
    bool isLogging() const { return mLogging; }
    const std::optional<std::string>& token() const { return mToken; }
    bool isListening() const { return mInvokeListener.active(); }
    const std::string& appId() const { return mAppId; }
    bool hasNative() const { return mNative != nullptr; }
    bool hasCallbacks(const std::string& key) const { return mCallbacks.count(key) != 0; }

    // Where the platform names iOS or Android, or a native half of this bridge lives here.
    bool isSupported() const { return isSupported(mNames); }
    static bool isSupported(const Names& names);
    // The last diagnostic line written (tests; written whether or not logging is on).
    const std::string& lastDiagnostic() const { return mLastDiagnostic; }

    // The operations both bridges offer, as the class-level facades hand them on. login also
    // registers the further callbacks given (OK's page opener) before the native login starts.
    void login(Callback complete, Callback error, const rt::Value& scopes,
               std::vector<std::pair<std::string, RequestCallbacks>> more = {});
    void logout(const Callback& complete, const Callback& error);
    void getAccessToken(const Callback& complete, const Callback& error);
    void requestToApi(const std::string& method, const std::string& httpMethod, const rt::Value& parameters,
                      Callback complete, Callback error);

protected:
    // init's common part: "Already inited." (false) or each value checked in order, the first
    // empty one raising its error text; then the values kept, the native connection with its
    // "init", and the token the native half still holds. The first value is the application id.
    bool initWith(const std::vector<std::pair<std::string, const char*>>& checked);
    void requireInit() const;
    [[noreturn]] void raise(const std::string& text) const;
    void diagnostic(const std::string& text);
    // Error callback and diagnostic.
    void refuse(const Callback& error, const std::string& text);
    bool holdsToken() const { return mToken && (mNames.vkRules || !mToken->empty()); }
    // Calls the native half; a failure is a diagnostic and gives null.
    rt::NativeValue callNative(const std::string& fn, const std::vector<rt::NativeValue>& args);
    void setCallbacks(const std::string& key, RequestCallbacks callbacks) { mCallbacks[key] = std::move(callbacks); }
    void callComplete(const std::string& key, const rt::Value& value);
    void callError(const std::string& key, const rt::Value& value);
    void startListening();
    void stopListening();
    // The member of a JSON level text; "" (a text) for an empty level or name, or when the level
    // does not parse (with a diagnostic naming the member); null when absent.
    rt::Value readMember(const std::string& level, const std::string& name);

    // Sends a request's native call (its arguments ready); VK spaces them out.
    virtual void dispatch(std::vector<rt::NativeValue> args) = 0;
    // A request's reply has arrived (before it is matched).
    virtual void onReplyArrived() {}
    // A status message of the network's own; false when the code means nothing to it.
    virtual bool onOwnStatus(const rt::NativeStatus& status) {
        (void)status;
        return false;
    }

    Names mNames;
    bool mInited = false;
    bool mLogging = false;
    std::string mAppId;
    std::optional<std::string> mToken;
    std::shared_ptr<rt::NativeBridge> mNative;
    std::map<std::string, RequestCallbacks> mCallbacks;

private:
    void onStatus(const rt::NativeStatus& status);
    void onInvoke(const rt::InvokeArgs& args);
    // A time key for a new request: the clock's milliseconds, raised past the last one given so
    // that two requests never share a key.
    int64_t nextRequestTime();
    // A web-API reply: matched by "user_data"."time".
    void handleReply(const std::string& level, bool success);
    // A member as text: strings as they are, other non-null values as JSON; none for null.
    std::optional<std::string> memberText(const std::string& level, const std::string& name);

    rt::Subscription mStatusListener;
    rt::Subscription mInvokeListener;
    int64_t mLastTime = 0;
    std::string mLastDiagnostic;
};

// The class-level side of a bridge: every operation acts on the one bridge object that init
// makes; before init they raise "Call init function first.". Network is the facade class, which
// names its bridge (static names()).
template <class Network>
class SocialBridgeFacade {
public:
    using Callback = SocialNativeBridge::Callback;

    static bool isSupported() {
        return instance() ? instance()->isSupported() : SocialNativeBridge::isSupported(Network::names());
    }
    static void enableLogs(bool value) {
        logs() = value;
        if (instance()) instance()->enableLogs(value);
    }
    static void logout(Callback complete, Callback error) { made().logout(complete, error); }
    static void getAccessToken(Callback complete, Callback error) { made().getAccessToken(complete, error); }
    static void requestToApi(const std::string& methodName, const std::string& httpMethod, const rt::Value& parameters,
                             Callback complete, Callback error) {
        made().requestToApi(methodName, httpMethod, parameters, std::move(complete), std::move(error));
    }
    // The bridge object, null before init (tests read its state).
    static SocialNativeBridge* bridge() { return instance().get(); }
    // Back to the state before any init (the application's end, tests).
    static void reset() {
        instance().reset();
        logs() = false;
    }

protected:
    static std::unique_ptr<SocialNativeBridge>& instance() {
        static std::unique_ptr<SocialNativeBridge> made;
        return made;
    }
    static bool& logs() {
        static bool on = false;
        return on;
    }
    template <class Bridge = SocialNativeBridge>
    static Bridge& made() {
        if (!instance())
            throw SocialBridgeError(std::string("[") + Network::names().tag + "] Call init function first.");
        return static_cast<Bridge&>(*instance());
    }
    // The first init makes the bridge (kept only when its values pass); later ones go to it.
    template <class Bridge, class... Args>
    static void initBridge(const Args&... args) {
        if (instance()) {
            made<Bridge>().init(args...);
            return;
        }
        auto bridge = std::make_unique<Bridge>();
        bridge->enableLogs(logs());
        bridge->init(args...);
        instance() = std::move(bridge);
    }
};

}  // namespace app
