/*
 * Holds what the desktop sandbox clients share: JSON posts, deferred calls, reading redirect
 * addresses, building queries, writing addresses without their secrets, and the stored token
 * record. postJson and later take a weak pointer to the owner's life flag and check it just before
 * calling back, so an owner that has ended hears nothing more. The other functions keep no state
 * between calls; the token store works through its load and save functions.
 */
#include "runtime/services/SandboxWire.h"

#include <array>
#include <cctype>
#include <string_view>

#include "runtime/core/EventLoop.h"
#include "runtime/crypto/Digest.h"
#include "runtime/crypto/FormEncoding.h"
#include "runtime/crypto/SecureRandom.h"
#include "runtime/net/HttpClient.h"
#include "runtime/value/Value.h"

namespace rt {

// Accepts a letter followed by letters, digits, "+", "-" or "." up to the first colon, and gives
// "" for anything else. "fb12:x" gives "fb12", while "1a:x" and ":x" give "". Case is kept as
// written.
std::string SandboxWire::schemeOf(std::string_view url) {
    const size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return {};
    if (std::isalpha(static_cast<unsigned char>(url[0])) == 0) return {};
    for (size_t i = 1; i < colon; ++i) {
        const auto c = static_cast<unsigned char>(url[i]);
        if (std::isalnum(c) == 0 && c != '+' && c != '-' && c != '.') return {};
    }
    return std::string(url.substr(0, colon));
}

// Merges the parameters of the query and the fragment. The fragment is read last, so it wins over
// an equal name in the query, and within one part the last of equal names wins:
// "?state=1&k#state=2" gives state "2" and k "".
std::map<std::string, std::string> SandboxWire::paramsOf(std::string_view url) {
    std::map<std::string, std::string> out;
    auto read = [&out](std::string_view part) {
        while (!part.empty()) {
            const size_t amp = part.find('&');
            const std::string_view pair = part.substr(0, amp);
            part = amp == std::string_view::npos ? std::string_view() : part.substr(amp + 1);
            const size_t eq = pair.find('=');
            // Pairs with no name are passed over; part has already moved on, so the loop still
            // ends.
            if (eq == 0 || pair.empty()) continue;
            auto name = FormEncoding::decode(pair.substr(0, eq));
            auto value = eq == std::string_view::npos ? std::optional<std::string>("")
                                                      : FormEncoding::decode(pair.substr(eq + 1));
            // A pair whose name or value does not decode is dropped, and the others are kept.
            if (name && value) out[*name] = *value;
        }
    };
    // The fragment is cut off before looking for "?", so a question mark inside the fragment stays
    // part of its text.
    const size_t hash = url.find('#');
    const std::string_view beforeFragment = url.substr(0, hash);
    const size_t question = beforeFragment.find('?');
    if (question != std::string_view::npos) read(beforeFragment.substr(question + 1));
    if (hash != std::string_view::npos) read(url.substr(hash + 1));
    return out;
}

// Gives 16 random bytes as 32 hex digits, or "" when the random source fails; callers must take ""
// as having no nonce.
std::string SandboxWire::nonce() {
    std::array<uint8_t, 16> bytes{};
    if (!SecureRandom::fill(bytes)) return {};
    return Digest::toHex(bytes);
}

// Texts go as they are, numbers and flags as their JSON text (true becomes "true"). Nulls, lists
// and maps are left out, and params that are no map give no fields.
std::vector<std::pair<std::string, std::string>> SandboxWire::textFields(const Value& params) {
    std::vector<std::pair<std::string, std::string>> out;
    const Value::Map* map = params.map();
    if (map == nullptr) return out;
    for (const auto& [name, value] : *map) {
        if (value.isString()) out.emplace_back(name, value.asString());
        else if (value.isNumeric() || value.isBool()) out.emplace_back(name, value.toJsonText().value_or(""));
    }
    return out;
}

std::string SandboxWire::query(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string out;
    for (const auto& [name, value] : fields) {
        if (!out.empty()) out.push_back('&');
        out += FormEncoding::encodePair(name, value);
    }
    return out;
}

namespace {

// Query parameters whose values are secrets, compared without case.
constexpr std::array<std::string_view, 13> kSecretNames{
    "access_token", "refresh_token", "id_token", "token", "code",     "session_key",           "session_secret_key",
    "secret_key",   "client_secret", "sig",      "state", "password", "application_secret_key"};

// Lowers the name first, because the list is in lower case: "Access_Token" matches "access_token".
// Only whole names match, so "token_type" is not taken for "token".
bool isSecretName(std::string_view name) {
    std::string low;
    for (const char c : name) low.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    // Percent-encoded names are compared as written: an encoded secret name is still left out.
    if (low.find('%') != std::string::npos) return true;
    for (std::string_view secret : kSecretNames)
        if (low == secret) return true;
    return false;
}

}  // namespace

// Makes an address fit for showing: the fragment, the user part and secret parameters are left
// out, the rest is kept as written. A query of "a=1&token=t&b=2" becomes "a=1&b=2".
std::string SandboxWire::shownAddress(const std::string& url) {
    std::string_view rest(url);
    rest = rest.substr(0, rest.find('#'));
    std::string out;
    const size_t query = rest.find('?');
    std::string_view head = rest.substr(0, query);
    // A user and password before the host stay out.
    const size_t authority = head.find("://");
    if (authority != std::string_view::npos) {
        const size_t hostStart = authority + 3;
        const size_t hostEnd = head.find('/', hostStart);
        const std::string_view host =
            head.substr(hostStart, hostEnd == std::string_view::npos ? hostEnd : hostEnd - hostStart);
        // The last "@" counts, so a user part that itself holds one is removed whole: "u@v:p@host"
        // leaves "host".
        const size_t at = host.rfind('@');
        out.append(head.substr(0, hostStart));
        out.append(at == std::string_view::npos ? host : host.substr(at + 1));
        if (hostEnd != std::string_view::npos) out.append(head.substr(hostEnd));
    } else {
        out.append(head);
    }
    if (query == std::string_view::npos) return out;
    std::string kept;
    std::string_view pairs = rest.substr(query + 1);
    while (!pairs.empty()) {
        const size_t amp = pairs.find('&');
        const std::string_view pair = pairs.substr(0, amp);
        pairs = amp == std::string_view::npos ? std::string_view() : pairs.substr(amp + 1);
        const std::string_view name = pair.substr(0, pair.find('='));
        // A value without a name may be anything: it stays out too.
        if (name.empty() || isSecretName(name)) continue;
        kept += (kept.empty() ? "" : "&") + std::string(pair);
    }
    // The question mark is added only when some parameter is left.
    if (!kept.empty()) out += "?" + kept;
    return out;
}

std::string SandboxWire::hostOf(const std::string& url) {
    const size_t start = url.find("://");
    if (start == std::string::npos) return {};
    const size_t end = url.find_first_of("/?#", start + 3);
    return url.substr(start + 3, end == std::string::npos ? std::string::npos : end - start - 3);
}

// The store holds one record, which names its application; a token kept for another id is not
// handed out. A missing load function, unreadable JSON or a missing member all give "", the same
// as no token.
std::string SandboxTokenStore::tokenFor(const std::string& appId) const {
    if (!load || appId.empty()) return {};
    const auto record = Value::fromJsonText(load());
    if (!record || !record->isMap()) return {};
    const std::string* id = record->get("app_id").stringPtr();
    const std::string* token = record->get("token").stringPtr();
    if (id == nullptr || token == nullptr || *id != appId) return {};
    return *token;
}

void SandboxTokenStore::keep(const std::string& appId, const std::string& token) const {
    if (!save) return;
    // Forgetting is done by saving an empty object over the record, in which tokenFor then finds
    // no id.
    if (token.empty()) {
        save(Value::makeMap().toJsonText().value_or("{}"));
        return;
    }
    save(Value::makeMap({{"app_id", Value(appId)}, {"token", Value(token)}}).toJsonText().value_or("{}"));
}

// baseUrl must end with "/", as the operation is appended directly. done gets an Answer with
// either ok and the body text or a failure text; a caller that needs the members parses the body
// again.
void SandboxWire::postJson(HttpClient& http, const std::string& baseUrl, const std::string& operation,
                           const std::string& jsonBody, double timeLimitMs, const std::string& service,
                           std::weak_ptr<bool> alive, std::function<void(const Answer&)> done) {
    HttpRequest request = HttpRequest::rawPost(baseUrl + operation, jsonBody, "application/json");
    request.timeLimitMs = timeLimitMs;
    // Each outcome passes through here, so the life check covers replies and errors alike. The
    // lock fails when the owner is destroyed, and the flag is false when its life was ended
    // earlier.
    auto finish = [alive, done = std::move(done)](const Answer& a) {
        if (auto l = alive.lock(); l && *l) done(a);
    };
    HttpClient::Callbacks cb;
    cb.onComplete = [finish, operation, service](HttpResponse& response) {
        Answer a;
        const auto value = Value::fromJsonText(response.body);
        // The status is tested first, so an error reply is reported by its number even when its
        // body is a valid JSON object.
        if (response.status != 200) {
            a.failure = "the " + service + " sandbox answered " + std::to_string(response.status) + " to " + operation;
        } else if (!value || !value->isMap()) {
            a.failure = "the " + service + " sandbox's answer to " + operation + " is not a JSON object";
        } else {
            a.ok = true;
            a.body = response.body;
        }
        finish(a);
    };
    cb.onIoError = [finish, operation, service](const std::string& message) {
        finish(Answer{false, {}, "the " + service + " sandbox cannot be reached (" + operation + "): " + message});
    };
    cb.onSecurityError = cb.onIoError;
    http.start(std::move(request), std::move(cb));
}

// Without a loop fn runs at once, before the caller gets control back, and alive is not consulted.
// With one, the life is checked when the turn comes and not when the call is posted, as the owner
// may end in between.
void SandboxWire::later(EventLoop* loop, std::weak_ptr<bool> alive, std::function<void()> fn) {
    if (loop == nullptr) {
        fn();
        return;
    }
    loop->post([alive, fn = std::move(fn)] {
        if (auto a = alive.lock(); a && *a) fn();
    });
}

}  // namespace rt
