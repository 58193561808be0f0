/*
 * Stands in for the Facebook SDK by speaking HTTP to a sandbox server. Sign-in requests the OAuth
 * dialog, reads the access token from the redirect address that comes back, and keeps it in token_
 * and in the token store. Graph requests and dialogs then send that token as a bearer header when
 * there is one. init has to come before sign-in, since the app id selects the stored token and
 * forms the return address. Results arrive through callbacks from the loop or the HTTP client.
 */
#include "runtime/services/FacebookSdk.h"

#include <utility>

#include "runtime/core/Trace.h"
#include "runtime/net/HttpClient.h"
#include "runtime/services/SandboxWire.h"

namespace rt {

namespace {
constexpr std::string_view kFacebookTrace = "facebook";
// Thirty seconds, applied to each request separately.
constexpr double kFacebookTimeLimitMs = 30000;

// Lets paths be appended directly: a base ending in "/api" becomes "/api/", to which "graph/me"
// can be added. An empty address stays empty instead of turning into "/".
std::string withSlash(std::string url) {
    if (!url.empty() && url.back() != '/') url.push_back('/');
    return url;
}
}  // namespace

DesktopFacebookSdk::DesktopFacebookSdk(EventLoop& loop, HttpClient& http, std::string sandboxUrl,
                                       SandboxTokenStore tokens)
    : loop_(loop), http_(http), base_(withSlash(std::move(sandboxUrl))), tokens_(std::move(tokens)) {}

// Calling it again for the same app while a token is held changes nothing. Otherwise the token is
// read from the store, which restores an earlier sign-in.
void DesktopFacebookSdk::init(const std::string& appId) {
    if (appId == appId_ && !token_.empty()) return;
    appId_ = appId;
    token_ = tokens_.tokenFor(appId_);
}

// Both places are cleared, because init reads the store whenever token_ is empty and would bring
// the session back.
void DesktopFacebookSdk::closeSessionAndClearTokenInformation() {
    token_.clear();
    tokens_.keep(appId_, "");
}

void DesktopFacebookSdk::openSessionWithReadPermissions(const std::vector<std::string>& permissions,
                                                        SessionCallback callback) {
    // Posts the refusal, so the caller's callback does not run before this method has returned. It
    // is dropped if the object is gone by then.
    auto fail = [this, alive = life_.token()](SessionCallback cb, FacebookSessionOutcome outcome) {
        loop_.post([alive, cb = std::move(cb), outcome] {
            if (!alive.expired() && cb) cb(outcome);
        });
    };
    // Ties the answer to this request. Without a value the two could not be matched, so an empty
    // one ends the attempt below.
    const std::string state = SandboxWire::nonce();
    if (!isAvailable() || appId_.empty() || state.empty()) {
        fail(std::move(callback), {false, false, "NOT_AVAILABLE"});
        return;
    }
    std::string scope;
    // Joined with commas: "email" and "user_friends" give "email,user_friends".
    for (const std::string& p : permissions) scope += (scope.empty() ? "" : ",") + p;
    const std::string redirect = "fb" + appId_ + "://authorize";
    HttpRequest request = HttpRequest::get(base_ + "dialog/oauth?" +
                                           SandboxWire::query({{"client_id", appId_},
                                                               {"redirect_uri", redirect},
                                                               {"state", state},
                                                               {"scope", scope},
                                                               {"response_type", "token"}}));
    // The redirect is itself the answer: its address carries the token and has a scheme that HTTP
    // cannot fetch.
    request.followRedirects = false;
    request.timeLimitMs = kFacebookTimeLimitMs;
    // The completion and error handlers share one callback slot. finish empties it before calling,
    // so the callback runs at most once, even if it starts another sign-in.
    auto shared = std::make_shared<SessionCallback>(std::move(callback));
    auto finish = [shared](const FacebookSessionOutcome& outcome) {
        SessionCallback cb = std::exchange(*shared, nullptr);
        if (cb) cb(outcome);
    };
    HttpClient::Callbacks cbs;
    cbs.onComplete = [this, finish, state, redirect](HttpResponse& r) {
        const std::string* location = r.header("location");
        // Only our own return address with our own state counts as the sign-in's answer.
        if (r.status < 300 || r.status >= 400 || location == nullptr ||
            SandboxWire::schemeOf(*location) != "fb" + appId_) {
            traceWarning(kFacebookTrace,
                         "the sign-in gave no return address (status " + std::to_string(r.status) + ")");
            finish({false, false, "NO_RETURN_ADDRESS"});
            return;
        }
        auto params = SandboxWire::paramsOf(*location);
        // Checked before the error and the token, so nothing in an answer to another request is
        // acted on. state is not empty here, so an empty value cannot match.
        if (params["state"] != state) {
            traceWarning(kFacebookTrace, "the sign-in's return address carries another state; ignored");
            finish({false, false, "STATE_MISMATCH"});
            return;
        }
        if (!params["error"].empty()) {
            // The second flag separates a user who declined, "access_denied", from other errors;
            // the code is passed on in both cases.
            finish({false, params["error"] == "access_denied", params["error"]});
            return;
        }
        if (params["access_token"].empty()) {
            finish({false, false, "NO_TOKEN"});
            return;
        }
        // Set before finish, so the callback can make Graph requests with the new token at once.
        token_ = params["access_token"];
        tokens_.keep(appId_, token_);
        finish({true, false, ""});
    };
    cbs.onIoError = [finish](const std::string& why) {
        traceWarning(kFacebookTrace, "sign-in failed: " + why);
        finish({false, false, "NETWORK_ERROR"});
    };
    cbs.onSecurityError = cbs.onIoError;
    http_.start(std::move(request), std::move(cbs));
}

// Sends one Graph call and passes the parsed reply to the callback, or a null Value on failure.
void DesktopFacebookSdk::requestWithGraphPath(const std::string& path, const Value& params, const std::string& method,
                                              GraphCallback callback) {
    // base_ already ends in a slash, so "/me/friends" becomes "graph/me/friends" without a double
    // one.
    std::string relative = path;
    while (!relative.empty() && relative.front() == '/') relative.erase(relative.begin());
    const auto fields = SandboxWire::textFields(params);
    const std::string url = base_ + "graph/" + relative;
    // For POST the fields travel in the body. With any other method they go into the query, and
    // the "?" is left out when there are none.
    HttpRequest request = method == "POST"
                              ? HttpRequest::formPost(url, fields)
                              : HttpRequest::get(url + (fields.empty() ? "" : "?" + SandboxWire::query(fields)));
    request.timeLimitMs = kFacebookTimeLimitMs;
    if (!token_.empty()) request.headers.emplace_back("Authorization", "Bearer " + token_);
    auto shared = std::make_shared<GraphCallback>(std::move(callback));
    auto finish = [shared](const Value& reply) {
        GraphCallback cb = std::exchange(*shared, nullptr);
        if (cb) cb(reply);
    };
    // Posted for the same reason as in sign-in: the caller gets its answer after this method has
    // returned.
    if (!isAvailable()) {
        loop_.post([finish, alive = life_.token()] {
            if (!alive.expired()) finish(Value());
        });
        return;
    }
    HttpClient::Callbacks cbs;
    cbs.onComplete = [finish](HttpResponse& r) {
        // The HTTP status is not examined, so an error described in JSON reaches the callback like
        // any reply. Text that does not parse, or a bare number or string, becomes null.
        auto reply = Value::fromJsonText(r.body);
        finish(reply && (reply->isMap() || reply->isList()) ? *reply : Value());
    };
    cbs.onIoError = [finish](const std::string&) { finish(Value()); };
    cbs.onSecurityError = cbs.onIoError;
    http_.start(std::move(request), std::move(cbs));
}

// Has no callback: the outcome shows only in the trace, and a status of 200 is silent. Without a
// sandbox the call does nothing.
void DesktopFacebookSdk::dialog(const std::string& name, const Value& params) {
    if (!isAvailable()) return;
    HttpRequest request = HttpRequest::formPost(base_ + "dialog/" + name, SandboxWire::textFields(params));
    request.timeLimitMs = kFacebookTimeLimitMs;
    if (!token_.empty()) request.headers.emplace_back("Authorization", "Bearer " + token_);
    HttpClient::Callbacks cbs;
    // name is captured by value, because the handlers run after the caller's string may be gone.
    cbs.onComplete = [name](HttpResponse& r) {
        if (r.status != 200)
            traceWarning(kFacebookTrace, "the " + name + " dialog answered " + std::to_string(r.status));
    };
    cbs.onIoError = [name](const std::string& why) { traceWarning(kFacebookTrace, "the " + name + " dialog: " + why); };
    cbs.onSecurityError = cbs.onIoError;
    http_.start(std::move(request), std::move(cbs));
}

}  // namespace rt
