#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/EventLoop.h"
#include "runtime/net/HttpClient.h"
#include "runtime/services/NativeBridge.h"

namespace rt {

// What a desktop half of a social network's SDK needs of the application.
struct SandboxHalfConfig {
    // The network's sandbox ("http://127.0.0.1:18080/vk/"); empty: the half cannot sign in.
    std::string sandboxUrl;
    // Hands an address to the system, as the network's own software does with its return
    // address; false when nothing took it.
    std::function<bool(const std::string& url)> openAddress;
    // The network software's own token store (kept encrypted by the application); none: memory.
    std::function<std::string()> loadToken;
    std::function<void(const std::string& token)> saveToken;
};

// The common part of the two halves: the token, the state nonce of the sign-in under way and
// the status reports, which always arrive on a later turn of the loop.
class SandboxSocialHalf : public NativeHalf {
public:
    SandboxSocialHalf(EventLoop& loop, HttpClient& http, SandboxHalfConfig config, std::string schemePrefix);
    ~SandboxSocialHalf() override;

    const std::string& token() const { return token_; }

protected:
    // Posts a status report to a later turn.
    void reportLater(const std::string& code, const std::string& level);
    // The return address of a sign-in: taken only with the scheme exactly "<prefix><app id>" and
    // the state nonce of the sign-in under way; fills the address's parameters.
    bool takeReturnAddress(const std::string& url, std::map<std::string, std::string>& params, std::string& why);
    void keepToken(std::string token);
    // Starts a request whose callbacks are dropped once the half is gone.
    void start(HttpRequest request, HttpClient::Callbacks callbacks);
    std::string appScheme() const { return prefix_ + appId_; }
    std::string newState();
    static const std::string& text(const std::vector<NativeValue>& args, size_t i);
    // A JSON object text of the reply and its user data; used by both halves' request replies.
    static std::string replyLevel(const std::string& userDataJson, const char* member, const Value& answer);

    EventLoop& loop_;
    HttpClient& http_;
    SandboxHalfConfig config_;
    std::string base_;
    std::string prefix_;
    std::string appId_;
    std::string token_;
    std::string state_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// VK's native half on the desktop. "authorise" fetches the sandbox's authorisation address and
// hands its redirect ("vk<APP_ID>://authorize#access_token=...&state=...") to the system, which
// gives it back to the application as a URL invocation; "handleOpenURL" then reports
// "vkSdkReceivedNewToken", or "OkApiDidNotLogin" for a refused sign-in. "requestToApi" posts
// the method to the sandbox's "method/<name>".
class DesktopVkHalf final : public SandboxSocialHalf {
public:
    static constexpr const char* API_VERSION = "5.131";

    DesktopVkHalf(EventLoop& loop, HttpClient& http, SandboxHalfConfig config);
    NativeValue call(const std::string& functionName, const std::vector<NativeValue>& args) override;

private:
    void authorise();
    void request(const std::string& method, const std::string& paramsJson, const std::string& userDataJson);
};

// OK's native half on the desktop. "authorise" asks the application to show the sandbox's
// sign-in page ("OkApiTryingOpenUrl"), whose redirect "ok<APP_ID>://authorize#..." comes back
// as a URL invocation to "handleOpenURL". Web-API requests are signed as OK signs them: the
// application key among the parameters and "sig", the MD5 of the sorted "name=value" pairs
// followed by the session secret (the MD5 of the token and the application secret).
class DesktopOkHalf final : public SandboxSocialHalf {
public:
    DesktopOkHalf(EventLoop& loop, HttpClient& http, SandboxHalfConfig config);
    NativeValue call(const std::string& functionName, const std::vector<NativeValue>& args) override;

    // The signature of a parameter set (without "sig" and "access_token") under a token.
    static std::string signature(const std::vector<std::pair<std::string, std::string>>& fields,
                                 const std::string& token, const std::string& appSecret);

private:
    void refresh();
    void request(const std::string& method, const std::string& paramsJson, const std::string& userDataJson);

    std::string appSecret_;
    std::string appKey_;
};

}  // namespace rt
