/*
 * Keeps a social network session over a native extension: login, logout, token and web-API
 * requests. initWith opens the extension's context and subscribes to its status messages. Later
 * calls go out through callNative, and what comes of them arrives in onStatus, which updates the
 * token and looks up the waiting functions in mCallbacks by key. While a login is pending, URL
 * invocations of the application are watched too, so that the return address reaches the native
 * half. The public operations raise until initWith has accepted its values.
 */
#include "app/extensions/SocialNativeBridge.h"

#include <algorithm>
#include <utility>

#include "app/extensions/ExtensionBridge.h"
#include "runtime/core/Application.h"
#include "runtime/core/EventLoop.h"
#include "runtime/core/Trace.h"
#include "runtime/services/SandboxWire.h"

namespace app {

// The struct is copied but holds bare pointers, so the texts behind them must outlive the bridge,
// as string literals do.
SocialNativeBridge::SocialNativeBridge(Names names) : mNames(names) {}

SocialNativeBridge::~SocialNativeBridge() = default;

bool SocialNativeBridge::isSupported(const Names& names) {
    const auto bridge = ExtensionBridge::get();
    const std::string maker = bridge->platformInfo().manufacturer;
    // The platform text is searched, not compared, so a longer text containing "Android" passes;
    // the native half is looked for only when neither name is found.
    return maker.find("iOS") != std::string::npos || maker.find("Android") != std::string::npos ||
           bridge->hasNativeHalf(names.extensionId);
}

bool SocialNativeBridge::initWith(const std::vector<std::pair<std::string, const char*>>& checked) {
    if (mInited) {
        diagnostic("Already inited.");
        return false;
    }
    std::vector<rt::NativeValue> initValues;
    for (const auto& [value, error] : checked) {
        // Raising here leaves mInited unset and the members untouched, so init can be tried again
        // with other values.
        if (value.empty()) raise(error);
        initValues.emplace_back(value);
    }
    mAppId = checked.empty() ? std::string() : checked.front().first;
    // Set before the context is opened: without a native half the bridge still counts as inited, a
    // second init is turned away, and callNative simply gives null.
    mInited = true;
    auto bridge = ExtensionBridge::get();
    bool opened = false;
    try {
        opened = bridge->openContext(mNames.extensionId, mNames.contextType);
    } catch (const rt::NativeBridgeError& e) {
        diagnostic(std::string("the native half cannot start: ") + e.what());
    }
    if (!opened) {
        diagnostic(std::string("the native half ") + mNames.extensionId + " cannot be reached");
        return true;
    }
    mNative = bridge;
    // Subscribed before "init" is called, so that a status message raised by that call already
    // finds its listener.
    mStatusListener = mNative->listenStatus(mNames.extensionId, [this](const rt::NativeStatus& s) { onStatus(s); });
    try {
        mNative->call(mNames.extensionId, SocialNativeMethods::INIT, initValues);
    } catch (const rt::NativeBridgeError&) {
        diagnostic(NOT_SUPPORTED);
    }
    // A token the network's software still holds; VK takes any, OK only a non-empty text.
    const rt::NativeValue token = callNative(SocialNativeMethods::GET_ACCESS_TOKEN, {});
    // Under vkRules an empty text is kept and satisfies holdsToken, and a value that is not a text
    // is kept as its JSON, so 12 becomes "12".
    if (mNames.vkRules && !token.isNull())
        mToken = token.isString() ? token.asString() : token.toJsonText().value_or("");
    else if (token.isString() && !token.asString().empty()) mToken = token.asString();
    return true;
}

void SocialNativeBridge::login(Callback complete, Callback error, const rt::Value& scopes,
                               std::vector<std::pair<std::string, RequestCallbacks>> more) {
    requireInit();
    if (!isSupported()) return refuse(error, NOT_SUPPORTED);
    // Stricter than holdsToken: an empty token, even under vkRules, still leads to a native login.
    if (mToken && !mToken->empty()) {
        diagnostic("Already logged.");
        if (complete) complete(rt::Value());
        return;
    }
    // Callbacks and listener are in place before the native call, because its outcome may come at
    // any time afterwards through onStatus or onInvoke. A login begun meanwhile replaces the
    // earlier pair under the same key.
    setCallbacks(KEY_AUTHORISE, {std::move(complete), std::move(error)});
    for (auto& [key, callbacks] : more) setCallbacks(key, std::move(callbacks));
    startListening();
    callNative(SocialNativeMethods::AUTHORISE, {scopes});
}

void SocialNativeBridge::logout(const Callback& complete, const Callback& error) {
    requireInit();
    if (!isSupported()) return refuse(error, NOT_SUPPORTED);
    // The token goes first, and complete runs straight after the native call without waiting for a
    // status message, even if that call failed.
    mToken.reset();
    callNative(SocialNativeMethods::LOGOUT, {});
    if (complete) complete(rt::Value());
}

void SocialNativeBridge::getAccessToken(const Callback& complete, const Callback& error) {
    requireInit();
    if (!holdsToken()) return refuse(error, CALL_LOGIN_FIRST);
    if (!isSupported()) return refuse(error, NOT_SUPPORTED);
    if (complete) complete(rt::Value(*mToken));
}

void SocialNativeBridge::requestToApi(const std::string& method, const std::string& httpMethod,
                                      const rt::Value& parameters, Callback complete, Callback error) {
    requireInit();
    // VK asks for the token first, OK for the device.
    if (mNames.vkRules && !holdsToken()) return refuse(error, CALL_LOGIN_FIRST);
    if (!isSupported()) return refuse(error, NOT_SUPPORTED);
    if (!holdsToken()) return refuse(error, CALL_LOGIN_FIRST);
    const int64_t time = nextRequestTime();
    setCallbacks(KEY_REQUEST + std::to_string(time), {std::move(complete), std::move(error)});
    // The time travels as JSON text and must come back in the reply's "user_data". For time 5000
    // the text is {"time":5000} and the callbacks wait under "requestToApi5000".
    const std::string userData =
        rt::Value::makeMap({{"time", rt::Value::fromInteger(time)}}).toJsonText().value_or("{}");
    dispatch({rt::Value(method), rt::Value(httpMethod), rt::Value(parameters.toJsonText().value_or("{}")),
              rt::Value(userData)});
}

void SocialNativeBridge::onStatus(const rt::NativeStatus& s) {
    using In = SocialIncomingMessages;
    if (s.code == mNames.didLogin) {
        // Stopped before the callback runs: a callback that logs in again starts a new listener,
        // which a later stop would remove.
        stopListening();
        mToken = memberText(s.level, "access_token");
        callComplete(KEY_AUTHORISE, rt::Value());
    } else if (s.code == In::DID_NOT_LOGIN) {
        stopListening();
        callError(KEY_AUTHORISE, rt::Value(CANNOT_LOGIN));
    } else if (s.code == In::DID_EXTEND_TOKEN) {
        mToken = memberText(s.level, "access_token");
        // A level without "access_token" clears the token, and the callback then receives an empty
        // text.
        callComplete(mNames.refreshKey, rt::Value(mToken.value_or("")));
    } else if (s.code == In::DID_NOT_EXTEND_TOKEN) {
        callError(mNames.refreshKey, rt::Value(s.level));
    } else if (s.code == mNames.requestDone || s.code == mNames.requestFailed) {
        // Runs before matching, so a reply that cannot be parsed or matched is counted too, and a
        // request sent from the callback already sees the updated count.
        onReplyArrived();
        handleReply(s.level, s.code == mNames.requestDone);
    } else {
        onOwnStatus(s);
    }
}

void SocialNativeBridge::requireInit() const {
    if (!mInited) raise("Call init function first.");
}

void SocialNativeBridge::raise(const std::string& text) const {
    throw SocialBridgeError(std::string("[") + mNames.tag + "] " + text);
}

void SocialNativeBridge::diagnostic(const std::string& text) {
    mLastDiagnostic = text;
    if (mLogging) rt::traceInfo("social-bridge", std::string("[") + mNames.tag + "] " + text);
}

void SocialNativeBridge::refuse(const std::function<void(const rt::Value&)>& error, const std::string& text) {
    diagnostic(text);
    if (error) error(rt::Value(text));
}

rt::NativeValue SocialNativeBridge::callNative(const std::string& fn, const std::vector<rt::NativeValue>& args) {
    if (!mNative) return {};
    try {
        return mNative->call(mNames.extensionId, fn, args);
    } catch (const rt::NativeBridgeError& e) {
        diagnostic(fn + " failed: " + e.what());
        return {};
    }
}

// The entry stays in the table after the call, so a later message with the same key, such as
// another token extension, finds it again. Replies to requests differ: handleReply removes theirs.
void SocialNativeBridge::callComplete(const std::string& key, const rt::Value& value) {
    auto it = mCallbacks.find(key);
    if (it == mCallbacks.end()) {
        diagnostic(NO_CALLBACK);
        return;
    }
    auto fn = it->second.callbackComplete;  // the call may register anew
    if (fn) fn(value);
}

void SocialNativeBridge::callError(const std::string& key, const rt::Value& value) {
    auto it = mCallbacks.find(key);
    if (it == mCallbacks.end()) {
        diagnostic(NO_CALLBACK);
        return;
    }
    auto fn = it->second.callbackError;
    if (fn) fn(value);
}

void SocialNativeBridge::startListening() {
    rt::Application* application = ExtensionBridge::application();
    // One listener serves repeated logins. Without an application object the login goes on, but no
    // return address can be caught.
    if (mInvokeListener.active() || application == nullptr) return;
    mInvokeListener = rt::listen(*application, rt::Application::INVOKE, [this](rt::Event& e) {
        if (const auto* args = e.dataAs<rt::InvokeArgs>()) onInvoke(*args);
    });
}

void SocialNativeBridge::stopListening() { mInvokeListener.reset(); }

void SocialNativeBridge::onInvoke(const rt::InvokeArgs& args) {
    if (args.reason != rt::InvokeReason::Url || args.arguments.empty()) return;
    const std::string& url = args.arguments.front();
    // Only our own return address: its scheme is exactly the prefix and our application id.
    if (mAppId.empty() || rt::SandboxWire::schemeOf(url) != mNames.schemePrefix + mAppId) return;
    stopListening();
    // The text "error" anywhere in the address fails the login here. Otherwise the native half
    // gets the address, and its status message decides the login.
    if (url.find("error") == std::string::npos) {
        if (mNames.vkRules)
            callNative(SocialNativeMethods::HANDLE_OPEN_URL,
                       {rt::Value(url), args.arguments.size() > 1 ? rt::Value(args.arguments[1]) : rt::Value()});
        else callNative(SocialNativeMethods::HANDLE_OPEN_URL, {rt::Value(url)});
    } else if (mCallbacks.count(KEY_AUTHORISE) != 0) {
        callError(KEY_AUTHORISE, rt::Value(CANNOT_LOGIN));
    }
}

int64_t SocialNativeBridge::nextRequestTime() {
    rt::EventLoop* loop = ExtensionBridge::loop();
    const int64_t now = loop ? loop->clock().wallMs() : 0;
    // Strictly increasing even when the clock stands still or steps back: after 5000, a clock at
    // 5000 gives 5001, and one at 4000 then gives 5002. Without a loop the keys count up from 1.
    mLastTime = std::max(now, mLastTime + 1);
    return mLastTime;
}

void SocialNativeBridge::handleReply(const std::string& level, bool success) {
    if (level.empty()) return;
    auto parsed = rt::Value::fromJsonText(level);
    const rt::Value time = parsed ? parsed->get("user_data").get("time") : rt::Value();
    const double t = time.asNumber(-1);
    // A missing time reads as null and is refused. So is a fraction: 5000.5 would otherwise be cut
    // to 5000 and answer another request.
    if (!parsed || !time.isNumeric() || t < 0 || t != static_cast<double>(static_cast<int64_t>(t))) {
        diagnostic(FAIL_PARSE);
        return;
    }
    const std::string key = KEY_REQUEST + std::to_string(static_cast<int64_t>(t));
    auto it = mCallbacks.find(key);
    // A second reply with the same time ends here silently, since the first one removed the entry.
    if (it == mCallbacks.end()) return;
    // Taken out of the table before either function runs, so a callback is free to send new
    // requests and change mCallbacks.
    const RequestCallbacks callbacks = std::move(it->second);
    mCallbacks.erase(it);
    rt::Value answer = parsed->get(mNames.answerMember);
    // The whole level is handed on as its raw text, not as the parsed value, and only for a
    // successful reply.
    if (answer.isNull() && mNames.vkRules && success) answer = rt::Value(level);
    if (success) {
        if (callbacks.callbackComplete) callbacks.callbackComplete(answer);
    } else if (callbacks.callbackError) {
        callbacks.callbackError(answer);
    }
}

rt::Value SocialNativeBridge::readMember(const std::string& level, const std::string& name) {
    if (level.empty() || name.empty()) return rt::Value("");
    auto parsed = rt::Value::fromJsonText(level);
    if (!parsed) {
        diagnostic("the level gave no member " + name);
        return rt::Value("");
    }
    return parsed->get(name);
}

// An empty or unparseable level gives "", an absent member gives none. Under vkRules the first
// counts as a held token and the second does not.
std::optional<std::string> SocialNativeBridge::memberText(const std::string& level, const std::string& name) {
    const rt::Value v = readMember(level, name);
    if (v.isNull()) return std::nullopt;
    if (v.isString()) return v.asString();
    return v.toJsonText();
}

}  // namespace app
