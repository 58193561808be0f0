#pragma once
#include <memory>
#include <string>

#include "app/slots/etc/QuibloTimer.h"
#include "app/view/zantrova/SlotModule.h"
#include "runtime/net/HttpClient.h"

namespace app {

class AndroidZantrovaApi;
class ISetGameListeners;
class ISlotDownloadStateChange;

// One attempt to bring one machine's module into the host: the stored module is read and
// started, or the module is downloaded, checked and stored (the lobby's Play starts it then).
// A download that is under way when the task ends runs on to its end; the task keeps itself
// alive through its callbacks until then.
class LoadTask : public std::enable_shared_from_this<LoadTask> {
public:
    static constexpr double MAX_SLEEP_LOAD_TIME_MS = 30000;

    static std::shared_ptr<LoadTask> create(AndroidZantrovaApi& api, int id, std::string url,
                                            ISetGameListeners* listener, ISlotDownloadStateChange* stateChange);
    // Separate from create() so that the host holds the task before it can start a machine.
    void begin();

    void dispose(bool unload);
    // The host goes: a running download is cancelled and nobody hears of the task again.
    void abandon();
    bool isComplete() const { return mIsComplete; }
    int gameId() const { return mLoadGameId; }
    // The running machine's module, while the task holds it.
    const std::shared_ptr<const SlotModule>& module() const { return mModule; }
    bool downloading() const { return mRequest.active(); }
    // Whether the task may still call this listener (not ended, or its download runs on).
    bool reportsTo(const ISetGameListeners* listener) const {
        return listener && mSetGameListeners == listener && (!mIsComplete || mRequest.active());
    }
    // The task calls this listener no more.
    void forget(const ISetGameListeners* listener) {
        if (mSetGameListeners == listener) mSetGameListeners = nullptr;
    }

private:
    LoadTask(AndroidZantrovaApi& api, int id, std::string url, ISetGameListeners* listener,
             ISlotDownloadStateChange* stateChange);
    void loadStored();
    void download();
    void onProgress(const rt::HttpProgress& p);
    void onDownloaded(rt::HttpResponse& response);
    void fail(const std::string& why);

    bool mIsComplete = false;
    int mLoadGameId;
    std::string mUrl;
    ISetGameListeners* mSetGameListeners;
    AndroidZantrovaApi& mApi;
    ISlotDownloadStateChange* mSlotDownloadStateChange;
    QuibloTimer mMaxSleepLoadTimeTimer;
    rt::HttpRequestHandle mRequest;
    std::shared_ptr<const SlotModule> mModule;
    std::shared_ptr<LoadTask> mSelf;  // kept while a download runs
};

}  // namespace app
