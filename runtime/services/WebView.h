#pragma once
#include <memory>
#include <string>

#include "runtime/core/EventLoop.h"
#include "runtime/core/Events.h"
#include "runtime/core/Lifetime.h"
#include "runtime/net/HttpClient.h"

namespace rt {

// A load that failed: the reason and the address the view was at (for a redirect to an
// address the view cannot load, that address).
struct WebViewError {
    std::string text;
    std::string location;
    int errorId = 0;
};

// An in-application web view. Events, all from later turns of the loop:
//   LOCATION_CHANGE  the view moved to another address (a redirect); data: std::string
//   COMPLETE         a page has loaded; location() and title() tell which
//   ERROR            a load failed; data: WebViewError
class WebView : public EventDispatcher {
public:
    static constexpr const char* LOCATION_CHANGE = "locationChange";
    static constexpr const char* COMPLETE = "complete";
    static constexpr const char* ERROR = "error";

    static constexpr int ERROR_UNSUPPORTED_SCHEME = 2001;
    static constexpr int ERROR_LOAD_FAILED = 2002;

    virtual void loadURL(const std::string& url) = 0;
    virtual void stop() = 0;
    // Stops and lets go of everything; no event follows.
    virtual void dispose() = 0;
    virtual const std::string& location() const = 0;
    virtual const std::string& title() const = 0;
};

// The desktop side: loads with the application's HTTP client, one hop at a time, shows only the
// page's title and address, runs no script and offers the page no bridge. A redirect to an
// address that is not http or https is a load error at that address, as device web views
// report it; at most MAX_HOPS redirects are followed.
class DesktopWebView final : public WebView {
public:
    static constexpr int MAX_HOPS = 5;
    static constexpr double TIME_LIMIT_MS = 30000;

    DesktopWebView(EventLoop& loop, HttpClient& http);

    void loadURL(const std::string& url) override;
    void stop() override;
    void dispose() override;
    const std::string& location() const override { return location_; }
    const std::string& title() const override { return title_; }
    bool isLoading() const { return request_.active(); }

    // The text of the first <title> element, blanks collapsed and the common entities read; ""
    // without one.
    static std::string titleOf(const std::string& html);
    // A redirect target against the address it came from: absolute addresses as they are,
    // "/path" on the same origin; "" for anything else.
    static std::string resolve(const std::string& from, const std::string& target);

private:
    void hop(const std::string& url, int hops);
    void fail(const std::string& text, const std::string& location, int errorId);

    EventLoop& loop_;
    HttpClient& http_;
    HttpRequestHandle request_;
    std::string location_;
    std::string title_;
    bool disposed_ = false;
    Life life_;
};

}  // namespace rt
