#pragma once
#include <map>
#include <memory>
#include <vector>

#include "app/view/zantrova/IOSZantrovaApi.h"
#include "app/view/zantrova/SlotModule.h"

namespace rt {
class HttpClient;
}

namespace app {

class ISlotDownloadStateChange;
class LoadTask;
class SlotModuleStore;

// The slot host that the lobby creates: the built-in machines start at once from the clip
// classes that the composition root registers; the other titles are downloaded modules, each
// started on the built-in family its descriptor names.
class AndroidZantrovaApi : public IOSZantrovaApi {
public:
    // Makes a machine of a built-in family dressed by a module.
    using FamilyClass = std::function<std::unique_ptr<IZantrovaGame>(const SlotContext&, const SlotModule&)>;

    AndroidZantrovaApi(const SlotContext& context, std::function<void()> onSocketClose, QuibloSocket* socket,
                       ISlotDownloadStateChange* downloadStateListener = nullptr);
    ~AndroidZantrovaApi() override;

    // Where modules come from and are kept; without both, a module request fails.
    void setModuleSupport(rt::HttpClient* http, std::shared_ptr<SlotModuleStore> store);
    void registerFamily(const std::string& family, FamilyClass make) { mFamilies[family] = std::move(make); }

    void setGameWithId(int id, const std::string& url = "", ISetGameListeners* listener = nullptr) override;
    // Whether a load task may still call the start listener; the caller keeps it alive while so.
    bool reportsTo(const ISetGameListeners* listener) const;
    // No load task calls the listener from now on (its owner is about to drop it).
    void forgetListener(const ISetGameListeners* listener);
    bool isLoadedGameToDevice(int id, const std::string& url) override;
    bool isInternalGame(int id) const override { return inInternalList(id); }

    // Starts a machine from its checked module; false when its family's machine cannot be made
    // of it (no machine runs then).
    bool setLoadedGame(int id, std::shared_ptr<const SlotModule> module);

    rt::HttpClient* httpClient() const { return mHttp; }
    SlotModuleStore* moduleStore() const { return mStore.get(); }
    LoadTask* startedLoadTask() const { return mStartedLoadTask.get(); }
    LoadTask* currentLoadTask() const { return mCurrentLoadTask.get(); }

protected:
    void clearOldGameData(int newId) override;

private:
    ISlotDownloadStateChange* mDownloadStateListener;
    rt::HttpClient* mHttp = nullptr;
    std::shared_ptr<SlotModuleStore> mStore;
    std::map<std::string, FamilyClass> mFamilies;
    std::map<std::string, bool> mSlotsDownloadState;
    std::shared_ptr<LoadTask> mStartedLoadTask;
    std::shared_ptr<LoadTask> mCurrentLoadTask;
    // Every task made, for the downloads that outlive their task's place here.
    std::vector<std::weak_ptr<LoadTask>> mTasks;
    bool mStartingLoaded = false;

    class CompleteLoadListener;
    std::unique_ptr<CompleteLoadListener> mCompleteLoadListener;
};

}  // namespace app
