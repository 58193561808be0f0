#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/value/Value.h"

namespace rt {

class EventLoop;
class HttpClient;

// Small pieces shared by the desktop sides of the third-party services' SDKs.
struct SandboxWire {
    // What a sandbox answered to one JSON post.
    struct Answer {
        bool ok = false;      // a 200 with a JSON object
        std::string body;     // the object's text
        std::string failure;  // why not, when not ok
    };
    // Posts a JSON body to baseUrl + operation; done runs while alive holds, with the answer or
    // why there is none. service names the sandbox in the failure texts.
    static void postJson(HttpClient& http, const std::string& baseUrl, const std::string& operation,
                         const std::string& jsonBody, double timeLimitMs, const std::string& service,
                         std::weak_ptr<bool> alive, std::function<void(const Answer&)> done);
    // fn on a later turn of the loop while alive holds; at once without a loop.
    static void later(EventLoop* loop, std::weak_ptr<bool> alive, std::function<void()> fn);

    // An address's scheme: the text before the first ":" when it is a valid scheme (a letter,
    // then letters, digits, "+", "-", "."); "" otherwise. Compared as written.
    static std::string schemeOf(std::string_view url);
    // The name=value pairs of an address's query and fragment (fragment last, so it wins),
    // percent-decoded; a pair that does not decode is left out.
    static std::map<std::string, std::string> paramsOf(std::string_view url);
    // 32 hex digits from the system's random source; "" when it has none.
    static std::string nonce();
    // The texts of a parameter map, numbers and flags written as JSON writes them; other members
    // are left out.
    static std::vector<std::pair<std::string, std::string>> textFields(const Value& params);
    // name=value pairs joined by "&", percent-encoded.
    static std::string query(const std::vector<std::pair<std::string, std::string>>& fields);
    // An address as it may be shown: without its fragment (a sign-in's answer carries the token
    // there), without a user and password before the host, and without the query's parameters
    // that hold secrets (tokens, codes, signatures, session keys, the state nonce) or have no name.
    static std::string shownAddress(const std::string& url);
    // The host (and port) of an address; "" without one.
    static std::string hostOf(const std::string& url);
};

// Where a network's software on the device keeps its session across runs: the token, bound to
// the application id it was issued for, so that a build with another id never picks it up. The
// two functions hold the record's text (the application keeps it encrypted); without them the
// session lives only as long as the run.
struct SandboxTokenStore {
    std::function<std::string()> load;
    std::function<void(const std::string& record)> save;

    // The token kept for this application id; "" when none was, it was kept for another id or
    // the record does not read.
    std::string tokenFor(const std::string& appId) const;
    // Keeps the token for the application id; an empty token forgets the session.
    void keep(const std::string& appId, const std::string& token) const;
};

}  // namespace rt
