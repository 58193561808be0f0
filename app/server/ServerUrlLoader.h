#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/slots/etc/QuibloTimer.h"
#include "runtime/core/EventLoop.h"
#include "runtime/core/Events.h"
#include "runtime/core/Lifetime.h"
#include "runtime/net/HttpClient.h"
#include "runtime/net/HttpLoader.h"
#include "runtime/net/HttpRequest.h"

namespace app {

// Carries one application-server request through at most COUNT_TRY attempts. Each attempt has
// its own time limit (the request's, or DELAY_TRY when that is 0 or less), and keeps it for its
// whole life: an attempt whose answer has begun but stalls is ended by its timer like one that
// never got an answer. A time-out, an I/O or security error and a status other than 200 each
// end an attempt; after the last one the error callback runs.
//
// Either callback may be absent; a loader with neither still posts up to COUNT_TRY times and
// stops at the first answer with status 200. A callback may destroy the loader.
class ServerUrlLoader {
public:
    static constexpr uint32_t COUNT_TRY = 3;
    static constexpr double DELAY_TRY = 5000;

    using CompleteCallback = std::function<void(ServerUrlLoader& loader, const std::string& text)>;
    using ErrorCallback = std::function<void(ServerUrlLoader& loader)>;

    ServerUrlLoader(rt::HttpClient& client, CompleteCallback onComplete, ErrorCallback onError, std::string time,
                    double timeOut, rt::EventLoop* loop);
    ~ServerUrlLoader();
    ServerUrlLoader(const ServerUrlLoader&) = delete;
    ServerUrlLoader& operator=(const ServerUrlLoader&) = delete;

    // Begins an attempt with the request (the next one, when one runs).
    void load(rt::HttpRequest request);
    // Ends the request without any callback.
    void close();

    // The request key: the time stamp of the request (ms since the epoch, decimal).
    const std::string& getTime() const { return mTime; }
    // The piece of the request address in front of the platform name ("login"), or "unknown".
    std::string getMethodName() const;
    static std::string methodNameOf(const std::string& url);

    uint32_t attemptsBegun() const { return numTry; }
    double timeLimit() const { return mTryTimer.delay(); }
    // Any event of the request has arrived.
    bool hasSeenEvent() const { return mLoadComplete; }
    bool finished() const { return mFinished; }

private:
    void attempt();
    void listen();
    void unlisten();
    void retry();
    void fail();
    void onAttemptTimeOut();
    void onStatus(int status);
    void onComplete(const rt::HttpResponse& response);
    void onTransferError();

    rt::HttpLoader mLoader;
    CompleteCallback mCbComplete;
    ErrorCallback mCbError;
    std::string mTime;
    std::optional<rt::HttpRequest> mUrlRequest;
    uint32_t numTry = 0;
    QuibloTimer mTryTimer;
    bool mLoadComplete = false;
    bool mFinished = false;
    std::vector<rt::Subscription> mListeners;
    rt::Subscription mTimerListener;
};

}  // namespace app
