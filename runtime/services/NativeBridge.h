#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/core/Events.h"
#include "runtime/core/Lifetime.h"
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
    // Whether the extension has a native half on this device even where the platform texts
    // name no phone system (the desktop halves of the social networks' SDKs).
    virtual bool hasNativeHalf(const std::string& extensionId) const {
        (void)extensionId;
        return false;
    }

    ListenerId addStatusListener(const std::string& extensionId, StatusListener listener);
    bool removeStatusListener(ListenerId id);
    // The same, held: the listener goes when the subscription does (or with the bridge).
    Subscription listenStatus(const std::string& extensionId, StatusListener listener);
    bool hasStatusListener(const std::string& extensionId) const;

protected:
    // Hands a status to the extension's listeners; listeners may remove themselves meanwhile.
    void deliverStatus(const std::string& extensionId, const NativeStatus& status);

private:
    EventDispatcher status_;
};

// A native half that lives in this process (a desktop stand-in for a device SDK). It answers
// calls and reports status events through the sink its bridge gives it; a half reports only
// from later turns of the loop, never inside a call.
class NativeHalf {
public:
    using StatusSink = std::function<void(const NativeStatus&)>;

    virtual ~NativeHalf() = default;
    // Throws NativeBridgeError for a function it does not have.
    virtual NativeValue call(const std::string& functionName, const std::vector<NativeValue>& args) = 0;
    void attach(StatusSink sink) { sink_ = std::move(sink); }

protected:
    void report(const std::string& code, const std::string& level) const {
        if (sink_) sink_(NativeStatus{code, level});
    }

private:
    StatusSink sink_;
};

// The desktop side: an extension has a native half only when one was added (the social
// networks' sandbox halves); any other context never opens and its calls fail as a call
// without a context does. The platform texts come from the running system unless given.
class DesktopNativeBridge final : public NativeBridge {
public:
    DesktopNativeBridge();
    explicit DesktopNativeBridge(NativePlatformInfo info);

    // Replaces the extension's half (null removes it); an open context of it is closed.
    void addHalf(const std::string& extensionId, std::shared_ptr<NativeHalf> half);

    bool openContext(const std::string& extensionId, const std::string& contextType) override;
    bool hasContext(const std::string& extensionId) const override { return open_.count(extensionId) > 0; }
    void disposeContext(const std::string& extensionId) override { open_.erase(extensionId); }
    NativeValue call(const std::string& extensionId, const std::string& functionName,
                     const std::vector<NativeValue>& args) override;
    NativePlatformInfo platformInfo() const override { return info_; }
    bool hasNativeHalf(const std::string& extensionId) const override { return halves_.count(extensionId) > 0; }

    // The running system's texts: "Desktop " and the system name; the system name and release.
    static NativePlatformInfo systemInfo();

private:
    NativePlatformInfo info_;
    std::map<std::string, std::shared_ptr<NativeHalf>> halves_;
    std::set<std::string> open_;
};

}  // namespace rt
