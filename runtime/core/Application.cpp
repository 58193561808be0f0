/*
 * Turns changes of application state into events, and passes the event loop's uncaught errors to
 * listeners before tracing them. State is stored before its event goes out, so a handler that
 * makes the same call again returns at once.
 */
#include "runtime/core/Application.h"

#include "runtime/core/Trace.h"

namespace rt {

Application::Application(EventLoop& loop) : loop_(loop) {
    loop_.setUncaughtHandler([this](const std::string& m) { reportUncaught(m); });
}

// The installed handler captures this, so it must be cleared here; the loop has to outlive this
// object.
Application::~Application() { loop_.setUncaughtHandler({}); }

void Application::activate() {
    if (active_) return;
    active_ = true;
    dispatchEventWith(ACTIVATE);
}

void Application::deactivate() {
    if (!active_) return;
    active_ = false;
    dispatchEventWith(DEACTIVATE);
}

void Application::exit() {
    if (exiting_) return;
    exiting_ = true;
    dispatchEventWith(EXITING);
}

void Application::invoke(InvokeArgs args) { dispatchEventWith(INVOKE, false, std::move(args)); }

void Application::networkChanged() { dispatchEventWith(NETWORK_CHANGE); }

void Application::setSystemIdleMode(IdleMode mode) {
    if (mode == idleMode_) return;
    idleMode_ = mode;
    dispatchEventWith(IDLE_MODE_CHANGE);
}

bool Application::reportUncaught(const std::string& message) {
    Event e(UNCAUGHT_ERROR, false, UncaughtError{message});
    bool handled = false;
    try {
        dispatchEvent(e);
        // Either flag counts as handled. If a handler throws a std::exception instead, handled
        // stays false and both errors are traced.
        handled = e.defaultPrevented || e.propagationStopped;
    } catch (const std::exception& inner) {
        traceError("app", std::string("uncaught-error handler failed: ") + inner.what());
    }
    if (!handled) traceError("app", "uncaught error: " + message);
    return handled;
}

}  // namespace rt
