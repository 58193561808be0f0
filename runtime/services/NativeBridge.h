#pragma once
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/core/Events.h"
#include "runtime/value/Value.h"

namespace rt {

// Arguments and results of native calls: texts, flags, integers, lists, byte blocks, or null
// for none.
using NativeValue = Value;

// A status event of an extension's native half: a code text and a level text.
struct NativeStatus {
    std::string code;
    std::string level;
};

// A native call or a context start that failed on the native side (or had no context).
class NativeBridgeError : public std::runtime_error {
public:
    NativeBridgeError(const std::string& message, int errorId) : std::runtime_error(message), errorId_(errorId) {}
    int errorId() const { return errorId_; }

private:
    int errorId_;
};

// The two platform texts that device tests read.
struct NativePlatformInfo {
    std::string manufacturer;  // the device maker text, e.g. "Android Linux"
    std::string os;            // the operating system's name, e.g. "Linux 6.1"
};

// The platform's native bridge. Each extension id has at most one open context; calls name
// a native function and pass arguments; the native half reports back through status events,
// which are delivered on the loop thread to the listeners of that extension id.
class NativeBridge {
public:
    using StatusListener = std::function<void(const NativeStatus&)>;

    static constexpr int ERROR_NO_CONTEXT = 3500;

    NativeBridge() = default;
    NativeBridge(const NativeBridge&) = delete;
    NativeBridge& operator=(const NativeBridge&) = delete;
    virtual ~NativeBridge() = default;

    // Opens the extension's context. False when the extension has no native half here; throws
    // NativeBridgeError when the native half is there but fails to start.
    virtual bool openContext(const std::string& extensionId, const std::string& contextType) = 0;
    virtual bool hasContext(const std::string& extensionId) const = 0;
    virtual void disposeContext(const std::string& extensionId) = 0;
    // Calls a native function of an open context. Throws NativeBridgeError when there is no
    // context or the native side fails.
    virtual NativeValue call(const std::string& extensionId, const std::string& functionName,
                             const std::vector<NativeValue>& args) = 0;
    virtual NativePlatformInfo platformInfo() const = 0;

    ListenerId addStatusListener(const std::string& extensionId, StatusListener listener);
    bool removeStatusListener(ListenerId id);
    bool hasStatusListener(const std::string& extensionId) const;

protected:
    // Hands a status to the extension's listeners; listeners may remove themselves meanwhile.
    void deliverStatus(const std::string& extensionId, const NativeStatus& status);

private:
    EventDispatcher status_;
};

// The desktop side: no extension has a native half, so no context ever opens and every call
// fails as a call without a context does. The platform texts come from the running system
// unless given.
class DesktopNativeBridge final : public NativeBridge {
public:
    DesktopNativeBridge();
    explicit DesktopNativeBridge(NativePlatformInfo info);

    bool openContext(const std::string& extensionId, const std::string& contextType) override;
    bool hasContext(const std::string&) const override { return false; }
    void disposeContext(const std::string&) override {}
    NativeValue call(const std::string& extensionId, const std::string& functionName,
                     const std::vector<NativeValue>& args) override;
    NativePlatformInfo platformInfo() const override { return info_; }

    // The running system's texts: "Desktop " and the system name; the system name and release.
    static NativePlatformInfo systemInfo();

private:
    NativePlatformInfo info_;
};

}  // namespace rt
