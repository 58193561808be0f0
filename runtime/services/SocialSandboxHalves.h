#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/core/EventLoop.h"
#include "runtime/core/Lifetime.h"
#include "runtime/net/HttpClient.h"
#include "runtime/services/NativeBridge.h"
#include "runtime/services/SandboxWire.h"

namespace rt {

// What a desktop half of a social network's SDK needs of the application.
struct SandboxHalfConfig {
    // The network's sandbox ("http://127.0.0.1:18080/vk/"); empty: the half cannot sign in.
    std::string sandboxUrl;
    // Hands an address to the system, as the network's own software does with its return
    // address; false when nothing took it.
    std::function<bool(const std::string& url)> openAddress;
    // The network software's own session store (kept encrypted by the application), bound to
    // the application id; without it the session lives as long as the run.
    SandboxTokenStore tokens;
};

// What the VK and OK halves share: the native functions "init", "getAccessToken", "authorise",
// "handleOpenURL", "logout" and "requestToApi", the session kept for the application id, the
// state nonce of the sign-in under way and the status reports, which always arrive on a later
// turn of the loop. Each network gives its status codes and its hooks: how a sign-in starts, how
// a web-API request goes to its sandbox and what of the reply is the answer.
class SandboxSocialHalf : public NativeHalf {
public:
    // One network's status codes and the reply member that carries a request's answer.
    struct Codes {
        const char* name;           // "vk", "ok": the scheme prefix of the return address too
        const char* didLogin;       // a sign-in that ended with a token
        const char* requestDone;    // a request's answer
        const char* requestFailed;  // a request's error
        const char* answerMember;   // "json_response", "result"
    };
    static constexpr const char* DID_NOT_LOGIN = "OkApiDidNotLogin";
    static constexpr const char* DID_LOGOUT = "OkApiDidLogout";

    SandboxSocialHalf(EventLoop& loop, HttpClient& http, SandboxHalfConfig config, Codes codes);

    NativeValue call(const std::string& functionName, const std::vector<NativeValue>& args) final;
    const std::string& token() const { return token_; }

protected:
    // The answer of a request: whether it succeeded and the value handed back.
    using Answer = std::pair<bool, Value>;

    // init's values after the application id.
    virtual void configure(const std::vector<NativeValue>& args) { (void)args; }
    // Starts a sign-in with the state nonce; the sandbox and the application id are there.
    virtual void authorise(const std::string& state) = 0;
    // The level of the login report: the token, and what else the network gives.
    virtual Value loginLevel(std::map<std::string, std::string>& params) const;
    // A web-API request to the sandbox with the request's text parameters.
    virtual HttpRequest apiRequest(const std::string& method,
                                   std::vector<std::pair<std::string, std::string>> fields) = 0;
    // What a reply (null when it is not JSON) answers.
    virtual Answer apiAnswer(const std::optional<Value>& reply) const = 0;
    // The network's further native functions; none: the half has no such function.
    virtual std::optional<NativeValue> callMore(const std::string& functionName, const std::vector<NativeValue>& args);

    // Posts a status report to a later turn.
    void reportLater(const std::string& code, const std::string& level);
    void keepToken(std::string token);
    // Starts a request whose callbacks are dropped once the half is gone.
    void start(HttpRequest request, HttpClient::Callbacks callbacks);
    std::string appScheme() const { return std::string(codes_.name) + appId_; }
    static const std::string& text(const std::vector<NativeValue>& args, size_t i);
    static std::string errorLevel(const std::string& why);
    static std::string jsonOf(const Value& v);

    EventLoop& loop_;
    HttpClient& http_;
    SandboxHalfConfig config_;
    std::string base_;
    std::string appId_;
    std::string token_;

private:
    void handleOpenUrl(const std::string& url);
    void request(const std::string& method, const std::string& paramsJson, const std::string& userDataJson);
    // The level of a request reply: the request's user data and its answer.
    std::string replyLevel(const std::string& userDataJson, const Value& answer) const;

    Codes codes_;
    std::string state_;
    Life life_;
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

private:
    void authorise(const std::string& state) override;
    Value loginLevel(std::map<std::string, std::string>& params) const override;
    HttpRequest apiRequest(const std::string& method, std::vector<std::pair<std::string, std::string>> fields) override;
    Answer apiAnswer(const std::optional<Value>& reply) const override;
    std::optional<NativeValue> callMore(const std::string& functionName, const std::vector<NativeValue>& args) override;
};

// OK's native half on the desktop. "authorise" asks the application to show the sandbox's
// sign-in page ("OkApiTryingOpenUrl"), whose redirect "ok<APP_ID>://authorize#..." comes back
// as a URL invocation to "handleOpenURL". Web-API requests are signed as OK signs them: the
// application key among the parameters and "sig", the MD5 of the sorted "name=value" pairs
// followed by the session secret (the MD5 of the token and the application secret).
class DesktopOkHalf final : public SandboxSocialHalf {
public:
    DesktopOkHalf(EventLoop& loop, HttpClient& http, SandboxHalfConfig config);

    // The signature of a parameter set (without "sig" and "access_token") under a token.
    static std::string signature(const std::vector<std::pair<std::string, std::string>>& fields,
                                 const std::string& token, const std::string& appSecret);

private:
    void configure(const std::vector<NativeValue>& args) override;
    void authorise(const std::string& state) override;
    HttpRequest apiRequest(const std::string& method, std::vector<std::pair<std::string, std::string>> fields) override;
    Answer apiAnswer(const std::optional<Value>& reply) const override;
    std::optional<NativeValue> callMore(const std::string& functionName, const std::vector<NativeValue>& args) override;
    void refresh();

    std::string appSecret_;
    std::string appKey_;
};

}  // namespace rt
