/*
 * Drives one HTTP request through a limited series of attempts and ends it with at most one
 * callback. Loader events and the attempt timer lead either to retry, which closes the running
 * transfer and enters attempt again, or to the end through onComplete or fail. These paths share
 * mFinished: once close has set it, no further attempt starts.
 */
#include "app/server/ServerUrlLoader.h"

#include <exception>

#include "runtime/core/Trace.h"

namespace app {

namespace {

constexpr std::string_view kUrlLoaderTrace = "rest_server";

}  // namespace

ServerUrlLoader::ServerUrlLoader(rt::HttpClient& client, CompleteCallback onComplete, ErrorCallback onError,
                                 std::string time, double timeOut, rt::EventLoop* loop)
    : mLoader(client),
      mCbComplete(std::move(onComplete)),
      mCbError(std::move(onError)),
      mTime(std::move(time)),
      mTryTimer(timeOut > 0 ? timeOut : DELAY_TRY, 1, loop) {
    // This subscription is kept apart from mListeners, so unlisten leaves it in place and one
    // timer serves every attempt.
    mTimerListener = rt::listen(mTryTimer, QuibloTimer::TIMER_COMPLETE, [this](rt::Event&) { onAttemptTimeOut(); });
}

ServerUrlLoader::~ServerUrlLoader() { close(); }

std::string ServerUrlLoader::methodNameOf(const std::string& url) {
    // The query is cut first so that a slash inside it is not taken for a path separator. For
    // "rest/login/web?x=1" the last two slashes are at 10 and 4, which gives "login".
    const std::string path = url.substr(0, url.find_first_of("?#"));
    const size_t last = path.rfind('/');
    if (last == std::string::npos || last == 0) return "unknown";
    const size_t before = path.rfind('/', last - 1);
    return path.substr(before == std::string::npos ? 0 : before + 1,
                       before == std::string::npos ? last : last - before - 1);
}

std::string ServerUrlLoader::getMethodName() const {
    return mUrlRequest ? methodNameOf(mUrlRequest->url) : std::string("unknown");
}

void ServerUrlLoader::load(rt::HttpRequest request) {
    if (mFinished) return;
    mUrlRequest = std::move(request);
    attempt();
}

void ServerUrlLoader::attempt() {
    // A failed start counts as an attempt too, so this ends after COUNT_TRY of them at most.
    while (!mFinished) {
        ++numTry;
        // Attempts 1 to 3 run; the fourth entry finds 4 > 3 and fails the request.
        if (numTry > COUNT_TRY) {
            fail();
            return;
        }
        // Resetting before the start gives each attempt the full time limit.
        mTryTimer.reset();
        mTryTimer.start();
        listen();
        try {
            mLoader.load(*mUrlRequest);
            return;
        } catch (const std::exception& e) {
            rt::traceWarning(kUrlLoaderTrace, std::string("an attempt could not start: ") + e.what());
        }
    }
}

void ServerUrlLoader::listen() {
    // The same mLoader serves every attempt, so subscribing again would handle each event twice.
    if (!mListeners.empty()) return;
    mListeners.push_back(rt::listen(mLoader, rt::HttpLoader::HTTP_STATUS, [this](rt::Event& e) {
        const int* status = e.dataAs<int>();
        onStatus(status ? *status : 0);
    }));
    mListeners.push_back(rt::listen(mLoader, rt::HttpLoader::COMPLETE, [this](rt::Event& e) {
        const auto* response = e.dataAs<rt::HttpResponse>();
        onComplete(response ? *response : rt::HttpResponse{});
    }));
    mListeners.push_back(rt::listen(mLoader, rt::HttpLoader::IO_ERROR, [this](rt::Event&) { onTransferError(); }));
    mListeners.push_back(
        rt::listen(mLoader, rt::HttpLoader::SECURITY_ERROR, [this](rt::Event&) { onTransferError(); }));
}

void ServerUrlLoader::unlisten() { mListeners.clear(); }

void ServerUrlLoader::close() {
    mFinished = true;
    unlisten();
    mTryTimer.stop();
    mLoader.close();
}

void ServerUrlLoader::retry() {
    mLoader.close();
    attempt();
}

void ServerUrlLoader::fail() {
    close();
    // The callback may destroy this loader, so it is moved to a local first and no member is
    // touched after the call.
    auto cb = std::move(mCbError);
    mCbComplete = nullptr;
    if (cb) cb(*this);
}

void ServerUrlLoader::onAttemptTimeOut() {
    if (mFinished) return;
    // Whatever the attempt has seen so far, its time is up.
    retry();
}

void ServerUrlLoader::onStatus(int status) {
    mLoadComplete = true;
    // Another status ends the attempt without waiting for the body; after 200 the timer keeps
    // running until the body is complete.
    if (status != 200) retry();
}

void ServerUrlLoader::onComplete(const rt::HttpResponse& response) {
    mLoadComplete = true;
    if (response.status != 200) {
        retry();
        return;
    }
    // Closing first stops the timer, so no retry can follow an accepted answer.
    close();
    auto cb = std::move(mCbComplete);
    mCbError = nullptr;
    if (cb) cb(*this, response.body);
}

void ServerUrlLoader::onTransferError() {
    mLoadComplete = true;
    retry();
}

}  // namespace app
