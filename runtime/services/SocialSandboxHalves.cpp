/*
 * Drives the desktop side of two social SDKs against a sandbox server: native calls come in by
 * name through `call`, and results go back as status codes with a JSON level. `init` has to come
 * first, because the application id it stores forms the return scheme and keys the stored session.
 * A sign-in then runs in two halves joined by `state_`: `authorise` sets the nonce, and
 * `handleOpenURL` accepts a return address only if it carries it. Web-API requests pass through
 * one shared path, with the network's hooks building the request and judging the reply. Callbacks
 * capture `this`, so HTTP requests go through `start` and posted work checks a life token first.
 */
#include "runtime/services/SocialSandboxHalves.h"

#include <algorithm>
#include <utility>

#include "runtime/core/Trace.h"
#include "runtime/crypto/Digest.h"
#include "runtime/net/HttpClient.h"
#include "runtime/services/SandboxWire.h"

namespace rt {

namespace {
constexpr std::string_view kSandboxTrace = "social-sandbox";
constexpr double kSandboxTimeLimitMs = 30000;
}  // namespace

SandboxSocialHalf::SandboxSocialHalf(EventLoop& loop, HttpClient& http, SandboxHalfConfig config, Codes codes)
    : loop_(loop), http_(http), config_(std::move(config)), codes_(codes) {
    base_ = config_.sandboxUrl;
    if (!base_.empty() && base_.back() != '/') base_.push_back('/');
}

// A value that cannot be written as JSON becomes the text "null", so a level built here is still
// readable JSON.
std::string SandboxSocialHalf::jsonOf(const Value& v) { return v.toJsonText().value_or("null"); }

std::string SandboxSocialHalf::errorLevel(const std::string& why) {
    return jsonOf(Value::makeMap({{"error", Value(why)}}));
}

// A missing argument or one that holds no string reads as empty text. The result refers into
// `args` or to the static string, so copy it if it must outlive the call.
const std::string& SandboxSocialHalf::text(const std::vector<NativeValue>& args, size_t i) {
    static const std::string empty;
    const std::string* s = i < args.size() ? args[i].stringPtr() : nullptr;
    return s ? *s : empty;
}

NativeValue SandboxSocialHalf::call(const std::string& fn, const std::vector<NativeValue>& args) {
    if (fn == "init") {
        appId_ = text(args, 0);
        // Runs after the application id is set and before the stored session is looked up. Without
        // a `load` function the lookup is skipped and `token_` keeps its current value.
        configure(args);
        // The session the network's software kept for this application in an earlier run.
        if (config_.tokens.load) token_ = config_.tokens.tokenFor(appId_);
        return nullptr;
    }
    if (fn == "getAccessToken") return token_.empty() ? NativeValue() : NativeValue(token_);
    if (fn == "authorise") {
        // A new nonce replaces the old one, so starting a second sign-in makes the first one's
        // return address unacceptable. With no nonce there would be nothing to match the return
        // against, so the sign-in is not begun.
        state_ = SandboxWire::nonce();
        if (base_.empty() || appId_.empty() || state_.empty()) reportLater(DID_NOT_LOGIN, errorLevel("no sandbox"));
        else authorise(state_);
        return nullptr;
    }
    if (fn == "handleOpenURL") {
        handleOpenUrl(text(args, 0));
        return nullptr;
    }
    if (fn == "logout") {
        // Keeping an empty token clears it in memory and makes the store forget the session, so
        // the next `init` does not bring it back.
        keepToken("");
        reportLater(DID_LOGOUT, "");
        return nullptr;
    }
    if (fn == "requestToApi") {
        // The arguments used are 0 for the method, 2 for the parameters as JSON and 3 for the user
        // data as JSON; argument 1 is not read.
        request(text(args, 0), text(args, 2), text(args, 3));
        return nullptr;
    }
    // The network's own functions are asked last, so they cannot replace a shared name handled
    // above. `nullopt` means the name is unknown, which is different from a function that returns
    // a null value.
    if (auto more = callMore(fn, args)) return *more;
    throw NativeBridgeError(std::string("the ") + codes_.name + " half has no function " + fn, 3501);
}

std::optional<NativeValue> SandboxSocialHalf::callMore(const std::string&, const std::vector<NativeValue>&) {
    return std::nullopt;
}

Value SandboxSocialHalf::loginLevel(std::map<std::string, std::string>& params) const {
    return Value::makeMap({{"access_token", Value(params["access_token"])}});
}

void SandboxSocialHalf::handleOpenUrl(const std::string& url) {
    // Only our own return address, with the state nonce of the sign-in under way.
    std::map<std::string, std::string> params = SandboxWire::paramsOf(url);
    std::string why;
    if (appId_.empty() || SandboxWire::schemeOf(url) != appScheme()) why = "not our return address";
    else if (state_.empty() || params["state"] != state_) why = "the state does not match the sign-in under way";
    if (!why.empty()) {
        traceWarning(kSandboxTrace, std::string(codes_.name) + ": an invocation was not taken: " + why);
        reportLater(DID_NOT_LOGIN, errorLevel(why));
        return;
    }
    // The nonce is good for one return, whether it brings a token or an error. Delivering the same
    // address twice gives one outcome and then a refusal.
    state_.clear();
    if (!params["error"].empty() || params["access_token"].empty()) {
        // The network's own error text is passed on when there is one: "error=access_denied" gives
        // the level {"error":"access_denied"}. A return with neither error nor token reports "no
        // token".
        reportLater(DID_NOT_LOGIN, errorLevel(params["error"].empty() ? "no token" : params["error"]));
        return;
    }
    keepToken(params["access_token"]);
    reportLater(codes_.didLogin, jsonOf(loginLevel(params)));
}

void SandboxSocialHalf::reportLater(const std::string& code, const std::string& level) {
    // The code and level are copied into the task because the caller's strings may be gone by
    // then. `this` is touched only after the life token shows that the half still exists.
    loop_.post([this, alive = life_.token(), code, level] {
        if (!alive.expired()) report(code, level);
    });
}

void SandboxSocialHalf::start(HttpRequest request, HttpClient::Callbacks callbacks) {
    const std::weak_ptr<bool> alive = life_.token();
    HttpClient::Callbacks guarded;
    // Each callback is wrapped only if it was given, so an absent one stays empty instead of
    // becoming a wrapper around nothing. The wrappers hold a weak token and do not keep the half
    // alive.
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
    // The token is stored under the current `appId_`, so the id must be set before this is called.
    config_.tokens.keep(appId_, token_);
}

std::string SandboxSocialHalf::replyLevel(const std::string& userDataJson, const Value& answer) const {
    // User data that is not JSON becomes a default value instead of failing the reply. For VK,
    // user data "7" and the answer {"a":1} give {"user_data":7,"json_response":{"a":1}}.
    auto userData = Value::fromJsonText(userDataJson);
    return jsonOf(Value::makeMap({{"user_data", userData ? *userData : Value()}, {codes_.answerMember, answer}}));
}

void SandboxSocialHalf::request(const std::string& method, const std::string& paramsJson,
                                const std::string& userDataJson) {
    auto failed = [this, userDataJson](const std::string& why) {
        report(codes_.requestFailed, replyLevel(userDataJson, Value::makeMap({{"error_msg", Value(why)}})));
    };
    if (base_.empty()) {
        // Without a sandbox the failure is still posted, so the caller sees `requestToApi` return
        // before its report arrives, as with a real request.
        loop_.post([failed, alive = life_.token()] {
            if (!alive.expired()) failed("no sandbox");
        });
        return;
    }
    auto params = Value::fromJsonText(paramsJson);
    // Parameters that are not JSON are replaced by a default value, and the request is still sent.
    HttpRequest r = apiRequest(method, SandboxWire::textFields(params ? *params : Value()));
    r.timeLimitMs = kSandboxTimeLimitMs;
    HttpClient::Callbacks cbs;
    cbs.onComplete = [this, userDataJson](HttpResponse& answer) {
        // Success is judged by `apiAnswer` from the body alone; the HTTP status is not consulted.
        // A body that is not JSON reaches it as `nullopt`.
        const auto [ok, value] = apiAnswer(Value::fromJsonText(answer.body));
        report(ok ? codes_.requestDone : codes_.requestFailed, replyLevel(userDataJson, value));
    };
    cbs.onIoError = failed;
    cbs.onSecurityError = failed;
    start(std::move(r), std::move(cbs));
}

// ---- VK --------------------------------------------------------------------------------------

DesktopVkHalf::DesktopVkHalf(EventLoop& loop, HttpClient& http, SandboxHalfConfig config)
    : SandboxSocialHalf(
          loop, http, std::move(config),
          {"vk", "vkSdkReceivedNewToken", "ANEVKApiRequestComplete", "ANEVKApiRequestFailed", "json_response"}) {}

std::optional<NativeValue> DesktopVkHalf::callMore(const std::string& fn, const std::vector<NativeValue>&) {
    if (fn == "getFingerprints") return NativeValue("");
    return std::nullopt;
}

void DesktopVkHalf::authorise(const std::string& state) {
    HttpRequest r = HttpRequest::get(base_ + "authorize?" +
                                     SandboxWire::query({{"client_id", appId_},
                                                         {"redirect_uri", appScheme() + "://authorize"},
                                                         {"display", "mobile"},
                                                         {"response_type", "token"},
                                                         {"state", state},
                                                         {"v", API_VERSION}}));
    r.followRedirects = false;
    r.timeLimitMs = kSandboxTimeLimitMs;
    HttpClient::Callbacks cbs;
    cbs.onComplete = [this](HttpResponse& answer) {
        const std::string* location = answer.header("location");
        // The tests run left to right, so `openAddress` is called only for a 3xx answer with a
        // location. When it accepts the address nothing is reported here; the login report comes
        // later from `handleOpenUrl`, which also checks the state.
        if (answer.status < 300 || answer.status >= 400 || location == nullptr || !config_.openAddress ||
            !config_.openAddress(*location)) {
            report(DID_NOT_LOGIN, errorLevel("the sign-in gave no return address"));
        }
    };
    cbs.onIoError = [this](const std::string& why) { report(DID_NOT_LOGIN, errorLevel(why)); };
    cbs.onSecurityError = cbs.onIoError;
    start(std::move(r), std::move(cbs));
}

Value DesktopVkHalf::loginLevel(std::map<std::string, std::string>& params) const {
    return Value::makeMap({{"access_token", Value(params["access_token"])}, {"user_id", Value(params["user_id"])}});
}

HttpRequest DesktopVkHalf::apiRequest(const std::string& method,
                                      std::vector<std::pair<std::string, std::string>> fields) {
    fields.emplace_back("v", API_VERSION);
    HttpRequest r = HttpRequest::formPost(base_ + "method/" + method, fields);
    if (!token_.empty()) r.headers.emplace_back("Authorization", "Bearer " + token_);
    return r;
}

SandboxSocialHalf::Answer DesktopVkHalf::apiAnswer(const std::optional<Value>& reply) const {
    // "response" is looked for first, so it wins if both members are present. A reply with neither
    // counts as a failure with the text "no answer".
    if (reply && reply->has("response")) return {true, reply->get("response")};
    if (reply && reply->has("error")) return {false, reply->get("error")};
    return {false, Value::makeMap({{"error_msg", Value("no answer")}})};
}

// ---- OK --------------------------------------------------------------------------------------

DesktopOkHalf::DesktopOkHalf(EventLoop& loop, HttpClient& http, SandboxHalfConfig config)
    : SandboxSocialHalf(loop, http, std::move(config),
                        {"ok", "OkApiDidLogin", "OkApiRequestDidLoad", "OkApiRequestDidNotLoad", "result"}) {}

std::string DesktopOkHalf::signature(const std::vector<std::pair<std::string, std::string>>& fields,
                                     const std::string& token, const std::string& appSecret) {
    auto sorted = fields;
    // Pairs sort by name, then by value, and are joined without separators. For method=a.b,
    // format=json and application_key=K the text is "application_key=Kformat=jsonmethod=a.b",
    // followed by the inner digest of token and secret.
    std::sort(sorted.begin(), sorted.end());
    std::string text;
    for (const auto& [name, value] : sorted) text += name + "=" + value;
    return Digest::md5Hex(text + Digest::md5Hex(token + appSecret));
}

void DesktopOkHalf::configure(const std::vector<NativeValue>& args) {
    appSecret_ = text(args, 1);
    appKey_ = text(args, 2);
}

std::optional<NativeValue> DesktopOkHalf::callMore(const std::string& fn, const std::vector<NativeValue>&) {
    if (fn != "refreshAccessToken") return std::nullopt;
    refresh();
    return NativeValue();
}

void DesktopOkHalf::authorise(const std::string& state) {
    const std::string page = base_ + "oauth/authorize?" +
                             SandboxWire::query({{"client_id", appId_},
                                                 {"scope", "VALUABLE_ACCESS;LONG_ACCESS_TOKEN"},
                                                 {"response_type", "token"},
                                                 {"redirect_uri", appScheme() + "://authorize"},
                                                 {"layout", "m"},
                                                 {"state", state}});
    // No request is sent from here: the page address is handed to the application in a report, and
    // the sign-in waits for `handleOpenURL`.
    reportLater("OkApiTryingOpenUrl", jsonOf(Value::makeMap({{"open_url", Value(page)}})));
}

void DesktopOkHalf::refresh() {
    if (base_.empty() || token_.empty()) {
        reportLater("OkApiDidNotExtendToken", errorLevel("no session"));
        return;
    }
    HttpRequest r = HttpRequest::formPost(base_ + "oauth/extend", {{"application_key", appKey_}});
    r.timeLimitMs = kSandboxTimeLimitMs;
    r.headers.emplace_back("Authorization", "Bearer " + token_);
    HttpClient::Callbacks cbs;
    cbs.onComplete = [this](HttpResponse& answer) {
        auto reply = Value::fromJsonText(answer.body);
        // This points into `reply`, which therefore has to live until the token has been kept. On
        // a refusal the old token stays in place, both in memory and in the store.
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

HttpRequest DesktopOkHalf::apiRequest(const std::string& method,
                                      std::vector<std::pair<std::string, std::string>> fields) {
    fields.emplace_back("method", method);
    fields.emplace_back("application_key", appKey_);
    fields.emplace_back("format", "json");
    // The order is fixed: the signature covers the method, key and format added above, but not
    // "sig" or "access_token", which are appended only afterwards. A new signed parameter belongs
    // before this line.
    const std::string sig = signature(fields, token_, appSecret_);
    fields.emplace_back("sig", sig);
    fields.emplace_back("access_token", token_);
    return HttpRequest::formPost(base_ + "fb.do", fields);
}

SandboxSocialHalf::Answer DesktopOkHalf::apiAnswer(const std::optional<Value>& reply) const {
    if (!reply) return {false, Value::makeMap({{"error_msg", Value("no answer")}})};
    // The whole reply is the answer. Only a map with "error_code" is a failure, so a bare number,
    // a string or an array counts as success.
    return {!(reply->isMap() && reply->has("error_code")), *reply};
}

}  // namespace rt
