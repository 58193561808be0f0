#pragma once
#include <string>

#include "runtime/core/Events.h"
#include "runtime/net/HttpClient.h"

namespace rt {

// One request at a time through an HttpClient, told as events (payload in Event::data):
//   "httpStatus"     the final answer's status, before its body                 (int)
//   "progress"       body bytes so far and the announced total (0: unknown)     (HttpProgress)
//   "complete"       the whole answer, any status                               (HttpResponse)
//   "ioError"        the transfer failed (refused, reset, time limit...)        (std::string)
//   "securityError"  TLS verification failed, or an address that is not http/https (std::string)
// load() while a request runs cancels it first, so a caller can retry an attempt itself; close()
// and destruction cancel without any event. load() needs the client; a loader outliving it
// reads as not loading.
class HttpLoader : public EventDispatcher {
public:
    static constexpr const char* HTTP_STATUS = "httpStatus";
    static constexpr const char* PROGRESS = "progress";
    static constexpr const char* COMPLETE = "complete";
    static constexpr const char* IO_ERROR = "ioError";
    static constexpr const char* SECURITY_ERROR = "securityError";

    explicit HttpLoader(HttpClient& client) : client_(client) {}
    HttpLoader(const HttpLoader&) = delete;
    HttpLoader& operator=(const HttpLoader&) = delete;

    void load(HttpRequest request);
    void close();
    bool loading() const { return current_.active(); }

private:
    HttpClient& client_;
    HttpRequestHandle current_;
};

}  // namespace rt
