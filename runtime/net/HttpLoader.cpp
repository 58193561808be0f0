/*
 * Passes the callbacks of one HttpClient request on as events, with current_ as the handle that
 * keeps the request running and cancels it when reset.
 */
#include "runtime/net/HttpLoader.h"

namespace rt {

void HttpLoader::load(HttpRequest request) {
    close();
    HttpClient::Callbacks cb;
    // The client calls none of these once the request is cancelled (close(), destruction).
    cb.onStatus = [this](int status) { dispatchEventWith(HTTP_STATUS, false, status); };
    cb.onProgress = [this](const HttpProgress& p) { dispatchEventWith(PROGRESS, false, p); };
    // The response is moved into the event, not copied, so a large body is not duplicated on its
    // way to the listeners.
    cb.onComplete = [this](HttpResponse& response) { dispatchEventWith(COMPLETE, false, std::move(response)); };
    cb.onIoError = [this](const std::string& message) { dispatchEventWith(IO_ERROR, false, message); };
    cb.onSecurityError = [this](const std::string& message) { dispatchEventWith(SECURITY_ERROR, false, message); };
    current_ = HttpRequestHandle::start(client_, std::move(request), std::move(cb));
}

void HttpLoader::close() { current_.reset(); }

}  // namespace rt
