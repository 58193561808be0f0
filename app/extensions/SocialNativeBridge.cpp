#include "app/extensions/SocialNativeBridge.h"

#include <algorithm>
#include <utility>

#include "app/extensions/ExtensionBridge.h"
#include "runtime/core/Application.h"
#include "runtime/core/EventLoop.h"
#include "runtime/core/Trace.h"
#include "runtime/services/SandboxWire.h"

namespace app {

SocialNativeBridge::SocialNativeBridge(Names names) : mNames(names) {}

SocialNativeBridge::~SocialNativeBridge() {
    stopListening();
    if (mNative && mStatusListener != 0) mNative->removeStatusListener(mStatusListener);
}

bool SocialNativeBridge::isSupported() const {
    const auto bridge = ExtensionBridge::get();
    const std::string maker = bridge->platformInfo().manufacturer;
    return maker.find("iOS") != std::string::npos || maker.find("Android") != std::string::npos ||
           bridge->hasNativeHalf(mNames.extensionId);
}

void SocialNativeBridge::connect(const std::vector<rt::NativeValue>& initValues) {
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
        return;
    }
    mNative = bridge;
    mStatusListener =
        mNative->addStatusListener(mNames.extensionId, [this](const rt::NativeStatus& s) { onStatus(s); });
    try {
        mNative->call(mNames.extensionId, "init", initValues);
    } catch (const rt::NativeBridgeError&) {
        diagnostic(NOT_SUPPORTED);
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
    if (mInvokeListener != 0 || application == nullptr) return;
    mInvokeListener = application->addEventListener(rt::Application::INVOKE, [this](rt::Event& e) {
        if (const auto* args = e.dataAs<rt::InvokeArgs>()) onInvoke(*args);
    });
}

void SocialNativeBridge::stopListening() {
    if (mInvokeListener == 0) return;
    if (rt::Application* application = ExtensionBridge::application())
        application->removeEventListener(mInvokeListener);
    mInvokeListener = 0;
}

void SocialNativeBridge::onInvoke(const rt::InvokeArgs& args) {
    if (args.reason != rt::InvokeReason::Url || args.arguments.empty()) return;
    const std::string& url = args.arguments.front();
    // Only our own return address: its scheme is exactly the prefix and our application id.
    if (mAppId.empty() || rt::SandboxWire::schemeOf(url) != mNames.schemePrefix + mAppId) return;
    stopListening();
    if (url.find("error") == std::string::npos) {
        onReturnAddress(args.arguments);
    } else if (mCallbacks.count(KEY_AUTHORISE) != 0) {
        callError(KEY_AUTHORISE, rt::Value(CANNOT_LOGIN));
    }
}

int64_t SocialNativeBridge::nextRequestTime() {
    rt::EventLoop* loop = ExtensionBridge::loop();
    const int64_t now = loop ? loop->clock().wallMs() : 0;
    mLastTime = std::max(now, mLastTime + 1);
    return mLastTime;
}

std::string SocialNativeBridge::userData(int64_t time) {
    return rt::Value::makeMap({{"time", rt::Value::fromInteger(time)}}).toJsonText().value_or("{}");
}

std::string SocialNativeBridge::requestKey(int64_t time) { return KEY_REQUEST + std::to_string(time); }

void SocialNativeBridge::handleReply(const std::string& level, bool success, const char* member,
                                     bool wholeLevelWithoutMember) {
    if (level.empty()) return;
    auto parsed = rt::Value::fromJsonText(level);
    const rt::Value time = parsed ? parsed->get("user_data").get("time") : rt::Value();
    const double t = time.asNumber(-1);
    if (!parsed || !time.isNumeric() || t < 0 || t != static_cast<double>(static_cast<int64_t>(t))) {
        diagnostic(FAIL_PARSE);
        return;
    }
    const std::string key = requestKey(static_cast<int64_t>(t));
    auto it = mCallbacks.find(key);
    if (it == mCallbacks.end()) return;
    const RequestCallbacks callbacks = std::move(it->second);
    mCallbacks.erase(it);
    rt::Value answer = parsed->get(member);
    if (answer.isNull() && wholeLevelWithoutMember && success) answer = rt::Value(level);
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

std::optional<std::string> SocialNativeBridge::memberText(const std::string& level, const std::string& name) {
    const rt::Value v = readMember(level, name);
    if (v.isNull()) return std::nullopt;
    if (v.isString()) return v.asString();
    return v.toJsonText();
}

}  // namespace app
