#pragma once
#include <memory>
#include <string>

#include "runtime/core/Events.h"
#include "runtime/core/Lifetime.h"
#include "runtime/services/NativeBridge.h"

namespace app {

// The soft-keyboard bridge. The instance lives from its first getInstance until dispose,
// which lets the next getInstance make a new one; holders keep it alive meanwhile.
class KeyboardANE : public rt::EventDispatcher {
    struct Key {};  // only the class itself can name it, so only it constructs

public:
    explicit KeyboardANE(Key);

    static constexpr const char* EXTENSION_ID = "org.quiblo.extensions.Keyboard";
    static constexpr const char* CONTEXT_TYPE = "KeyboardANE";

    // Makes the instance and opens its context on the first call. A native half that fails to
    // start throws rt::NativeBridgeError to this caller; the instance then stays without a
    // context and the following calls return it as it is.
    static std::shared_ptr<KeyboardANE> getInstance();
    // Whether the device's keyboard is served by this bridge (Android).
    static bool isSupported();
    // Forgets the instance without touching its context (at exit).
    static void destroyInstance();

    void showKeyboard(const std::string& text = "");
    void hideKeyboard();
    // The keyboard's current text; "" without a context.
    std::string getText();
    // With a context: stops listening, disposes the context and forgets the instance.
    void dispose();

    bool hasContext() const { return hasContext_; }

private:
    void openContext();
    void onStatus(const rt::NativeStatus& status);
    void callNative(const char* function, const std::vector<rt::NativeValue>& args);

    std::shared_ptr<rt::NativeBridge> bridge_;
    bool hasContext_ = false;
    rt::Subscription statusListener_;
};

}  // namespace app
