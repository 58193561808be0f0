/*
 * Wraps the soft keyboard's native context in one shared instance, sends show, hide and text
 * queries to it, and passes its text changes on as KeyBoardTextEvents. Calls depend on
 * hasContext_, which openContext sets and dispose clears. Bridge errors in those calls are logged
 * and swallowed, whereas one from opening the context reaches the caller of getInstance.
 */
#include "app/extensions/KeyboardANE.h"

#include <algorithm>
#include <cctype>

#include "app/extensions/ExtensionBridge.h"
#include "app/extensions/KeyBoardTextEvent.h"
#include "runtime/core/Trace.h"

namespace app {

namespace {
constexpr const char* kKeyboardTrace = "KeyboardANE";

std::shared_ptr<KeyboardANE>& instance() {
    static std::shared_ptr<KeyboardANE> made;
    return made;
}

void keyboardDebug(const std::string& line) { rt::trace(rt::TraceLevel::Debug, kKeyboardTrace, line); }
}  // namespace

std::shared_ptr<KeyboardANE> KeyboardANE::getInstance() {
    keyboardDebug("getInstance");
    auto& made = instance();
    if (!made) {
        made = std::make_shared<KeyboardANE>(Key{});
        made->openContext();  // may throw; the instance is kept without a context
    }
    return made;
}

bool KeyboardANE::isSupported() {
    std::string maker = ExtensionBridge::get()->platformInfo().manufacturer;
    // Lower-casing makes the search ignore case, so "Android" matches. The lambda takes unsigned
    // char because std::tolower is undefined for most negative values.
    std::transform(maker.begin(), maker.end(), maker.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return maker.find("android") != std::string::npos;
}

void KeyboardANE::destroyInstance() { instance().reset(); }

KeyboardANE::KeyboardANE(Key) : bridge_(ExtensionBridge::get()) {}

void KeyboardANE::openContext() {
    keyboardDebug("initExtension");
    hasContext_ = bridge_->openContext(EXTENSION_ID, CONTEXT_TYPE);
    if (hasContext_) {
        // The lambda holds a plain this, so the subscription is a member and ends with the object.
        statusListener_ = bridge_->listenStatus(EXTENSION_ID, [this](const rt::NativeStatus& s) { onStatus(s); });
    }
}

void KeyboardANE::callNative(const char* function, const std::vector<rt::NativeValue>& args) {
    if (!hasContext_) return;
    try {
        bridge_->call(EXTENSION_ID, function, args);
    } catch (const rt::NativeBridgeError& e) {
        rt::traceWarning(kKeyboardTrace, std::string(function) + " failed: " + e.what());
    }
}

void KeyboardANE::showKeyboard(const std::string& text) { callNative("show", {text}); }

void KeyboardANE::hideKeyboard() { callNative("hide", {}); }

std::string KeyboardANE::getText() {
    if (!hasContext_) return "";
    try {
        const rt::NativeValue result = bridge_->call(EXTENSION_ID, "getText", {});
        // Text is returned as it is and null as "". Only other kinds of value become JSON text,
        // and one without a JSON form also gives "".
        if (const std::string* text = result.stringPtr()) return *text;
        if (result.isNull()) return "";
        return result.toJsonText().value_or("");
    } catch (const rt::NativeBridgeError& e) {
        rt::traceWarning(kKeyboardTrace, std::string("getText failed: ") + e.what());
        return "";
    }
}

void KeyboardANE::dispose() {
    if (!hasContext_) return;
    // Listening stops before the context goes, so a status raised by the disposal cannot reach
    // onStatus. Clearing hasContext_ then turns later calls by remaining holders, a second dispose
    // included, into no-ops.
    statusListener_.reset();
    bridge_->disposeContext(EXTENSION_ID);
    hasContext_ = false;
    // The comparison matters after destroyInstance: an old holder may dispose when getInstance has
    // already made a newer object, which must stay.
    if (instance().get() == this) instance().reset();  // may end this object; nothing follows
}

void KeyboardANE::onStatus(const rt::NativeStatus& status) {
    const rt::Value shown = rt::Value::makeMap({{"code", status.code}, {"level", status.level}});
    keyboardDebug("StatusEvent = " + shown.toJsonText().value_or(""));
    if (status.code == KeyBoardTextEvent::CHANGE_TEXT) {
        KeyBoardTextEvent event(KeyBoardTextEvent::CHANGE_TEXT, status.level);
        dispatchEvent(event);
    }
}

}  // namespace app
