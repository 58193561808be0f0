#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/EventLoop.h"
#include "runtime/core/Lifetime.h"
#include "runtime/services/SandboxWire.h"
#include "runtime/value/Value.h"

namespace rt {

class HttpClient;

// How an attempt to open a Facebook session ended.
struct FacebookSessionOutcome {
    bool success = false;
    bool abandoned = false;  // the player backed out
    std::string error;       // the SDK's error text, e.g. "APPLICATION_TURNED_OFF"
};

// The Facebook SDK of the device: the session, the current access token, Graph requests and
// dialogs. Answers arrive on the loop after the call that asked has returned.
class FacebookSdk {
public:
    using SessionCallback = std::function<void(const FacebookSessionOutcome&)>;
    // The parsed reply; null when there is none (no answer, or not JSON).
    using GraphCallback = std::function<void(const Value& reply)>;

    virtual ~FacebookSdk() = default;

    virtual bool isAvailable() const = 0;
    virtual void init(const std::string& appId) = 0;
    // The application draws through the GPU layer, so dialogs go above it.
    virtual void setUsesGpu(bool flag) = 0;
    virtual bool isSessionOpen() const = 0;
    virtual void openSessionWithReadPermissions(const std::vector<std::string>& permissions,
                                                SessionCallback callback) = 0;
    virtual void closeSessionAndClearTokenInformation() = 0;
    // "" without a session.
    virtual std::string accessToken() const = 0;
    // params: a map of texts; method "GET" or "POST".
    virtual void requestWithGraphPath(const std::string& path, const Value& params, const std::string& method,
                                      GraphCallback callback) = 0;
    virtual void dialog(const std::string& name, const Value& params) = 0;
};

// The desktop side: the Facebook sandbox of the dev server (or any server speaking its
// protocol, see the README) over HTTP. The sign-in is the sandbox's authorisation address;
// its redirect to "fb<APP_ID>://authorize#..." carries the token, checked against the state
// nonce sent. Without a sandbox address the SDK is not available. Tokens go in a header, never
// in an address, and are never traced. As the device's SDK keeps its session, the token is kept
// in the token store for the application id, so that init finds the session still open in the
// next run; closing the session forgets it there too.
class DesktopFacebookSdk final : public FacebookSdk {
public:
    DesktopFacebookSdk(EventLoop& loop, HttpClient& http, std::string sandboxUrl, SandboxTokenStore tokens = {});

    bool isAvailable() const override { return !base_.empty(); }
    void init(const std::string& appId) override;
    void setUsesGpu(bool flag) override { usesGpu_ = flag; }
    bool isSessionOpen() const override { return !token_.empty(); }
    void openSessionWithReadPermissions(const std::vector<std::string>& permissions, SessionCallback callback) override;
    void closeSessionAndClearTokenInformation() override;
    std::string accessToken() const override { return token_; }
    void requestWithGraphPath(const std::string& path, const Value& params, const std::string& method,
                              GraphCallback callback) override;
    void dialog(const std::string& name, const Value& params) override;

    bool usesGpu() const { return usesGpu_; }

private:
    EventLoop& loop_;
    HttpClient& http_;
    std::string base_;
    std::string appId_;
    std::string token_;
    SandboxTokenStore tokens_;
    bool usesGpu_ = false;
    Life life_;
};

}  // namespace rt
