/*
 * Drives the native mail composer through class-level functions that share one static State.
 * isEnabledMail and mailTo first go through ensureContext, which opens the context and starts
 * listening; the composer's statuses come back through onStatus and are raised to the listeners.
 * Standard exceptions are caught in both: the first answers false, the second raises a failure
 * event.
 */
#include "app/extensions/MailTo.h"

#include <memory>

#include "app/extensions/ExtensionBridge.h"
#include "app/extensions/MailToEvent.h"
#include "runtime/core/Trace.h"

namespace app {

bool MailTo::logEnabled = false;

namespace {
constexpr const char* kMailToTrace = "MailTo";

struct State {
    std::shared_ptr<rt::NativeBridge> bridge;  // set while a context is open
    rt::ListenerId statusListener = 0;
    std::unique_ptr<rt::EventDispatcher> dispatcher;
};

State& state() {
    static State s;
    return s;
}

// Creates the dispatcher for the listener functions. raise reads the state directly instead, so an
// event that nobody listens for creates nothing.
rt::EventDispatcher& dispatcher() {
    auto& s = state();
    if (!s.dispatcher) s.dispatcher = std::make_unique<rt::EventDispatcher>();
    return *s.dispatcher;
}

void raise(const std::string& type, const std::string& result = "") {
    auto& s = state();
    if (!s.dispatcher) return;
    MailToEvent event(type, result);
    s.dispatcher->dispatchEvent(event);
}

void onStatus(const rt::NativeStatus& status) {
    if (MailTo::logEnabled)
        rt::trace(rt::TraceLevel::Debug, kMailToTrace, "[MailTo]: " + status.code + " - " + status.level);
    // Other codes are not passed on. The level becomes composeResult: "MAIL_SENT" reaches
    // listeners as the result, while an empty level leaves it unset.
    if (status.code == MailToEvent::MAIL_COMPOSER_EVENT) raise(MailToEvent::MAIL_COMPOSER_EVENT, status.level);
}
}  // namespace

bool MailTo::isSupported() {
    const auto maker = ExtensionBridge::get()->platformInfo().manufacturer;
    return maker.find("iOS") != std::string::npos || maker.find("Android") != std::string::npos;
}

bool MailTo::ensureContext() {
    auto& s = state();
    // A stored bridge is not proof enough, since its context may have been disposed meanwhile, so
    // the bridge is asked as well. If the context is gone, the old listener is removed before
    // reopening; otherwise one status could be heard twice.
    if (s.bridge && s.bridge->hasContext(EXTENSION_ID)) return true;
    if (s.bridge) {
        s.bridge->removeStatusListener(s.statusListener);
        s.bridge.reset();
        s.statusListener = 0;
    }
    auto bridge = ExtensionBridge::get();
    // The state is written only after the context opens, so a refusal or an exception leaves it
    // empty and the next call tries again.
    if (!bridge->openContext(EXTENSION_ID, "")) return false;
    s.bridge = bridge;
    s.statusListener = bridge->addStatusListener(EXTENSION_ID, onStatus);
    return true;
}

bool MailTo::isEnabledMail() {
    try {
        if (!ensureContext()) return false;
        const rt::NativeValue result = state().bridge->call(EXTENSION_ID, "isEnabledMail", {});
        return result.asBool();
    } catch (const std::exception& e) {
        rt::traceWarning(kMailToTrace, std::string("isEnabledMail failed: ") + e.what());
        return false;
    }
}

void MailTo::mailTo(const std::string& subject, const std::string& body, const std::string& recipients,
                    const std::vector<std::uint8_t>* image, bool isHTMLFormat) {
    try {
        // Throwing sends a refused context down the same path as a failed call: a warning and the
        // failure event.
        if (!ensureContext()) throw rt::NativeBridgeError("no mail composer here", rt::NativeBridge::ERROR_NO_CONTEXT);
        std::vector<rt::NativeValue> args{subject, body, recipients, isHTMLFormat};
        // The image comes last and only when given, so the native call gets four arguments without
        // it and five with it.
        if (image) args.push_back(rt::Value::makeBytes(*image));
        state().bridge->call(EXTENSION_ID, "sendMail", args);
    } catch (const std::exception& e) {
        rt::traceWarning(kMailToTrace, std::string("sendMail failed: ") + e.what());
        // Here the failure text is the event's type, not its composeResult, so a listener for
        // MAIL_COMPOSER_EVENT alone does not hear it.
        raise(MailToEvent::MAIL_RESULT_FAILED);
    }
}

void MailTo::reportFailure() { raise(MailToEvent::MAIL_RESULT_FAILED); }

rt::ListenerId MailTo::addEventListener(const std::string& type, rt::Listener listener) {
    return dispatcher().addEventListener(type, std::move(listener));
}

bool MailTo::removeEventListener(rt::ListenerId id) { return dispatcher().removeEventListener(id); }

rt::Subscription MailTo::listen(const std::string& type, rt::Listener listener) {
    return rt::listen(dispatcher(), type, std::move(listener));
}

void MailTo::reset() {
    auto& s = state();
    // The listener is removed through the bridge it was added to, so this has to happen before the
    // pointer and the id are cleared.
    if (s.bridge) {
        s.bridge->removeStatusListener(s.statusListener);
        s.bridge->disposeContext(EXTENSION_ID);
    }
    s.bridge.reset();
    s.statusListener = 0;
    s.dispatcher.reset();
    logEnabled = false;
}

}  // namespace app
