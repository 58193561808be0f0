#pragma once
#include <deque>
#include <memory>

#include "app/DataLocalSaveKey.h"
#include "runtime/core/Lifetime.h"
#include "runtime/store/SharedStore.h"
#include "runtime/store/StorageDir.h"
#include "runtime/value/Value.h"

namespace app {

class Archive;

// The one store object behind LocalDataManager: holds the archive, knows whether it has
// loaded, and queues saves that arrive while it has not (replayed in arrival order as soon as
// a loading succeeds).
class LocalData {
public:
    // Takes the archive and loads it.
    LocalData();
    LocalData(const LocalData&) = delete;
    LocalData& operator=(const LocalData&) = delete;

    // Clears the loaded flag and loads the archive again.
    void loadArchive();
    void save(const DataLocalSaveKey& key, const rt::Value& value, bool encrypted);
    rt::Value load(const DataLocalSaveKey& key);

    bool isLoaded() const { return mLoaded; }
    size_t pendingSaves() const { return mQueue.size(); }

private:
    struct PendingSave {
        DataLocalSaveKey key;
        rt::Value value;
        bool encrypted;
    };
    void onLoad();

    Archive& mArchive;
    bool mLoaded = false;
    std::deque<PendingSave> mQueue;
    // Safe also when the archive goes first (a static destroyed earlier at exit).
    rt::Subscription mLoadListener;
    rt::StorageDir mSharedDir;
    rt::SharedStore mShared;
};

}  // namespace app
