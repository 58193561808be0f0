#include "runtime/net/HttpLoader.h"

namespace rt {

HttpLoader::~HttpLoader() { close(); }

void HttpLoader::load(HttpRequest request) {
    close();
    HttpClient::Callbacks cb;
    // The client calls none of these after cancel(), which close() and the destructor make.
    cb.onStatus = [this](int status) { dispatchEventWith(HTTP_STATUS, false, status); };
    cb.onProgress = [this](const HttpProgress& p) { dispatchEventWith(PROGRESS, false, p); };
    cb.onComplete = [this](HttpResponse& response) {
        current_ = 0;
        dispatchEventWith(COMPLETE, false, std::move(response));
    };
    cb.onIoError = [this](const std::string& message) {
        current_ = 0;
        dispatchEventWith(IO_ERROR, false, message);
    };
    cb.onSecurityError = [this](const std::string& message) {
        current_ = 0;
        dispatchEventWith(SECURITY_ERROR, false, message);
    };
    current_ = client_.start(std::move(request), std::move(cb));
}

void HttpLoader::close() {
    if (current_ == 0) return;
    client_.cancel(current_);
    current_ = 0;
}

}  // namespace rt
