/*
 * Makes the single store object on first use and passes saves and loads to it, turning standard
 * exceptions into trace lines. The storage directory has to be set before the store object or the
 * archive exists, because both read that setting only in their constructors. A reset takes them
 * down in the reverse order of their making.
 */
#include "app/LocalDataManager.h"

#include <exception>

#include "app/LocalData.h"
#include "app/archive/Archive.h"
#include "runtime/core/ProcessState.h"
#include "runtime/core/Trace.h"

namespace app {
namespace {

constexpr const char* kDataManagerTrace = "local_data";

std::unique_ptr<LocalData>& storeSlot() {
    static std::unique_ptr<LocalData> store;
    return store;
}

LocalData& store() {
    auto& s = storeSlot();
    if (!s) {
        // If the constructor throws, the slot stays empty and the next call tries again.
        s = std::make_unique<LocalData>();
        rt::ProcessState::track(&s, &LocalDataManager::resetForTests);
    }
    return *s;
}

}  // namespace

void LocalDataManager::save(const DataLocalSaveKey& key, const rt::Value& value, bool encrypted) {
    if (key.keyString.empty() || value.isNull()) return;
    try {
        store().save(key, value, encrypted);
    } catch (const std::exception& e) {
        rt::traceWarning(kDataManagerTrace, std::string("save failed: ") + e.what());
    }
}

rt::Value LocalDataManager::load(const DataLocalSaveKey& key) {
    try {
        LocalData& s = store();
        // Checked after store(), so even a read with an empty key makes the store object when
        // there is none.
        if (key.keyString.empty()) return {};
        return s.load(key);
    } catch (const std::exception& e) {
        rt::traceWarning(kDataManagerTrace, std::string("load failed: ") + e.what());
        return {};
    }
}

void LocalDataManager::init() {
    try {
        if (storeSlot()) {
            storeSlot()->loadArchive();
        } else {
            // The constructor already loads the archive, so no second loading is needed here.
            store();
        }
    } catch (const std::exception& e) {
        rt::traceWarning(kDataManagerTrace, std::string("init failed: ") + e.what());
    }
}

DataLocalSaveKey LocalDataManager::createKey(std::string text, bool temporary) {
    return DataLocalSaveKey(std::move(text), temporary);
}

bool LocalDataManager::setStorageDirectory(std::filesystem::path dir) {
    // The archive can exist without the store object, so both are checked.
    if (storeSlot() || Archive::exists()) {
        rt::traceWarning(kDataManagerTrace, "the storage directory cannot change once the store is in use");
        return false;
    }
    Archive::setStorageDirectory(std::move(dir));
    rt::ProcessState::track(&storeSlot(), &LocalDataManager::resetForTests);
    return true;
}

void LocalDataManager::resetForTests() {
    // The store object goes first because it holds a reference to the archive destroyed next.
    storeSlot().reset();
    Archive::resetForTests();
    Archive::setStorageDirectory({});
}

LocalData* LocalDataManager::localData() { return storeSlot().get(); }

}  // namespace app
