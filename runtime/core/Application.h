#pragma once
#include <string>
#include <vector>

#include "runtime/core/EventLoop.h"
#include "runtime/core/Events.h"

namespace rt {

// Why the application was invoked.
enum class InvokeReason { Launch, Url, Notification };

struct InvokeArgs {
    InvokeReason reason = InvokeReason::Launch;
    std::vector<std::string> arguments;  // the URL, or the notification's payload text
};

// Payload of "uncaughtError". A handler that calls preventDefault() (or stops propagation)
// keeps the error from reaching the platform's own report.
struct UncaughtError {
    std::string message;
};

// Application-level events of the platform: the application went to the background or came
// back, is exiting, was invoked by a URL or a notification, the network changed, or an error
// escaped a handler.
class Application : public EventDispatcher {
public:
    static constexpr const char* ACTIVATE = "activate";
    static constexpr const char* DEACTIVATE = "deactivate";
    static constexpr const char* EXITING = "exiting";
    static constexpr const char* INVOKE = "invoke";
    static constexpr const char* NETWORK_CHANGE = "networkChange";
    static constexpr const char* UNCAUGHT_ERROR = "uncaughtError";

    // Routes the loop's escaped exceptions into "uncaughtError".
    explicit Application(EventLoop& loop);
    ~Application() override;

    // The device's idle mode: whether the screen may dim and lock while nobody touches it.
    enum class IdleMode { Normal, KeepAwake };
    static constexpr const char* IDLE_MODE_CHANGE = "idleModeChange";

    bool active() const { return active_; }
    void activate();
    void deactivate();
    void exit();
    bool exiting() const { return exiting_; }
    void invoke(InvokeArgs args);
    void networkChanged();
    IdleMode systemIdleMode() const { return idleMode_; }
    // Raises "idleModeChange" when the mode changes; a window backend holds the screen saver
    // off while it is KeepAwake.
    void setSystemIdleMode(IdleMode mode);
    // Raises "uncaughtError"; returns true when a handler stopped it. Unstopped errors are traced.
    bool reportUncaught(const std::string& message);

private:
    EventLoop& loop_;
    bool active_ = true;
    bool exiting_ = false;
    IdleMode idleMode_ = IdleMode::Normal;
};

}  // namespace rt
