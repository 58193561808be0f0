/*
 * Carries push and local notifications between the app and the native half. The constructor opens
 * a context only where notifications are supported, then listens. Requests leave through
 * callNative, which logs a bridge error and gives null; statuses come in through onStatus, which
 * turns them into PushNotificationEvents. Registration results and notification payloads arrive as
 * events, not return values, so listeners have to be in place before the request that prompts
 * them.
 */
#include "app/extensions/PushNotification.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <stdexcept>

#include "app/extensions/ExtensionBridge.h"
#include "app/extensions/PushNotificationEvent.h"
#include "runtime/core/Trace.h"

namespace app {

namespace {
constexpr const char* kPushTrace = "PushNotification";

void debug(const std::string& line) { rt::trace(rt::TraceLevel::Debug, kPushTrace, line); }

bool makerHasNotifications(const std::string& maker) {
    return maker.find("iOS") != std::string::npos || maker.find("Android") != std::string::npos;
}

// Pairs a native status code with the event type raised for it. A further notification kind needs
// just a row in the table below, as long as its level is JSON.
struct Kind {
    const char* code;
    const char* event;
};
// The five notification kinds; their level is the notification's payload as JSON.
constexpr Kind kNotificationKinds[] = {
    {"COMING_FROM_NOTIFICATION", PushNotificationEvent::COMING_FROM_NOTIFICATION_EVENT},
    {"APP_STARTING_FROM_NOTIFICATION", PushNotificationEvent::APP_STARTING_FROM_NOTIFICATION_EVENT},
    {"APP_BROUGHT_TO_FOREGROUND_FROM_NOTIFICATION",
     PushNotificationEvent::APP_BROUGHT_TO_FOREGROUND_FROM_NOTIFICATION_EVENT},
    {"APP_STARTED_IN_BACKGROUND_FROM_NOTIFICATION",
     PushNotificationEvent::APP_STARTED_IN_BACKGROUND_FROM_NOTIFICATION_EVENT},
    {"NOTIFICATION_RECEIVED_WHEN_IN_FOREGROUND", PushNotificationEvent::NOTIFICATION_RECEIVED_WHEN_IN_FOREGROUND_EVENT},
};
}  // namespace

// Ignores case, unlike makerHasNotifications: "ANDROID" passes here but not there.
bool PushNotification::isAndroid() {
    std::string maker = ExtensionBridge::get()->platformInfo().manufacturer;
    std::transform(maker.begin(), maker.end(), maker.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return maker.find("android") != std::string::npos;
}

PushNotification::PushNotification() {
    bridge_ = ExtensionBridge::get();
    // This check reads bridge_, so the bridge has to be stored first. On an unsupported device no
    // context is opened and nothing is listened to.
    if (!isPushNotificationSupported()) return;
    try {
        hasContext_ = bridge_->openContext(EXTENSION_ID, "");
    } catch (const rt::NativeBridgeError& e) {
        rt::traceWarning(kPushTrace, e.what());
    }
    if (!hasContext_) {
        debug("extCtx is null.");
        return;
    }
    statusListener_ = bridge_->listenStatus(EXTENSION_ID, [this](const rt::NativeStatus& s) { onStatus(s); });
}

bool PushNotification::isPushNotificationSupported() const {
    // A desktop with a notification half of its own counts as a device with notifications.
    return makerHasNotifications(bridge_->platformInfo().manufacturer) || bridge_->hasNativeHalf(EXTENSION_ID);
}

rt::NativeValue PushNotification::callNative(const char* function, const std::vector<rt::NativeValue>& args) {
    // Null stands for a call that could not be made, one that failed and one that returned null,
    // so callers cannot tell these apart.
    if (!canCall()) return nullptr;
    try {
        return bridge_->call(EXTENSION_ID, function, args);
    } catch (const rt::NativeBridgeError& e) {
        rt::traceWarning(kPushTrace, std::string(function) + " failed: " + e.what());
        return nullptr;
    }
}

void PushNotification::registerForPushNotification(const std::optional<std::string>& projectId) {
    // callNative makes the same test; making it here as well keeps the debug line from reporting a
    // request that is never sent.
    if (!canCall()) return;
    debug("[PushNotification] projectId = " + projectId.value_or(""));
    // A missing id is sent as an explicit null, which keeps the argument count at one. An empty id
    // still goes out as text.
    callNative("registerPush", {projectId ? rt::NativeValue(*projectId) : rt::NativeValue(nullptr)});
}

std::optional<std::vector<std::string>> PushNotification::getSoundsPath() {
    if (!isAndroid() || !canCall()) return std::nullopt;
    const rt::NativeValue result = callNative("getSoundPath", {});
    const rt::Value::List* list = result.list();
    // No value means that the device is not Android, that the call was impossible or failed, or
    // that the answer was not a list. An empty list gives an empty vector instead. The list
    // pointer refers into result, which therefore has to outlive the loop.
    if (list == nullptr) return std::nullopt;
    std::vector<std::string> paths;
    for (const auto& p : *list) {
        // Entries that are not text are logged and skipped, so the vector can be shorter than the
        // native list and positions may differ.
        if (const std::string* path = p.stringPtr()) {
            paths.push_back(*path);
        } else {
            rt::traceWarning(kPushTrace, "getSoundPath gave a path that is not a text: " + p.debugString());
        }
    }
    return paths;
}

void PushNotification::setBadgeNumberValue(int32_t value) { callNative("setBadgeNb", {value}); }

void PushNotification::sendLocalNotification(const std::string& message, int64_t timestamp, const std::string& title,
                                             bool soundOn, const std::optional<std::string>& soundName,
                                             int32_t recurrenceType, const std::string& notificationId) {
    // The time is sent as 32 bits, so it is clamped before the cast: 3000000000 becomes
    // 2147483647, where a bare cast would typically wrap to -1294967296. No unit is converted; the
    // number goes through as the caller gave it.
    const auto seconds = static_cast<int32_t>(
        std::clamp<int64_t>(timestamp, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    // The arguments go by position, so a missing sound name is sent as null to hold its place
    // before recurrenceType and notificationId.
    callNative("sendLocalNotification",
               {message, seconds, title, soundOn, soundName ? rt::NativeValue(*soundName) : rt::NativeValue(nullptr),
                recurrenceType, notificationId});
}

void PushNotification::cancelLocalNotification(const std::string& notificationId) {
    callNative("cancelLocalNotification", {notificationId});
}

void PushNotification::cancelAllLocalNotifications() { callNative("cancelAllLocalNotifications", {}); }

void PushNotification::setIsAppInForeground(bool value) { callNative("setIsAppInForeground", {value}); }

rt::Subscription PushNotification::addListenerForStarterNotifications(rt::Listener listener) {
    // The listener is added before the fetch, so a starter notification reported during that call
    // is heard. The caller has to keep the returned subscription, since the listener goes when it
    // does.
    rt::Subscription starter =
        rt::listen(*this, PushNotificationEvent::APP_STARTING_FROM_NOTIFICATION_EVENT, std::move(listener));
    callNative("fetchStarterNotification", {});
    return starter;
}

void PushNotification::onStatus(const rt::NativeStatus& status) {
    if (!isPushNotificationSupported()) return;
    debug("onStatus code:" + status.code + ", data:" + status.level);
    // Token results and log lines are handled ahead of the table because their level is plain
    // text, not JSON. Each branch returns, so one status raises at most one event.
    if (status.code == "TOKEN_SUCCESS") {
        PushNotificationEvent event(PushNotificationEvent::PERMISSION_GIVEN_WITH_TOKEN_EVENT);
        event.token = status.level;
        dispatchEvent(event);
        return;
    }
    if (status.code == "TOKEN_FAIL") {
        PushNotificationEvent event(PushNotificationEvent::PERMISSION_REFUSED_EVENT);
        // The native half supplies only a message, in the level; the error code is the same fixed
        // text for each refusal.
        event.errorCode = "NativeCodeError";
        event.errorMessage = status.level;
        dispatchEvent(event);
        return;
    }
    if (status.code == "LOGGING") {
        debug("LOGGING " + status.level);
        return;
    }
    // The codes in the table are distinct, so the first match ends the search. An unknown code
    // raises no event and leaves just the debug line above.
    for (const Kind& kind : kNotificationKinds) {
        if (status.code != kind.code) continue;
        PushNotificationEvent event(kind.event);
        // An empty level is accepted silently and one that cannot be parsed is logged, yet the
        // event goes out in both cases. Listeners therefore have to check parameters before
        // reading them.
        if (!status.level.empty()) {
            event.parameters = rt::Value::fromJsonText(status.level);
            if (!event.parameters) {
                rt::traceWarning(kPushTrace, "[PushNotification Error] cannot parse the params string " + status.level);
            }
        }
        dispatchEvent(event);
        return;
    }
}

}  // namespace app
