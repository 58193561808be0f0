/*
 * Runs built-in machines through the base host and all others from downloaded modules.
 * setGameWithId starts a LoadTask for a downloaded title, and setLoadedGame turns a checked module
 * into a running machine through the family registered under the module's name. The started task
 * is the latest request, while the current task keeps the module of the running machine. A clip
 * must be torn down before its module is released, which decides the order of steps in the
 * destructor, setLoadedGame and clearOldGameData.
 */
#include "app/view/zantrova/AndroidZantrovaApi.h"

#include <algorithm>

#include "app/view/zantrova/ISetGameListeners.h"
#include "app/view/zantrova/ISlotDownloadStateChange.h"
#include "app/view/zantrova/LoadTask.h"
#include "app/view/zantrova/SlotModuleStore.h"
#include "runtime/core/Trace.h"

namespace app {

class AndroidZantrovaApi::CompleteLoadListener : public ISlotDownloadStateChange {
public:
    CompleteLoadListener(ISlotDownloadStateChange* lobby, std::map<std::string, bool>& states)
        : mLobby(lobby), mStates(states) {}
    void onSlotDownloadStateChange(int id, bool downloaded) override {
        // The record is updated before the lobby hears of it, so a query made from the lobby's
        // callback finds the new state and does not report it again.
        mStates[std::to_string(id)] = downloaded;
        if (mLobby) mLobby->onSlotDownloadStateChange(id, downloaded);
    }

private:
    ISlotDownloadStateChange* mLobby;
    std::map<std::string, bool>& mStates;
};

AndroidZantrovaApi::AndroidZantrovaApi(const SlotContext& context, std::function<void()> onSocketClose,
                                       QuibloSocket* socket, ISlotDownloadStateChange* downloadStateListener)
    : IOSZantrovaApi(context, std::move(onSocketClose), socket),
      mDownloadStateListener(downloadStateListener),
      mCompleteLoadListener(std::make_unique<CompleteLoadListener>(downloadStateListener, mSlotsDownloadState)) {
    mInternalSlots = {Choose, Bramblo, Tazzeli, Vorrick, Ostravin};
}

AndroidZantrovaApi::~AndroidZantrovaApi() {
    // The machine's clip goes before the module it was made from.
    if (mGame) IOSZantrovaApi::clearOldGameData(Choose);
    mCurrentLoadTask.reset();
    // A download that runs on would call back into a host and listeners that are gone.
    for (const auto& weak : mTasks)
        if (auto task = weak.lock()) task->abandon();
}

void AndroidZantrovaApi::setModuleSupport(rt::HttpClient* http, std::shared_ptr<SlotModuleStore> store) {
    mHttp = http;
    mStore = std::move(store);
}

void AndroidZantrovaApi::setGameWithId(int id, const std::string& url, ISetGameListeners* listener) {
    if (id != Choose && !isValidGameId(id)) return;
    if (isInternalGame(id)) {
        IOSZantrovaApi::setGameWithId(id, url, listener);
        return;
    }
    // One download request at a time: while the started task is incomplete, a request for another
    // downloaded title is dropped and its listener is not kept.
    if (mStartedLoadTask && !mStartedLoadTask->isComplete()) return;
    mStartedLoadTask.reset();
    mStartedLoadTask = LoadTask::create(*this, id, url, listener, mCompleteLoadListener.get());
    std::erase_if(mTasks, [](const std::weak_ptr<LoadTask>& t) { return t.expired(); });
    // Listed before begin, so that reportsTo and forgetListener already cover the task while it
    // starts.
    mTasks.push_back(mStartedLoadTask);
    mStartedLoadTask->begin();
}

bool AndroidZantrovaApi::reportsTo(const ISetGameListeners* listener) const {
    return std::any_of(mTasks.begin(), mTasks.end(), [listener](const std::weak_ptr<LoadTask>& weak) {
        const auto task = weak.lock();
        return task && task->reportsTo(listener);
    });
}

void AndroidZantrovaApi::forgetListener(const ISetGameListeners* listener) {
    for (const auto& weak : mTasks)
        if (auto task = weak.lock()) task->forget(listener);
}

bool AndroidZantrovaApi::isLoadedGameToDevice(int id, const std::string& url) {
    bool answer = isInternalGame(id) || (mStore && mStore->isCurrent(id, url));
    const std::string key = std::to_string(id);
    auto it = mSlotsDownloadState.find(key);
    if (it == mSlotsDownloadState.end()) {
        // The first query only records the answer. If it was false and a later query finds true,
        // the lobby is told once, and further equal answers stay silent.
        mSlotsDownloadState[key] = answer;
    } else if (it->second != answer) {
        mCompleteLoadListener->onSlotDownloadStateChange(id, answer);
    }
    return answer;
}

bool AndroidZantrovaApi::setLoadedGame(int id, std::shared_ptr<const SlotModule> module) {
    if (isInternalGame(id) || !module) {
        if (mStartedLoadTask) mStartedLoadTask->dispose(true);
        mStartedLoadTask.reset();
        return false;
    }
    auto family = mFamilies.find(module->family);
    if (family == mFamilies.end() || !family->second) {
        rt::traceWarning("slots", "machine " + std::to_string(id) + ": family " + module->family + " is not built in");
        if (mStartedLoadTask) mStartedLoadTask->dispose(true);
        return false;
    }
    // The old task is held here through the start, because its module must outlive the machine
    // still on screen.
    std::shared_ptr<LoadTask> previous = std::move(mCurrentLoadTask);
    mCurrentLoadTask = mStartedLoadTask;
    FamilyClass make = family->second;
    registerGame(id, [make, module](const SlotContext& c) { return make(c, *module); });
    // While this is set, clearOldGameData leaves the tasks alone; otherwise clearing the old
    // machine would also dispose the task whose module is being started.
    mStartingLoaded = true;
    setGame(id);
    mStartingLoaded = false;
    // The clip holds what it needs; the module itself stays with the current task only.
    mGameClasses.erase(id);
    // Unloaded only now: the old machine's clip was taken off and torn down by the start.
    if (previous && previous != mCurrentLoadTask) previous->dispose(true);
    if (mGame) return true;
    // No machine was made of it: back to the list rather than a current id that shows nothing.
    setGame(Choose);
    return false;
}

void AndroidZantrovaApi::clearOldGameData(int newId) {
    // The clip goes first, then the tasks that hold the modules.
    IOSZantrovaApi::clearOldGameData(newId);
    if (mStartingLoaded) return;
    for (auto* task : {&mCurrentLoadTask, &mStartedLoadTask}) {
        if (*task) (*task)->dispose(true);
    }
    mCurrentLoadTask.reset();
}

}  // namespace app
