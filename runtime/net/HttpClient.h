#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "runtime/core/EventLoop.h"
#include "runtime/core/Lifetime.h"
#include "runtime/net/HttpRequest.h"
#include "runtime/net/HttpResponse.h"

namespace rt {

struct HttpClientConfig {
    // An extra trusted CA (PEM, one or more certificates), added to the system's trust store
    // (the setting "tls.ca_file"). Only a regular file is read; anything else is reported and
    // left out. Peer verification is always on, with or without it.
    std::string extraCaFile;
    // A body larger than this ends the request with an I/O error instead of filling memory. The
    // server's JSON replies are far smaller; downloads (HttpRequest::download) have their own.
    uint64_t maxBodyBytes = 4ull * 1024ull * 1024ull;
    uint64_t maxDownloadBytes = 64ull * 1024ull * 1024ull;
    long maxRedirects = 5;
    std::string userAgent = "Tolvane";
    // The libcurl to load at the first request; empty: the system's (CurlLibrary::SONAME). A
    // library that cannot be loaded ends every request with onIoError saying why.
    std::string curlLibrary;
};

using HttpRequestId = uint64_t;

// HTTP and HTTPS requests on the loop (libcurl's multi interface driven by the loop's
// io_context: nothing blocks and nothing polls). libcurl is loaded when the first request starts.
//
// Per request, in this order: onStatus once when the final answer's header block has arrived
// (redirects being followed are not reported), onProgress as body bytes arrive, then exactly one
// of onComplete (any HTTP status: 404 and 500 are answers too), onIoError (the transfer failed:
// refused, reset, time limit, malformed answer, body too large) or onSecurityError (TLS
// verification failed, or an address or redirect that is not http/https). No callback runs
// inside start() or cancel(), and none at all after cancel() or after the client is destroyed.
// Callbacks may start, cancel or destroy anything, the client included.
//
// Redirects are followed for http and https only, never from https to http, and a 307 or 308
// that would send the request's body again to another origin (scheme, host, port) is refused
// (onSecurityError); a 301, 302 or 303 continues as a GET without the body. TLS peer and host
// verification are always on.
// The trace shows the method, the address without its query and the status; never a body.
// The loop must outlive the client.
class HttpClient {
public:
    struct Callbacks {
        std::function<void(int status)> onStatus;
        std::function<void(const HttpProgress&)> onProgress;
        std::function<void(HttpResponse&)> onComplete;
        std::function<void(const std::string& message)> onIoError;
        std::function<void(const std::string& message)> onSecurityError;
    };

    explicit HttpClient(EventLoop& loop, HttpClientConfig config = {});
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts a request; the id names it for cancel(). Never 0.
    HttpRequestId start(HttpRequest request, Callbacks callbacks);
    // Ends a request without any further callback; false when it had already ended.
    bool cancel(HttpRequestId id);
    bool isActive(HttpRequestId id) const;
    size_t activeCount() const;

    // Certificates read from the extra CA file (0 without one, or when it could not be read).
    size_t extraCaCount() const;

    std::weak_ptr<bool> lifeToken() const { return life_.token(); }

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
    Life life_;
};

// One request, owned: it is cancelled (no further callback) when the handle is destroyed,
// reset or assigned over, and nothing is done when the client was destroyed first.
class HttpRequestHandle {
public:
    HttpRequestHandle() = default;
    static HttpRequestHandle start(HttpClient& client, HttpRequest request, HttpClient::Callbacks callbacks);

    HttpRequestHandle(HttpRequestHandle&& other) noexcept;
    HttpRequestHandle& operator=(HttpRequestHandle&& other) noexcept;
    HttpRequestHandle(const HttpRequestHandle&) = delete;
    HttpRequestHandle& operator=(const HttpRequestHandle&) = delete;
    ~HttpRequestHandle();

    void reset();
    // Started and not ended yet: its final callback has not run, it was not cancelled and the
    // client still exists. Inside the final callback the request has already ended.
    bool active() const;

private:
    HttpRequestHandle(HttpClient& client, HttpRequestId id) : client_(&client), id_(id) {}

    Weak<HttpClient> client_;
    HttpRequestId id_ = 0;
};

}  // namespace rt
