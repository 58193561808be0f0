/*
 * Shows native alert dialogs and reports which button closed them. A static pointer keeps the
 * bridge of the shared context, while an alert has only a weak pointer to it and a status
 * subscription of its own. showAlert subscribes and then calls the native half; the first status
 * ends the subscription, and a close status is dispatched as a NativeAlertEvent. Bridge errors
 * along the way go to the debug trace.
 */
#include "app/extensions/NativeAlert.h"

#include <algorithm>
#include <cctype>

#include "app/extensions/ExtensionBridge.h"
#include "app/extensions/NativeAlertEvent.h"
#include "runtime/core/Trace.h"

namespace app {

namespace {
constexpr const char* kAlertTrace = "NativeAlert";

// The bridge of the shared context, while one is open.
std::shared_ptr<rt::NativeBridge>& sharedContext() {
    static std::shared_ptr<rt::NativeBridge> bridge;
    return bridge;
}

void alertDebug(const std::string& line) { rt::trace(rt::TraceLevel::Debug, kAlertTrace, line); }

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Accepts a level only when std::stoi uses up the whole text: "2" gives 2, but "2x" stops after
// one character and gives 0. Empty or overflowing text makes std::stoi throw, which also gives 0.
int parseLevel(const std::string& level) {
    try {
        size_t used = 0;
        const int value = std::stoi(level, &used);
        return used == level.size() ? value : 0;
    } catch (const std::exception&) {
        return 0;
    }
}
}  // namespace

bool NativeAlert::isSupported() {
    const std::string os = lower(ExtensionBridge::get()->platformInfo().os);
    return os.find("ip") != std::string::npos || os.find("win") != std::string::npos ||
           os.find("linux") != std::string::npos;
}

std::shared_ptr<NativeAlert> NativeAlert::create() { return std::make_shared<NativeAlert>(Key{}); }

NativeAlert::NativeAlert(Key) {
    auto& shared = sharedContext();
    // The bridge that already carries the shared context wins over the one now in force, so alerts
    // stay together when ExtensionBridge is given another. If that context has been closed, it is
    // reopened on the same bridge. A refusal or a bridge error still leaves a constructed alert.
    auto bridge = shared ? shared : ExtensionBridge::get();
    bridge_ = bridge;
    if (shared && shared->hasContext(EXTENSION_ID)) return;
    try {
        if (bridge->openContext(EXTENSION_ID, "")) shared = bridge;
    } catch (const rt::NativeBridgeError& e) {
        alertDebug(e.what());
    }
}

std::shared_ptr<NativeAlert> NativeAlert::show(const std::string& message, const std::string& title,
                                               const std::string& closeLabel, const std::string& otherLabels,
                                               rt::Listener closeHandler) {
    try {
        auto alert = create();
        // The handler is added before the dialog is shown, so an answer that arrives during the
        // native call is not missed.
        if (closeHandler) alert->addEventListener(NativeAlertEvent::CLOSE, std::move(closeHandler));
        alert->showAlert(title, message, closeLabel, otherLabels);
        return alert;
    } catch (const std::exception& e) {
        alertDebug(e.what());
        return nullptr;
    }
}

void NativeAlert::dispose() {
    auto& shared = sharedContext();
    if (shared) shared->disposeContext(EXTENSION_ID);
    // With the pointer dropped, the next alert takes whichever bridge ExtensionBridge then has in
    // force.
    shared.reset();
}

void NativeAlert::showAlert(const std::string& title_, const std::string& message_, const std::string& closeLabel_,
                            const std::string& otherLabels_) {
    if (!title_.empty()) title = title_;
    if (!message_.empty()) message = message_;
    // The parameter defaults to "OK", so leaving it out overwrites a label set on the field; only
    // an explicit empty text keeps it.
    if (!closeLabel_.empty()) closeLabel = closeLabel_;
    if (!otherLabels_.empty()) otherLabels = otherLabels_;
    // The pointer is weak because the bridge's listener owns the alert: an owning pointer back
    // would form a cycle.
    auto bridge = bridge_.lock();
    if (!bridge) {
        alertDebug("no native bridge");
        return;
    }
    // An alert shown again before its answer keeps its one subscription, so a status is not
    // handled twice.
    if (!statusListener_.active()) {
        // The listener holds the alert, so an alert nobody keeps still hears its answer.
        statusListener_ = bridge->listenStatus(
            EXTENSION_ID, [self = shared_from_this()](const rt::NativeStatus& s) { self->onStatus(s); });
    }
    try {
        bridge->call(EXTENSION_ID, "showAlertWithTitleAndMessage", {title, message, closeLabel, otherLabels});
    } catch (const rt::NativeBridgeError& e) {
        // No dialog is shown, so no answer can come: stop waiting for one.
        alertDebug(e.what());
        stopListening();
    }
}

void NativeAlert::stopListening() { statusListener_.reset(); }

void NativeAlert::onStatus(const rt::NativeStatus& status) {
    auto keep = shared_from_this();  // the listener that holds this alert goes away below
    // Any status ends the wait, not just a close. Doing it before the dispatch lets a close
    // handler call showAlert on this alert again and get a fresh subscription.
    stopListening();
    if (status.code != NativeAlertEvent::CLOSE) {
        alertDebug("[StatusEvent type=\"status\" bubbles=false cancelable=false code=\"" + status.code + "\" level=\"" +
                   status.level + "\"]");
        return;
    }
    int index = parseLevel(status.level);
    auto bridge = bridge_.lock();
    // On Windows the index is shifted down by one to match the event's numbering: level "1"
    // becomes "0", the close button, and "2" becomes "1". Elsewhere the level's number is used as
    // it is.
    if (bridge && bridge->platformInfo().os.find("Win") != std::string::npos) index -= 1;
    NativeAlertEvent event(NativeAlertEvent::CLOSE, std::to_string(index));
    dispatchEvent(event);
}

}  // namespace app
