#pragma once
#include <memory>
#include <string>

#include "runtime/core/Events.h"
#include "runtime/core/Lifetime.h"
#include "runtime/services/NativeBridge.h"

namespace app {

// A native alert dialog. All alerts share one context, opened with the first alert. An
// alert listens from its showAlert until the first status event reaches it, and is kept
// alive by the bridge meanwhile.
class NativeAlert : public rt::EventDispatcher, public std::enable_shared_from_this<NativeAlert> {
    struct Key {};  // only the class itself can name it, so only it constructs

public:
    explicit NativeAlert(Key);

    static constexpr const char* EXTENSION_ID = "org.quiblo.extensions.NativeAlert";

    // Whether the system shows native alerts: its name contains "ip", "win" or "linux".
    static bool isSupported();

    // A new alert; opens the shared context when there is none.
    static std::shared_ptr<NativeAlert> create();
    // Creates an alert, adds the handler for "CLICK" and shows it; null when that fails.
    static std::shared_ptr<NativeAlert> show(const std::string& message = "", const std::string& title = "Error",
                                             const std::string& closeLabel = "OK", const std::string& otherLabels = "",
                                             rt::Listener closeHandler = {});
    // Disposes the shared context.
    static void dispose();

    // Each non-empty argument replaces its field; otherLabels holds the further buttons'
    // labels separated by commas.
    void showAlert(const std::string& title = "", const std::string& message = "", const std::string& closeLabel = "OK",
                   const std::string& otherLabels = "");

    bool isListening() const { return statusListener_.active(); }

    std::string title;
    std::string message;
    std::string closeLabel;
    std::string otherLabels;

private:
    void stopListening();
    void onStatus(const rt::NativeStatus& status);

    std::weak_ptr<rt::NativeBridge> bridge_;
    rt::Subscription statusListener_;
};

}  // namespace app
