/*
 * Loads a page through the HTTP client and keeps only its address and title. Each request is one
 * hop: a redirect is resolved, announced and requested anew, so its target passes the same scheme
 * check as the first address. A new load or stop drops the current request, while dispose also
 * ends the life token that callbacks check.
 */
#include "runtime/services/WebView.h"

#include <cctype>
#include <utility>

#include "runtime/services/SandboxWire.h"

namespace rt {

namespace {
std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
// Requires "://" right after the scheme: for "https" it must be found at index 5, so "https:page"
// is refused.
bool loadable(const std::string& url) {
    const std::string scheme = lower(SandboxWire::schemeOf(url));
    return (scheme == "http" || scheme == "https") && url.find("://") == scheme.size();
}
}  // namespace

DesktopWebView::DesktopWebView(EventLoop& loop, HttpClient& http) : loop_(loop), http_(http) {}

void DesktopWebView::loadURL(const std::string& url) {
    if (disposed_) return;
    stop();
    hop(url, 0);
}

void DesktopWebView::stop() { request_.reset(); }

void DesktopWebView::dispose() {
    // Ending the life also silences a failure already posted to the loop, which stop alone doesn't
    // reach.
    stop();
    disposed_ = true;
    life_.end();
}

void DesktopWebView::fail(const std::string& text, const std::string& location, int errorId) {
    dispatchEventWith(ERROR, false, WebViewError{text, location, errorId});
}

void DesktopWebView::hop(const std::string& url, int hops) {
    if (!loadable(url)) {
        // Reported from a later turn, as a loading view would.
        loop_.post(life_.bind(
            [this, url] { fail("the address cannot be loaded here: " + url, url, ERROR_UNSUPPORTED_SCHEME); }));
        return;
    }
    HttpRequest request = HttpRequest::get(url);
    // The client must hand redirects back, or the address check, the hop limit and LOCATION_CHANGE
    // would be bypassed.
    request.followRedirects = false;
    request.timeLimitMs = TIME_LIMIT_MS;
    HttpClient::Callbacks cbs;
    const std::weak_ptr<bool> alive = life_.token();
    cbs.onComplete = [this, alive, url, hops](HttpResponse& r) {
        if (alive.expired()) return;
        const std::string* location = r.header("location");
        if (r.status >= 300 && r.status < 400 && location != nullptr) {
            const std::string next = resolve(url, *location);
            if (next.empty()) {
                fail("the page sent an unreadable address", url, ERROR_LOAD_FAILED);
            } else if (hops >= MAX_HOPS) {
                // The first load has hops 0, so five redirects are followed and the sixth ends
                // here.
                fail("too many redirects", next, ERROR_LOAD_FAILED);
            } else {
                location_ = next;
                dispatchEventWith(LOCATION_CHANGE, false, next);
                // A listener may have disposed of the view during the dispatch, so the token is
                // tested again before members are touched.
                if (!alive.expired()) hop(next, hops + 1);
            }
            return;
        }
        // Other statuses, 404 among them, count as a loaded page, as does a 3xx without a location
        // header.
        location_ = url;
        title_ = titleOf(r.body);
        dispatchEventWith(COMPLETE);
    };
    cbs.onIoError = [this, alive, url](const std::string& why) {
        if (!alive.expired()) fail(why, url, ERROR_LOAD_FAILED);
    };
    cbs.onSecurityError = cbs.onIoError;
    location_ = url;
    request_ = HttpRequestHandle::start(http_, std::move(request), std::move(cbs));
}

std::string DesktopWebView::titleOf(const std::string& html) {
    // Lowercasing keeps the length, so positions found in low also cut the original html.
    const std::string low = lower(html);
    size_t open = low.find("<title");
    if (open == std::string::npos) return {};
    open = low.find('>', open);
    if (open == std::string::npos) return {};
    const size_t close = low.find("</title", open);
    if (close == std::string::npos) return {};
    std::string raw = html.substr(open + 1, close - open - 1);
    for (const auto& [entity, ch] : {std::pair<const char*, const char*>{"&amp;", "&"},
                                     {"&lt;", "<"},
                                     {"&gt;", ">"},
                                     {"&quot;", "\""},
                                     {"&#39;", "'"}}) {
        for (size_t at = raw.find(entity); at != std::string::npos; at = raw.find(entity, at + 1))
            raw.replace(at, std::string(entity).size(), ch);
    }
    std::string out;
    bool blank = false;
    for (const char c : raw) {
        if (std::isspace(static_cast<unsigned char>(c)) != 0) {
            // A blank is only noted here and written before the next visible character, which
            // drops leading and trailing ones: "  A \n B " gives "A B".
            blank = !out.empty();
            continue;
        }
        if (blank) out.push_back(' ');
        blank = false;
        out.push_back(c);
    }
    return out;
}

std::string DesktopWebView::resolve(const std::string& from, const std::string& target) {
    if (!SandboxWire::schemeOf(target).empty()) return target;
    // Refuses relative paths such as "a/b" and targets like "//host/a", which would change the
    // host.
    if (target.empty() || target[0] != '/' || (target.size() > 1 && target[1] == '/')) return {};
    const size_t scheme = from.find("://");
    if (scheme == std::string::npos) return {};
    // Searching starts after "://". If the address has no path, npos makes substr keep all of it.
    const size_t pathStart = from.find('/', scheme + 3);
    return from.substr(0, pathStart) + target;
}

}  // namespace rt
