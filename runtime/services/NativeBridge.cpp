/*
 * Routes calls to the native halves of extensions and their status reports back to listeners.
 * Listeners sit on one dispatcher whose event type is the extension id, so a status reaches just
 * those of its own extension. On the desktop a half must be added, then its context opened, before
 * calls go through or statuses are passed on.
 */
#include "runtime/services/NativeBridge.h"

#include <sys/utsname.h>

#include <utility>

#include "runtime/core/Trace.h"

namespace rt {

namespace {
// Wraps a status listener as an event listener; an event whose data is not a NativeStatus is
// ignored.
Listener statusHandler(NativeBridge::StatusListener fn) {
    return [fn = std::move(fn)](Event& e) {
        if (const auto* s = e.dataAs<NativeStatus>()) fn(*s);
    };
}
}  // namespace

ListenerId NativeBridge::addStatusListener(const std::string& extensionId, StatusListener listener) {
    return status_.addEventListener(extensionId, statusHandler(std::move(listener)));
}

Subscription NativeBridge::listenStatus(const std::string& extensionId, StatusListener listener) {
    return listen(status_, extensionId, statusHandler(std::move(listener)));
}

bool NativeBridge::removeStatusListener(ListenerId id) { return status_.removeEventListener(id); }

bool NativeBridge::hasStatusListener(const std::string& extensionId) const {
    return status_.hasEventListener(extensionId);
}

void NativeBridge::deliverStatus(const std::string& extensionId, const NativeStatus& status) {
    status_.dispatchEventWith(extensionId, false, status);
}

DesktopNativeBridge::DesktopNativeBridge() : info_(systemInfo()) {}

DesktopNativeBridge::DesktopNativeBridge(NativePlatformInfo info) : info_(std::move(info)) {}

// With a system name of "Linux" and a release of "6.1" the texts are "Desktop Linux" and "Linux
// 6.1". If uname fails, both stay "Desktop".
NativePlatformInfo DesktopNativeBridge::systemInfo() {
    NativePlatformInfo info{"Desktop", "Desktop"};
    struct utsname name {};
    if (uname(&name) == 0) {
        info.manufacturer = std::string("Desktop ") + name.sysname;
        info.os = std::string(name.sysname) + " " + name.release;
    }
    return info;
}

void DesktopNativeBridge::addHalf(const std::string& extensionId, std::shared_ptr<NativeHalf> half) {
    // Closing the context first keeps the rule that an id in open_ has an entry in halves_, and
    // makes users of a replaced half open it anew.
    open_.erase(extensionId);
    if (!half) {
        halves_.erase(extensionId);
        return;
    }
    // The context is checked at each report, so a status that comes after disposeContext is
    // dropped. The sink holds this, so a half must not report once the bridge is gone.
    half->attach([this, extensionId](const NativeStatus& status) {
        if (hasContext(extensionId)) deliverStatus(extensionId, status);
    });
    halves_[extensionId] = std::move(half);
}

// The context type plays no part here. Opening an open context again returns true and changes
// nothing.
bool DesktopNativeBridge::openContext(const std::string& extensionId, const std::string&) {
    if (halves_.count(extensionId) == 0) {
        trace(TraceLevel::Debug, "native", "no native half for " + extensionId + " on the desktop");
        return false;
    }
    open_.insert(extensionId);
    return true;
}

NativeValue DesktopNativeBridge::call(const std::string& extensionId, const std::string& functionName,
                                      const std::vector<NativeValue>& args) {
    auto it = halves_.find(extensionId);
    if (it == halves_.end() || !hasContext(extensionId))
        throw NativeBridgeError("no context of " + extensionId + " for " + functionName, ERROR_NO_CONTEXT);
    std::shared_ptr<NativeHalf> half = it->second;  // the call may replace it
    return half->call(functionName, args);
}

}  // namespace rt
