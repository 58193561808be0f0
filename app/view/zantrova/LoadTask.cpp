/*
 * Brings one machine's module into the host. begin() picks one of three ways: a stored module is
 * read and started at once, one that is not stored but has an address is downloaded and stored
 * without being started, and with neither the host returns to the slot list. A download ends
 * through onDownloaded, fail or abandon, which each stop the timer, release the request and give
 * up mSelf, the reference that keeps the task alive meanwhile.
 */
#include "app/view/zantrova/LoadTask.h"

#include "app/view/zantrova/AndroidZantrovaApi.h"
#include "app/view/zantrova/ISetGameListeners.h"
#include "app/view/zantrova/ISlotDownloadStateChange.h"
#include "app/view/zantrova/SlotModuleStore.h"
#include "app/view/zantrova/SlotsTrace.h"
#include "runtime/core/Trace.h"
#include "runtime/net/HttpRequest.h"

namespace app {
namespace {

// The slot list gives addresses without a scheme ("//host/slots/x").
std::string absoluteUrl(const std::string& url) { return url.rfind("//", 0) == 0 ? "http:" + url : url; }

}  // namespace

std::shared_ptr<LoadTask> LoadTask::create(AndroidZantrovaApi& api, int id, std::string url,
                                           ISetGameListeners* listener, ISlotDownloadStateChange* stateChange) {
    return std::shared_ptr<LoadTask>(new LoadTask(api, id, std::move(url), listener, stateChange));
}

LoadTask::LoadTask(AndroidZantrovaApi& api, int id, std::string url, ISetGameListeners* listener,
                   ISlotDownloadStateChange* stateChange)
    : mLoadGameId(id),
      mUrl(std::move(url)),
      mSetGameListeners(listener),
      mApi(api),
      mSlotDownloadStateChange(stateChange),
      mMaxSleepLoadTimeTimer(MAX_SLEEP_LOAD_TIME_MS, 1, &api.context().loop) {
    // A firing counts only while a request is under way; it then ends the download as a failure.
    mMaxSleepLoadTimeTimer.addEventListener(QuibloTimer::TIMER_COMPLETE, [this](rt::Event&) {
        if (mRequest.active()) fail("no progress for 30 s");
    });
}

void LoadTask::begin() {
    if (mLoadGameId < 0 || mLoadGameId > 15 || !mApi.moduleStore()) {
        mIsComplete = true;
        // No module store (no usable signing key): the download window opens in its failed
        // state rather than the tap doing nothing.
        if (mSetGameListeners && mLoadGameId >= 0 && mLoadGameId <= 15) {
            mSetGameListeners->onStartLoad(mLoadGameId);
            mSetGameListeners->onLoad(0, 0);
        }
        return;
    }
    if (mApi.isLoadedGameToDevice(mLoadGameId, mUrl)) {
        loadStored();
    } else if (!mUrl.empty()) {
        download();
    } else {
        // Marked complete first, so that the task has already ended while the host switches to the
        // slot list.
        mIsComplete = true;
        mApi.setGame(AndroidZantrovaApi::Choose);
    }
}

void LoadTask::loadStored() {
    auto r = mApi.moduleStore()->load(mLoadGameId);
    if (!r.module) {
        // The store has already deleted it and its version; the lobby shows the failure in the
        // download window, whose Repeat downloads it again.
        if (mSlotDownloadStateChange) mSlotDownloadStateChange->onSlotDownloadStateChange(mLoadGameId, false);
        if (mSetGameListeners) {
            mSetGameListeners->onStartLoad(mLoadGameId);
            mSetGameListeners->onLoad(0, 0);
        }
        dispose(true);
        return;
    }
    mModule = r.module;
    // Read before the switch, because onStartGame reports the id that was current until then.
    const int noted = mApi.getCurrentGameId();
    if (mApi.setLoadedGame(mLoadGameId, mModule)) {
        if (mSetGameListeners) mSetGameListeners->onStartGame(noted, mLoadGameId);
    } else if (mSetGameListeners) {
        // A module this build cannot play is shown as a failure, not passed over in silence.
        mSetGameListeners->onStartLoad(mLoadGameId);
        mSetGameListeners->onLoad(0, 0);
    }
    // No dispose(true) on this path: the task goes on holding mModule for the machine started from
    // it.
    mIsComplete = true;
}

void LoadTask::download() {
    rt::HttpClient* http = mApi.httpClient();
    if (!http) {
        fail("no HTTP client");
        return;
    }
    if (mSetGameListeners) mSetGameListeners->onStartLoad(mLoadGameId);
    rt::HttpRequest request = rt::HttpRequest::get(absoluteUrl(mUrl), true);
    request.download = true;
    // The callbacks hold only weak references, so without mSelf the task would die, and the
    // download go unheard, as soon as its last outside owner let go.
    mSelf = shared_from_this();
    rt::HttpClient::Callbacks cb;
    std::weak_ptr<LoadTask> weak = mSelf;
    cb.onProgress = [weak](const rt::HttpProgress& p) {
        if (auto t = weak.lock()) t->onProgress(p);
    };
    cb.onComplete = [weak](rt::HttpResponse& response) {
        if (auto t = weak.lock()) t->onDownloaded(response);
    };
    cb.onIoError = [weak](const std::string& m) {
        if (auto t = weak.lock()) t->fail(m);
    };
    cb.onSecurityError = [weak](const std::string& m) {
        if (auto t = weak.lock()) t->fail(m);
    };
    mRequest = rt::HttpRequestHandle::start(*http, std::move(request), std::move(cb));
    mMaxSleepLoadTimeTimer.reset();
    mMaxSleepLoadTimeTimer.start();
}

void LoadTask::onProgress(const rt::HttpProgress& p) {
    // Either number can break the cap: a total announced too large ends the download before that
    // many bytes have come in.
    if (p.loaded > SlotModule::kMaxFileSize || p.total > SlotModule::kMaxFileSize) {
        fail("module over the size cap");
        return;
    }
    // Each report starts the 30 s anew, so the limit is on silence and not on the whole time: a
    // report every 20 s keeps a download going for minutes.
    mMaxSleepLoadTimeTimer.reset();
    mMaxSleepLoadTimeTimer.start();
    if (mSetGameListeners) mSetGameListeners->onLoad(p.loaded, p.total);
}

void LoadTask::onDownloaded(rt::HttpResponse& response) {
    mRequest.reset();
    mMaxSleepLoadTimeTimer.stop();
    // Moved to a local, the self reference ends with this method, whichever way it returns, and
    // not in the middle of it.
    auto keep = std::move(mSelf);
    if (response.status < 200 || response.status > 299) {
        fail("status " + std::to_string(response.status));
        return;
    }
    std::string error = mApi.moduleStore()->store(mLoadGameId, response.body, mUrl);
    if (!error.empty()) {
        fail(error);
        return;
    }
    if (mSlotDownloadStateChange) mSlotDownloadStateChange->onSlotDownloadStateChange(mLoadGameId, true);
    dispose(true);
}

void LoadTask::fail(const std::string& why) {
    rt::traceWarning(kSlotsTrace, "module of machine " + std::to_string(mLoadGameId) + " not loaded: " + why);
    // The task may have no other owner, and members are used down to the last line.
    auto keep = std::move(mSelf);
    mMaxSleepLoadTimeTimer.stop();
    mRequest.reset();
    if (mSetGameListeners) mSetGameListeners->onLoad(0, 0);
    dispose(true);
}

void LoadTask::abandon() {
    // Cleared before the request is cancelled, so that nothing the cancelling sets off can reach a
    // listener.
    mSetGameListeners = nullptr;
    mSlotDownloadStateChange = nullptr;
    mMaxSleepLoadTimeTimer.stop();
    mRequest.reset();
    dispose(true);
    // Last, because this may destroy the task.
    mSelf.reset();
}

// Ends the task without telling a listener; with unload false the module stays held.
void LoadTask::dispose(bool unload) {
    mIsComplete = true;
    if (unload) mModule.reset();
}

}  // namespace app
