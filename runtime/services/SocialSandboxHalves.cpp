#include "runtime/services/SocialSandboxHalves.h"

#include <algorithm>
#include <utility>

#include "runtime/core/Trace.h"
#include "runtime/crypto/Digest.h"
#include "runtime/net/HttpClient.h"
#include "runtime/services/SandboxWire.h"

namespace rt {

namespace {
constexpr std::string_view kChannel = "social-sandbox";
constexpr double kTimeLimitMs = 30000;

std::string jsonOf(const Value& v) { return v.toJsonText().value_or("null"); }

std::string errorLevel(const std::string& why) { return jsonOf(Value::makeMap({{"error", Value(why)}})); }
}  // namespace

SandboxSocialHalf::SandboxSocialHalf(EventLoop& loop, HttpClient& http, SandboxHalfConfig config,
                                     std::string schemePrefix)
    : loop_(loop), http_(http), config_(std::move(config)), prefix_(std::move(schemePrefix)) {
    base_ = config_.sandboxUrl;
    if (!base_.empty() && base_.back() != '/') base_.push_back('/');
    if (config_.loadToken) token_ = config_.loadToken();
}

SandboxSocialHalf::~SandboxSocialHalf() { *alive_ = false; }

void SandboxSocialHalf::reportLater(const std::string& code, const std::string& level) {
    loop_.post([this, alive = std::weak_ptr<bool>(alive_), code, level] {
        if (!alive.expired()) report(code, level);
    });
}

bool SandboxSocialHalf::takeReturnAddress(const std::string& url, std::map<std::string, std::string>& params,
                                          std::string& why) {
    if (appId_.empty() || SandboxWire::schemeOf(url) != appScheme()) {
        why = "not our return address";
        return false;
    }
    params = SandboxWire::paramsOf(url);
    if (state_.empty() || params["state"] != state_) {
        why = "the state does not match the sign-in under way";
        return false;
    }
    state_.clear();
    return true;
}

void SandboxSocialHalf::start(HttpRequest request, HttpClient::Callbacks callbacks) {
    const std::weak_ptr<bool> alive = alive_;
    HttpClient::Callbacks guarded;
    if (callbacks.onComplete)
        guarded.onComplete = [alive, fn = std::move(callbacks.onComplete)](HttpResponse& r) {
            if (!alive.expired()) fn(r);
        };
    auto guard = [alive](std::function<void(const std::string&)> fn) -> std::function<void(const std::string&)> {
        if (!fn) return nullptr;
        return [alive, fn = std::move(fn)](const std::string& why) {
            if (!alive.expired()) fn(why);
        };
    };
    guarded.onIoError = guard(std::move(callbacks.onIoError));
    guarded.onSecurityError = guard(std::move(callbacks.onSecurityError));
    http_.start(std::move(request), std::move(guarded));
}

void SandboxSocialHalf::keepToken(std::string token) {
    token_ = std::move(token);
    if (config_.saveToken) config_.saveToken(token_);
}

std::string SandboxSocialHalf::newState() {
    state_ = SandboxWire::nonce();
    return state_;
}

const std::string& SandboxSocialHalf::text(const std::vector<NativeValue>& args, size_t i) {
    static const std::string empty;
    const std::string* s = i < args.size() ? args[i].stringPtr() : nullptr;
    return s ? *s : empty;
}

std::string SandboxSocialHalf::replyLevel(const std::string& userDataJson, const char* member, const Value& answer) {
    auto userData = Value::fromJsonText(userDataJson);
    return jsonOf(Value::makeMap({{"user_data", userData ? *userData : Value()}, {member, answer}}));
}

// ---- VK --------------------------------------------------------------------------------------

DesktopVkHalf::DesktopVkHalf(EventLoop& loop, HttpClient& http, SandboxHalfConfig config)
    : SandboxSocialHalf(loop, http, std::move(config), "vk") {}

NativeValue DesktopVkHalf::call(const std::string& fn, const std::vector<NativeValue>& args) {
    if (fn == "init") {
        appId_ = text(args, 0);
        return nullptr;
    }
    if (fn == "getAccessToken") return token_.empty() ? NativeValue() : NativeValue(token_);
    if (fn == "authorise") {
        authorise();
        return nullptr;
    }
    if (fn == "handleOpenURL") {
        std::map<std::string, std::string> params;
        std::string why;
        if (!takeReturnAddress(text(args, 0), params, why)) {
            traceWarning(kChannel, "vk: an invocation was not taken: " + why);
            reportLater("OkApiDidNotLogin", errorLevel(why));
        } else if (!params["error"].empty() || params["access_token"].empty()) {
            reportLater("OkApiDidNotLogin", errorLevel(params["error"].empty() ? "no token" : params["error"]));
        } else {
            keepToken(params["access_token"]);
            reportLater(
                "vkSdkReceivedNewToken",
                jsonOf(Value::makeMap({{"access_token", Value(token_)}, {"user_id", Value(params["user_id"])}})));
        }
        return nullptr;
    }
    if (fn == "logout") {
        keepToken("");
        reportLater("OkApiDidLogout", "");
        return nullptr;
    }
    if (fn == "requestToApi") {
        request(text(args, 0), text(args, 2), text(args, 3));
        return nullptr;
    }
    if (fn == "getFingerprints") return NativeValue("");
    throw NativeBridgeError("the VK half has no function " + fn, 3501);
}

void DesktopVkHalf::authorise() {
    const std::string state = newState();
    if (base_.empty() || appId_.empty() || state.empty()) {
        reportLater("OkApiDidNotLogin", errorLevel("no sandbox"));
        return;
    }
    HttpRequest r = HttpRequest::get(base_ + "authorize?" +
                                     SandboxWire::query({{"client_id", appId_},
                                                         {"redirect_uri", appScheme() + "://authorize"},
                                                         {"display", "mobile"},
                                                         {"response_type", "token"},
                                                         {"state", state},
                                                         {"v", API_VERSION}}));
    r.followRedirects = false;
    r.timeLimitMs = kTimeLimitMs;
    HttpClient::Callbacks cbs;
    cbs.onComplete = [this](HttpResponse& answer) {
        const std::string* location = answer.header("location");
        if (answer.status < 300 || answer.status >= 400 || location == nullptr || !config_.openAddress ||
            !config_.openAddress(*location)) {
            report("OkApiDidNotLogin", errorLevel("the sign-in gave no return address"));
        }
    };
    cbs.onIoError = [this](const std::string& why) { report("OkApiDidNotLogin", errorLevel(why)); };
    cbs.onSecurityError = cbs.onIoError;
    start(std::move(r), std::move(cbs));
}

void DesktopVkHalf::request(const std::string& method, const std::string& paramsJson, const std::string& userDataJson) {
    auto params = Value::fromJsonText(paramsJson);
    auto fields = SandboxWire::textFields(params ? *params : Value());
    fields.emplace_back("v", API_VERSION);
    HttpRequest r = HttpRequest::formPost(base_ + "method/" + method, fields);
    r.timeLimitMs = kTimeLimitMs;
    if (!token_.empty()) r.headers.emplace_back("Authorization", "Bearer " + token_);
    HttpClient::Callbacks cbs;
    cbs.onComplete = [this, userDataJson](HttpResponse& answer) {
        auto reply = Value::fromJsonText(answer.body);
        if (reply && reply->has("response")) {
            report("ANEVKApiRequestComplete", replyLevel(userDataJson, "json_response", reply->get("response")));
        } else {
            const Value error = reply && reply->has("error") ? reply->get("error")
                                                             : Value::makeMap({{"error_msg", Value("no answer")}});
            report("ANEVKApiRequestFailed", replyLevel(userDataJson, "json_response", error));
        }
    };
    cbs.onIoError = [this, userDataJson](const std::string& why) {
        report("ANEVKApiRequestFailed",
               replyLevel(userDataJson, "json_response", Value::makeMap({{"error_msg", Value(why)}})));
    };
    cbs.onSecurityError = cbs.onIoError;
    if (base_.empty()) {
        loop_.post([cb = cbs.onIoError, alive = std::weak_ptr<bool>(alive_)] {
            if (!alive.expired()) cb("no sandbox");
        });
        return;
    }
    start(std::move(r), std::move(cbs));
}

// ---- OK --------------------------------------------------------------------------------------

DesktopOkHalf::DesktopOkHalf(EventLoop& loop, HttpClient& http, SandboxHalfConfig config)
    : SandboxSocialHalf(loop, http, std::move(config), "ok") {}

std::string DesktopOkHalf::signature(const std::vector<std::pair<std::string, std::string>>& fields,
                                     const std::string& token, const std::string& appSecret) {
    auto sorted = fields;
    std::sort(sorted.begin(), sorted.end());
    std::string text;
    for (const auto& [name, value] : sorted) text += name + "=" + value;
    return Digest::md5Hex(text + Digest::md5Hex(token + appSecret));
}

NativeValue DesktopOkHalf::call(const std::string& fn, const std::vector<NativeValue>& args) {
    if (fn == "init") {
        appId_ = text(args, 0);
        appSecret_ = text(args, 1);
        appKey_ = text(args, 2);
        return nullptr;
    }
    if (fn == "getAccessToken") return token_.empty() ? NativeValue() : NativeValue(token_);
    if (fn == "authorise") {
        const std::string state = newState();
        if (base_.empty() || appId_.empty() || state.empty()) {
            reportLater("OkApiDidNotLogin", errorLevel("no sandbox"));
            return nullptr;
        }
        const std::string page = base_ + "oauth/authorize?" +
                                 SandboxWire::query({{"client_id", appId_},
                                                     {"scope", "VALUABLE_ACCESS;LONG_ACCESS_TOKEN"},
                                                     {"response_type", "token"},
                                                     {"redirect_uri", appScheme() + "://authorize"},
                                                     {"layout", "m"},
                                                     {"state", state}});
        reportLater("OkApiTryingOpenUrl", jsonOf(Value::makeMap({{"open_url", Value(page)}})));
        return nullptr;
    }
    if (fn == "handleOpenURL") {
        std::map<std::string, std::string> params;
        std::string why;
        if (!takeReturnAddress(text(args, 0), params, why)) {
            traceWarning(kChannel, "ok: an invocation was not taken: " + why);
            reportLater("OkApiDidNotLogin", errorLevel(why));
        } else if (!params["error"].empty() || params["access_token"].empty()) {
            reportLater("OkApiDidNotLogin", errorLevel(params["error"].empty() ? "no token" : params["error"]));
        } else {
            keepToken(params["access_token"]);
            reportLater("OkApiDidLogin", jsonOf(Value::makeMap({{"access_token", Value(token_)}})));
        }
        return nullptr;
    }
    if (fn == "refreshAccessToken") {
        refresh();
        return nullptr;
    }
    if (fn == "logout") {
        keepToken("");
        reportLater("OkApiDidLogout", "");
        return nullptr;
    }
    if (fn == "requestToApi") {
        request(text(args, 0), text(args, 2), text(args, 3));
        return nullptr;
    }
    throw NativeBridgeError("the OK half has no function " + fn, 3501);
}

void DesktopOkHalf::refresh() {
    if (base_.empty() || token_.empty()) {
        reportLater("OkApiDidNotExtendToken", errorLevel("no session"));
        return;
    }
    HttpRequest r = HttpRequest::formPost(base_ + "oauth/extend", {{"application_key", appKey_}});
    r.timeLimitMs = kTimeLimitMs;
    r.headers.emplace_back("Authorization", "Bearer " + token_);
    HttpClient::Callbacks cbs;
    cbs.onComplete = [this](HttpResponse& answer) {
        auto reply = Value::fromJsonText(answer.body);
        const std::string* token = reply ? reply->get("access_token").stringPtr() : nullptr;
        if (answer.status != 200 || token == nullptr || token->empty()) {
            report("OkApiDidNotExtendToken", errorLevel("refused"));
            return;
        }
        keepToken(*token);
        report("OkApiDidExtendToken", jsonOf(Value::makeMap({{"access_token", Value(token_)}})));
    };
    cbs.onIoError = [this](const std::string& why) { report("OkApiDidNotExtendToken", errorLevel(why)); };
    cbs.onSecurityError = cbs.onIoError;
    start(std::move(r), std::move(cbs));
}

void DesktopOkHalf::request(const std::string& method, const std::string& paramsJson, const std::string& userDataJson) {
    auto params = Value::fromJsonText(paramsJson);
    auto fields = SandboxWire::textFields(params ? *params : Value());
    fields.emplace_back("method", method);
    fields.emplace_back("application_key", appKey_);
    fields.emplace_back("format", "json");
    const std::string sig = signature(fields, token_, appSecret_);
    fields.emplace_back("sig", sig);
    fields.emplace_back("access_token", token_);
    HttpRequest r = HttpRequest::formPost(base_ + "fb.do", fields);
    r.timeLimitMs = kTimeLimitMs;
    HttpClient::Callbacks cbs;
    cbs.onComplete = [this, userDataJson](HttpResponse& answer) {
        auto reply = Value::fromJsonText(answer.body);
        if (!reply) {
            report("OkApiRequestDidNotLoad",
                   replyLevel(userDataJson, "result", Value::makeMap({{"error_msg", Value("no answer")}})));
            return;
        }
        const bool failed = reply->isMap() && reply->has("error_code");
        report(failed ? "OkApiRequestDidNotLoad" : "OkApiRequestDidLoad", replyLevel(userDataJson, "result", *reply));
    };
    cbs.onIoError = [this, userDataJson](const std::string& why) {
        report("OkApiRequestDidNotLoad",
               replyLevel(userDataJson, "result", Value::makeMap({{"error_msg", Value(why)}})));
    };
    cbs.onSecurityError = cbs.onIoError;
    if (base_.empty()) {
        loop_.post([cb = cbs.onIoError, alive = std::weak_ptr<bool>(alive_)] {
            if (!alive.expired()) cb("no sandbox");
        });
        return;
    }
    start(std::move(r), std::move(cbs));
}

}  // namespace rt
