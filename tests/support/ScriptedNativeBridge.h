#pragma once
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "runtime/services/NativeBridge.h"

namespace testsupport {

// A native bridge whose native halves are scripted by the test: which extensions are there,
// which fail to start, what each function answers or whether it fails, and the status events
// they send. Every call and context start is recorded.
class ScriptedNativeBridge final : public rt::NativeBridge {
public:
    struct Call {
        std::string extensionId;
        std::string functionName;
        std::vector<rt::NativeValue> args;
    };
    struct Failure {
        std::string message;
        int errorId = 0;
    };

    explicit ScriptedNativeBridge(rt::NativePlatformInfo info = {"Android Linux", "Linux 3.4.0"})
        : info_(std::move(info)) {}

    // The extension has a native half here; its context opens.
    void install(const std::string& extensionId) { installed_.insert(extensionId); }
    // Opening the extension's context throws this failure.
    void failOpen(const std::string& extensionId, Failure failure) { openFailures_[extensionId] = failure; }
    // The function answers this value from now on (null when never scripted).
    void answer(const std::string& extensionId, const std::string& fn, rt::NativeValue value) {
        answers_[{extensionId, fn}] = std::move(value);
    }
    // The function fails with this failure from now on.
    void failCall(const std::string& extensionId, const std::string& fn, Failure failure) {
        callFailures_[{extensionId, fn}] = std::move(failure);
    }
    void setPlatformInfo(rt::NativePlatformInfo info) { info_ = std::move(info); }

    // Plays a status event of the extension's open context; false (nothing heard) without one.
    bool playStatus(const std::string& extensionId, const std::string& code, const std::string& level) {
        if (!hasContext(extensionId)) return false;
        deliverStatus(extensionId, rt::NativeStatus{code, level});
        return true;
    }

    bool openContext(const std::string& extensionId, const std::string& contextType) override {
        opened.push_back({extensionId, contextType});
        if (auto f = openFailures_.find(extensionId); f != openFailures_.end())
            throw rt::NativeBridgeError(f->second.message, f->second.errorId);
        if (!installed_.count(extensionId)) return false;
        open_.insert(extensionId);
        return true;
    }
    bool hasContext(const std::string& extensionId) const override { return open_.count(extensionId) > 0; }
    void disposeContext(const std::string& extensionId) override {
        if (open_.erase(extensionId)) disposed.push_back(extensionId);
    }
    rt::NativeValue call(const std::string& extensionId, const std::string& fn,
                         const std::vector<rt::NativeValue>& args) override {
        if (!hasContext(extensionId)) throw rt::NativeBridgeError("no context of " + extensionId, ERROR_NO_CONTEXT);
        calls.push_back({extensionId, fn, args});
        if (auto f = callFailures_.find({extensionId, fn}); f != callFailures_.end())
            throw rt::NativeBridgeError(f->second.message, f->second.errorId);
        if (auto a = answers_.find({extensionId, fn}); a != answers_.end()) return a->second;
        return nullptr;
    }
    rt::NativePlatformInfo platformInfo() const override { return info_; }

    // The recorded calls of one function, in order.
    std::vector<Call> callsOf(const std::string& fn) const {
        std::vector<Call> out;
        for (const auto& c : calls)
            if (c.functionName == fn) out.push_back(c);
        return out;
    }

    std::vector<Call> calls;
    std::vector<std::pair<std::string, std::string>> opened;  // extension id, context type
    std::vector<std::string> disposed;

private:
    rt::NativePlatformInfo info_;
    std::set<std::string> installed_;
    std::set<std::string> open_;
    std::map<std::string, Failure> openFailures_;
    std::map<std::pair<std::string, std::string>, rt::NativeValue> answers_;
    std::map<std::pair<std::string, std::string>, Failure> callFailures_;
};

}  // namespace testsupport
