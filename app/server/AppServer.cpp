/*
 * Sends form posts to the application server and keeps the player's session. Settings shared by
 * the clients are filled by configure(), and a client computes its vendor signature from them when
 * it is built. Both login and postSession add their credentials and go through post, which files
 * the callbacks and the loader under a request number; onReply or onFailure takes that entry out,
 * retires the loader and calls back. A complete login reply stores the user id and key that later
 * session requests carry. A callback may end the client, so the handlers check a life token before
 * they go on.
 */
#include "app/server/AppServer.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "app/log/Log.h"
#include "app/log/LogType.h"
#include "app/platform/PlatformManager.h"
#include "app/server/ServerReplyDecoder.h"
#include "runtime/core/Trace.h"
#include "runtime/crypto/Base64.h"
#include "runtime/crypto/Digest.h"
#include "runtime/device/Settings.h"
#include "runtime/net/HttpRequest.h"
#include "runtime/value/JsonText.h"
#include "runtime/value/Value.h"

namespace app {

namespace {

constexpr std::string_view kRestServerTrace = "rest_server";

struct BuildSettings {
    std::string restBaseUrl;
    std::string paymentBaseUrl;
    std::string vendorSecret;
    std::string caFile;
    std::function<std::optional<std::string>()> referrer;
};

BuildSettings& buildSettings() {
    // Built on first use, so clients work before configure() is called. These defaults do not pass
    // through withSlash, so they must bring their own closing slash.
    static BuildSettings s = [] {
        const rt::Settings defaults;
        return BuildSettings{defaults.getString("server.rest_base_url"), defaults.getString("server.payment_base_url"),
                             defaults.getString("server.vendor_secret"), defaults.getString("tls.ca_file"), nullptr};
    }();
    return s;
}

std::string withSlash(std::string url) {
    // An empty address stays empty and does not become "/".
    if (!url.empty() && url.back() != '/') url.push_back('/');
    return url;
}

rt::EventLoop& clientLoop(rt::EventLoop* loop) {
    // Runs in the constructor's initialiser list, so a null loop ends in an exception before the
    // reference member is bound.
    if (loop == nullptr) throw std::logic_error("the application server's client needs an event loop");
    return *loop;
}

// A member as text: texts as they are, whole numbers in decimal; none for anything else.
std::optional<std::string> textOf(const rt::Value& v) {
    if (const std::string* s = v.stringPtr()) return *s;
    if (v.isInt()) return std::to_string(v.asInt());
    if (v.isUInt()) return std::to_string(v.asUInt());
    if (v.isNumber()) {
        const double d = v.asNumber();
        if (d == static_cast<double>(static_cast<int64_t>(d)) && d > -9e15 && d < 9e15)
            return std::to_string(static_cast<int64_t>(d));
    }
    // For a user id or key, onReply counts this as a login without a session.
    return std::nullopt;
}

// The reply of a login as the log may show it: the session key left out.
std::string loggableLoginReply(const std::string& text) {
    // Text may stand ahead of the JSON, so the parsing starts at the first brace.
    const size_t brace = text.find('{');
    // Writing a parsed value recurses once per level: a reply nested deeper than any reply is
    // would exhaust the stack, so it is not shown (nor, unparsed, with its key).
    std::string error;
    const auto reply = rt::Value::fromJsonText(
        brace == std::string::npos ? std::string_view(text) : std::string_view(text).substr(brace), &error);
    // The test depends on the wording of the parser's error text; if that changes, such a reply
    // would be returned whole by the next line.
    if (!reply && error.find("too deeply") != std::string::npos) return "(a reply nested too deeply to show)";
    if (!reply || !reply->isMap()) return text;  // the log's own redaction still applies
    // This is a separate parse of the text, so onReply still finds the key in the reply it decodes
    // for itself.
    reply->get("auth").erase("auth_key");
    return reply->toJsonText().value_or(text);
}

}  // namespace

void AppServer::configure(const rt::Settings& settings) {
    configure(settings.getString("server.rest_base_url"), settings.getString("server.payment_base_url"),
              settings.getString("server.vendor_secret"), settings.getString("tls.ca_file"));
}

void AppServer::configure(std::string restBaseUrl, std::string paymentBaseUrl, std::string vendorSecret,
                          std::string caFile) {
    // A client that already exists keeps the signature and CA file it took when it was built, but
    // its next request uses the new addresses.
    BuildSettings& s = buildSettings();
    s.restBaseUrl = withSlash(std::move(restBaseUrl));
    s.paymentBaseUrl = withSlash(std::move(paymentBaseUrl));
    s.vendorSecret = std::move(vendorSecret);
    s.caFile = std::move(caFile);
    if (!s.vendorSecret.empty()) Log::getInstance().addSecret(s.vendorSecret);
}

// The reference points into the shared settings, so its text changes with the next configure().
const std::string& AppServer::BASE_URL_PROD() { return buildSettings().restBaseUrl; }

const std::string& AppServer::PAYMENT_URL_PROD() { return buildSettings().paymentBaseUrl; }

void AppServer::setReferrerSource(std::function<std::optional<std::string>()> source) {
    // The source is asked at each login, so it may be set after the client is built.
    buildSettings().referrer = std::move(source);
}

AppServer::AppServer(std::string vendorId, ErrorCallback onError, rt::EventLoop* loop)
    : mLoop(clientLoop(loop)),
      mVendorId(std::move(vendorId)),
      mPlatform(PlatformManager::getInstance().getPlatform().getPlatformName()),
      mCbError(std::move(onError)) {
    rt::HttpClientConfig config;
    config.extraCaFile = buildSettings().caFile;
    mHttp = std::make_unique<rt::HttpClient>(mLoop, config);
    // For platform "gp" and vendor id "42" the hashed text is "gp_42_" followed by the vendor
    // secret. It is computed once, so the secret must be configured before the client is built.
    mSignature = rt::Digest::md5Hex(mPlatform + "_" + mVendorId + "_" + buildSettings().vendorSecret);
    // The signature goes out with the requests as "vendor_key", so the log has to know it as a
    // secret too.
    Log::getInstance().addSecret(mSignature);
}

AppServer::~AppServer() {
    // The life ends before the containers are cleared, so whatever holds its token already sees
    // the client as gone.
    mLife.end();
    // Loaders first: they hold the HTTP client's requests.
    mCbFunctions.clear();
    mUnsigned.clear();
    mRetired.clear();
}

// Two requests in the same millisecond get the same key, which is why pending requests are filed
// under mNextRequest instead.
std::string AppServer::requestKey() const { return std::to_string(mLoop.clock().wallMs()); }

// The base must end in a slash: "login" on platform "gp" gives the base, then "login/gp".
std::string AppServer::restUrl(const std::string& method) const { return BASE_URL_PROD() + method + "/" + mPlatform; }

void AppServer::log(const std::string& text) const { Log::getInstance().addToLog(LogType::REST_SERVER, text); }

void AppServer::report(const std::string& text) {
    if (mCbError) mCbError(text);
}

// Fields a=1, b=2, a=3 give {"a":"3","b":"2"}. The views point into the caller's fields, which
// outlive them here.
std::string AppServer::jsonOfFields(const Fields& fields) {
    // In the fields' own order, a repeated name written once at its first place with its last value.
    std::vector<std::pair<std::string_view, std::string_view>> members;
    for (const auto& field : fields) {
        const std::string_view name = field.first;  // not a structured binding: clang 14 cannot capture one
        auto same = std::find_if(members.begin(), members.end(), [&](const auto& m) { return m.first == name; });
        if (same != members.end()) same->second = field.second;
        else members.emplace_back(name, field.second);
    }
    std::string out = "{";
    for (const auto& [name, value] : members) {
        // A length above 1 means that a member already follows the opening brace.
        if (out.size() > 1) out += ',';
        rt::json::appendQuoted(out, name);
        out += ':';
        rt::json::appendQuoted(out, value);
    }
    out += '}';
    return out;
}

std::string AppServer::encodeDeviceInfo(const rt::Value& deviceInfo) {
    std::optional<std::string> text;
    if (deviceInfo.isMap()) text = deviceInfo.toJsonText();
    // Anything but a map, or a map that cannot be written, is sent as an empty object, so the
    // field is never blank.
    return rt::Base64::encode(text ? *text : std::string("{}"));
}

void AppServer::postData(const std::string& method, const Fields& fields, ReplyCallback callback, double timeOut) {
    postSession(method, fields, std::move(callback), timeOut, nullptr, nullptr);
}

void AppServer::postDataRaw(const std::string& method, const Fields& fields, RawReplyCallback callback,
                            FailureCallback failureCallback, double timeOut) {
    // The plain callback stays empty; onReply prefers the raw one and hands it the parsed value
    // instead of the decoded reply.
    postSession(method, fields, nullptr, timeOut, std::move(callback), std::move(failureCallback));
}

void AppServer::postSession(const std::string& method, const Fields& fields, ReplyCallback callback, double timeOut,
                            RawReplyCallback rawCallback, FailureCallback failureCallback) {
    const std::string key = requestKey();
    // Receipts are the player's purchases: a "payment" body never reaches the log.
    log("postData = " + (method == "payment" ? std::string("(payment fields withheld)") : jsonOfFields(fields)) + " " +
        mUserId.value_or(""));
    // The credentials are added to a copy after the log line has been written, so they do not
    // appear in it.
    Fields all = fields;
    // Without a session the id and key are sent as empty texts, so the fields are present in any
    // case.
    all.emplace_back("user_id", mUserId.value_or(""));
    all.emplace_back("auth_key", mAuthKey.value_or(""));
    all.emplace_back("vendor_id", mVendorId);
    all.emplace_back("vendor_key", mSignature);
    // Payments go to their own base address, with the same method and platform path behind it.
    const std::string base = method == "payment" ? PAYMENT_URL_PROD() + method + "/" + mPlatform : restUrl(method);
    post(method, base + "?rand=" + key, all, std::move(callback), timeOut, std::move(rawCallback),
         std::move(failureCallback));
}

void AppServer::post(const std::string& method, const std::string& url, const Fields& fields, ReplyCallback callback,
                     double timeOut, RawReplyCallback rawCallback, FailureCallback failureCallback) {
    // The loader's handlers capture this number and look the entry up again, so a late answer to a
    // removed entry finds nothing.
    const uint64_t id = mNextRequest++;
    auto loader = std::make_unique<ServerUrlLoader>(
        *mHttp, [this, id](ServerUrlLoader& l, const std::string& text) { onReply(id, l, text); },
        [this, id](ServerUrlLoader&) { onFailure(id); }, requestKey(), timeOut, &mLoop);
    // Taken before the loader moves into the map; moving the unique_ptr does not move the loader
    // itself, so the reference stays valid.
    ServerUrlLoader& ref = *loader;
    // Each request keeps its own entry, also when another began in the same millisecond.
    mCbFunctions[id] =
        Pending{std::move(callback), std::move(rawCallback), std::move(failureCallback), method, std::move(loader)};
    try {
        // The entry is filed before the load begins, so an answer that arrives during this call
        // already finds its callbacks.
        ref.load(rt::HttpRequest::formPost(url, fields));
    } catch (const std::exception& e) {
        rt::traceWarning(kRestServerTrace, std::string("a request could not begin: ") + e.what());
        // Looked up afresh, because the entry may have been removed while load was running.
        auto it = mCbFunctions.find(id);
        if (it != mCbFunctions.end()) {
            retire(std::move(it->second.loader));
            mCbFunctions.erase(it);
        }
        report(ERROR_LOAD);
    }
}

void AppServer::postUnsigned(const std::string& method, const Fields& fields) {
    // These loaders have no handlers to clean up after them, so finished ones are swept at the
    // next unsigned post.
    std::erase_if(mUnsigned, [](const std::unique_ptr<ServerUrlLoader>& l) { return l->finished(); });
    const std::string key = requestKey();
    auto loader = std::make_unique<ServerUrlLoader>(*mHttp, nullptr, nullptr, key, -1, &mLoop);
    try {
        loader->load(rt::HttpRequest::formPost(restUrl(method) + "?rand=" + key, fields));
        // Kept only once the load has begun; when load throws, the loader goes at the end of the
        // block and the failure is just logged.
        mUnsigned.push_back(std::move(loader));
    } catch (const std::exception&) {
        log(ERROR_LOAD);
    }
}

void AppServer::login(const rt::Value& deviceInfo, ReplyCallback callback, const std::string& accessToken,
                      const std::string& socialId, const std::optional<std::string>& appsFlyer) {
    // Must be cleared before the request: while it is true, onReply passes a login reply straight
    // to the callback and does not store the new id and key.
    mIsLoggedOn = false;
    Fields fields;
    fields.emplace_back("vendor_id", mVendorId);
    fields.emplace_back("vendor_key", mSignature);
    // The token and the social id are sent as a pair or not at all.
    if (!accessToken.empty() && !socialId.empty()) {
        Log::getInstance().addSecret(accessToken);
        fields.emplace_back("access_token", accessToken);
        fields.emplace_back("social_id", socialId);
    }
    const auto& referrerSource = buildSettings().referrer;
    const std::optional<std::string> referrer = referrerSource ? referrerSource() : std::nullopt;
    // An absent or empty referrer leaves its field out, whereas "apps_flyer" below is sent even
    // when empty.
    if (referrer && !referrer->empty()) fields.emplace_back("referrer", rt::Base64::encode(*referrer));
    fields.emplace_back("apps_flyer", appsFlyer.value_or(""));
    fields.emplace_back("device_info", encodeDeviceInfo(deviceInfo));

    // The logged copy leaves out the token and the signature; the request itself still uses the
    // full list.
    Fields shown;
    for (const auto& f : fields) {
        if (f.first != "access_token" && f.first != "vendor_key") shown.push_back(f);
    }
    log("login postData = " + jsonOfFields(shown));
    // Goes straight to post, because postSession would add the user id and key of the previous
    // session.
    post(METHOD_LOGIN, restUrl(METHOD_LOGIN), fields, std::move(callback), ServerUrlLoader::DELAY_TRY);
}

void AppServer::setUserAuth(const std::optional<UserAuth>& record) {
    // An absent record leaves the current session as it is; it does not log the player out.
    if (!record) return;
    mUserId = record->userId;
    mAuthKey = record->authKey;
    if (mAuthKey && !mAuthKey->empty()) Log::getInstance().addSecret(*mAuthKey);
    mIsLoggedOn = true;
}

rt::Value AppServer::getResponseObject(const std::string& text) {
    auto result = ServerReplyDecoder::decode(text);
    // A reply that could not be decoded is reported, and the decoder's result is still returned to
    // the caller.
    if (!result.parsed) report(ERROR_NOT_DECODED);
    return result.reply;
}

void AppServer::retire(std::unique_ptr<ServerUrlLoader> loader) {
    if (!loader) return;
    // The loader may be the one whose callback runs now: it goes on the next turn.
    mRetired.push_back(std::move(loader));
    // Only finished loaders are removed, so one that is still busy waits in mRetired for a later
    // sweep or the destructor. The task is bound to the client's life because it uses its members.
    mLoop.post(mLife.bind(
        [this] { std::erase_if(mRetired, [](const std::unique_ptr<ServerUrlLoader>& l) { return l->finished(); }); }));
}

void AppServer::onReply(uint64_t id, ServerUrlLoader& loader, const std::string& text) {
    // Read at the start, while the loader is certain to exist; further down it is handed to
    // retire.
    const bool isLogin = loader.getMethodName() == METHOD_LOGIN;
    log("response = " + (isLogin ? loggableLoginReply(text) : text));
    // The error callback may end this client.
    const auto alive = mLife.token();
    const auto decoded = ServerReplyDecoder::decode(text);
    // An undecoded reply is reported but does not stop here: its entry must still be removed and
    // its callback may still be due.
    if (!decoded.parsed) report(ERROR_NOT_DECODED);
    if (alive.expired()) return;
    const rt::Value& reply = decoded.reply;

    auto it = mCbFunctions.find(id);
    if (it == mCbFunctions.end()) return;
    // The callbacks are moved out and the entry erased before either one runs, so a callback can
    // start new requests without disturbing the entry in use.
    ReplyCallback callback = std::move(it->second.callback);
    RawReplyCallback rawCallback = std::move(it->second.rawCallback);
    retire(std::move(it->second.loader));
    mCbFunctions.erase(it);

    const rt::Value& auth = reply.get("auth");
    // Ids may come as text or as whole numbers: 17 and "17" both give "17".
    const auto userId = textOf(auth.get("user_id"));
    const auto authKey = textOf(auth.get("auth_key"));
    // A session needs both values, each present and not empty.
    const bool hasSession = auth.isMap() && userId && !userId->empty() && authKey && !authKey->empty();
    // Limited to parsed replies, since an undecoded one has already been reported as such.
    if (isLogin && !hasSession && decoded.parsed) {
        // Seen by the player as a failed login, never as a silent wait.
        rt::traceWarning(kRestServerTrace, "the login reply is not complete or carries no session");
        report(ERROR_LOGIN_REFUSED);
        if (alive.expired()) return;
    }

    // Also true for a login reply when setUserAuth has set a session in the meantime; that session
    // is then kept.
    if (mIsLoggedOn) {
        if (rawCallback) rawCallback(decoded.parsedValue);
        else if (callback) callback(reply);
        return;
    }
    // This also drops answers to older requests that arrive after login() has cleared the flag;
    // their callbacks are not called.
    if (!isLogin) return;  // not logged in: dropped
    if (!hasSession) {
        // The null value tells the login's caller that there is no session.
        if (callback) callback(rt::Value());
        return;
    }
    // The session is stored before the callback runs, so the callback can post session requests at
    // once.
    mUserId = userId;
    mAuthKey = authKey;
    Log::getInstance().addSecret(*authKey);
    mIsLoggedOn = true;
    if (!callback) return;
    try {
        callback(reply);
    } catch (const std::exception& e) {
        rt::traceWarning(kRestServerTrace, std::string("the login callback failed: ") + e.what());
        // A login callback that throws is called a second time with a null value, so it must cope
        // with having done part of its work.
        callback(rt::Value());
    }
}

void AppServer::onFailure(uint64_t id) {
    auto it = mCbFunctions.find(id);
    FailureCallback failed;
    if (it != mCbFunctions.end()) {
        // Moved out before the entry is erased, for the call below. The entry's reply callbacks
        // are dropped uncalled.
        failed = std::move(it->second.onFailure);
        retire(std::move(it->second.loader));
        mCbFunctions.erase(it);
    }
    // The token is taken before the request's own failure callback, which may end the client; in
    // that case the general error report is skipped.
    const auto alive = mLife.token();
    if (failed) failed();
    if (alive.expired()) return;
    report(ERROR_LOAD);
}

}  // namespace app
