#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/core/Events.h"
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

// The design the VK and OK bridges share: a native connection made by init, the token the
// native half last reported, the table of callbacks by key, the listening for the application's
// URL invocations while a native login waits for its return address, and the matching of
// web-API replies to their requests by the time key they carry.
class SocialNativeBridge {
public:
    static constexpr const char* NOT_SUPPORTED = "Not supported.";
    static constexpr const char* CALL_LOGIN_FIRST = "Call login first.";
    static constexpr const char* CANNOT_LOGIN = "Cannot login to social network.";
    static constexpr const char* NO_CALLBACK = "Can't find callback in stack";
    static constexpr const char* FAIL_PARSE = "Fail parse api response";
    static constexpr const char* KEY_AUTHORISE = "authorise";
    static constexpr const char* KEY_REQUEST = "requestToApi";

    struct Names {
        const char* tag;          // "VKONTAKTE", "ODNOKLASSNIKI"
        const char* extensionId;  // the native-bridge id
        const char* contextType;
        const char* schemePrefix;  // "vk", "ok": the return address's scheme is this and the app id
    };

    explicit SocialNativeBridge(Names names);
    virtual ~SocialNativeBridge();
    SocialNativeBridge(const SocialNativeBridge&) = delete;
    SocialNativeBridge& operator=(const SocialNativeBridge&) = delete;

    bool isInited() const { return mInited; }
    void enableLogs(bool value) { mLogging = value; }
    bool isLogging() const { return mLogging; }
    const std::optional<std::string>& token() const { return mToken; }
    bool isListening() const { return mInvokeListener != 0; }
    const std::string& appId() const { return mAppId; }
    bool hasNative() const { return mNative != nullptr; }
    bool hasCallbacks(const std::string& key) const { return mCallbacks.count(key) != 0; }

    // Where the platform names iOS or Android, or a native half of this bridge lives here.
    bool isSupported() const;
    // The last diagnostic line written (tests; written whether or not logging is on).
    const std::string& lastDiagnostic() const { return mLastDiagnostic; }

protected:
    // init's common part once the values are checked: the native connection and its "init".
    void connect(const std::vector<rt::NativeValue>& initValues);
    void requireInit() const;
    [[noreturn]] void raise(const std::string& text) const;
    void diagnostic(const std::string& text);
    // Error callback and diagnostic.
    void refuse(const std::function<void(const rt::Value&)>& error, const std::string& text);
    // Calls the native half; a failure is a diagnostic and gives null.
    rt::NativeValue callNative(const std::string& fn, const std::vector<rt::NativeValue>& args);
    void setCallbacks(const std::string& key, RequestCallbacks callbacks) { mCallbacks[key] = std::move(callbacks); }
    void callComplete(const std::string& key, const rt::Value& value);
    void callError(const std::string& key, const rt::Value& value);
    void startListening();
    void stopListening();
    // A time key for a new request: the clock's milliseconds, raised past the last one given so
    // that two requests never share a key.
    int64_t nextRequestTime();
    // The user data of a request and its table key.
    static std::string userData(int64_t time);
    static std::string requestKey(int64_t time);
    // A web-API reply: matched by "user_data"."time"; member names the answer in the level.
    void handleReply(const std::string& level, bool success, const char* member, bool wholeLevelWithoutMember);
    // The member of a JSON level text; "" (a text) for an empty level or name, or when the level
    // does not parse (with a diagnostic naming the member); null when absent.
    rt::Value readMember(const std::string& level, const std::string& name);
    // A member as text: strings as they are, other non-null values as JSON; none for null.
    std::optional<std::string> memberText(const std::string& level, const std::string& name);

    virtual void onStatus(const rt::NativeStatus& status) = 0;
    // The return address taken; the bridge passes it to its native half.
    virtual void onReturnAddress(const std::vector<std::string>& arguments) = 0;

    Names mNames;
    bool mInited = false;
    bool mLogging = false;
    std::string mAppId;
    std::optional<std::string> mToken;
    std::shared_ptr<rt::NativeBridge> mNative;
    std::map<std::string, RequestCallbacks> mCallbacks;

private:
    void onInvoke(const rt::InvokeArgs& args);

    rt::ListenerId mStatusListener = 0;
    rt::ListenerId mInvokeListener = 0;
    int64_t mLastTime = 0;
    std::string mLastDiagnostic;
};

}  // namespace app
