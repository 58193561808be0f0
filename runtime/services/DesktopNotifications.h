#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/core/EventLoop.h"
#include "runtime/core/Lifetime.h"
#include "runtime/services/NativeBridge.h"

namespace rt {

class Application;

// One local notification as the application planned it: the seven arguments of its
// scheduling call.
struct PlannedNotification {
    std::string message;
    int32_t time = 0;  // seconds since 1970-01-01 UTC
    std::string title;
    bool soundOn = true;
    std::optional<std::string> soundName;
    int32_t recurrence = 0;
    std::string id;

    Value toValue() const;
    // None when a member is missing or of the wrong kind.
    static std::optional<PlannedNotification> fromValue(const Value& v);
    bool operator==(const PlannedNotification&) const = default;
};

// The desktop's notification service.
class DesktopNotifier {
public:
    virtual ~DesktopNotifier() = default;
    // Whether a service runs to show notifications.
    virtual bool available() = 0;
    // False when it could not be handed over.
    virtual bool show(const std::string& appName, const std::string& title, const std::string& body) = 0;
};

// Freedesktop notifications on the session bus. libdbus is loaded at the first use, so that a
// system without it (or without a session bus) starts all the same and shows nothing.
class FreedesktopNotifier final : public DesktopNotifier {
public:
    FreedesktopNotifier();
    ~FreedesktopNotifier() override;
    bool available() override;
    bool show(const std::string& appName, const std::string& title, const std::string& body) override;
    // DBUS_SESSION_BUS_ADDRESS, else the user's bus socket under XDG_RUNTIME_DIR; "" for none.
    static std::string sessionBusAddress();

private:
    struct Library;
    bool connect();
    std::unique_ptr<Library> lib_;
    void* connection_ = nullptr;
    bool tried_ = false;
};

// The desktop half of the push bridge: it keeps the planned local notifications in a file of
// the storage directory (so they outlive the process, as a device's do), and while the
// application is in the background it hands each one whose time has come to the desktop's
// notification service, or only records it where none runs. Remote push is not offered here.
class DesktopPushHalf final : public NativeHalf {
public:
    static constexpr const char* FILE_NAME = "local_notifications.json";
    static constexpr double CHECK_INTERVAL_MS = 1000;

    struct Delivered {
        PlannedNotification notification;
        bool shown = false;  // false: no notification service, only recorded
    };

    DesktopPushHalf(EventLoop& loop, Application* application, std::filesystem::path storageDir,
                    std::shared_ptr<DesktopNotifier> notifier, std::string appName);
    ~DesktopPushHalf() override;

    NativeValue call(const std::string& functionName, const std::vector<NativeValue>& args) override;

    const std::vector<PlannedNotification>& planned() const { return planned_; }
    const std::vector<Delivered>& delivered() const { return delivered_; }
    int32_t badge() const { return badge_; }

private:
    void load();
    void save() const;
    void setBackground(bool background);
    void check();

    EventLoop& loop_;
    Application* application_;
    std::filesystem::path file_;
    std::shared_ptr<DesktopNotifier> notifier_;
    std::string appName_;
    std::vector<PlannedNotification> planned_;
    std::vector<Delivered> delivered_;
    int32_t badge_ = 0;
    bool background_ = false;
    Timer checkTimer_;
    std::vector<Subscription> listeners_;
};

}  // namespace rt
