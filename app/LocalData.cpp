/*
 * Routes each key by its temporary flag: temporary values go as JSON text to the shared store, the
 * others to the archive. Archive traffic waits for the archive's load event, which sets the loaded
 * flag and replays the queue. Both a save and a read that come too early start a new loading
 * themselves.
 */
#include "app/LocalData.h"

#include "app/archive/Archive.h"
#include "app/archive/ArchiveEvent.h"
#include "runtime/core/Trace.h"

namespace app {
namespace {
constexpr const char* kLocalDataTrace = "local_data";
constexpr const char* kSharedField = "value";
}  // namespace

LocalData::LocalData() : mArchive(Archive::archive()), mSharedDir(Archive::storageDirectory()), mShared(mSharedDir) {
    loadArchive();
}

void LocalData::loadArchive() {
    mLoaded = false;
    // A failed loading leaves the subscription in place, so a retry must not add a second one.
    if (!mLoadListener.active())
        mLoadListener = rt::listen(mArchive, ArchiveEvent::LOAD, [this](rt::Event&) { onLoad(); });
    if (!mArchive.load()) {
        rt::traceWarning(kLocalDataTrace, "the store is not loaded; " + std::to_string(mQueue.size()) +
                                              " saves wait for the next loading");
    }
}

void LocalData::onLoad() {
    mLoadListener.reset();
    mLoaded = true;
    std::deque<PendingSave> pending;
    // The queue is emptied first; with the flag already set, each replayed save goes straight to
    // the archive instead of back into the queue.
    pending.swap(mQueue);
    for (auto& p : pending) save(p.key, p.value, p.encrypted);
}

void LocalData::save(const DataLocalSaveKey& key, const rt::Value& value, bool encrypted) {
    if (key.isTempValue) {
        auto text = value.toJsonText();
        if (!text) {
            rt::traceWarning(kLocalDataTrace, "cannot turn the value of \"" + key.keyString + "\" into JSON");
            return;
        }
        mShared.setField(key.keyString, kSharedField, rt::Value(*text));
        return;
    }
    if (mLoaded) {
        mArchive.write(key.keyString, value, encrypted);
        mArchive.save();
        return;
    }
    // Queued before the loading starts, so that a loading that succeeds at once replays this save
    // too.
    mQueue.push_back(PendingSave{key, value, encrypted});
    loadArchive();
}

rt::Value LocalData::load(const DataLocalSaveKey& key) {
    if (key.isTempValue) {
        rt::Value text = mShared.getField(key.keyString, kSharedField);
        if (!text.isString()) return {};
        auto parsed = rt::Value::fromJsonText(*text.stringPtr());
        return parsed ? *parsed : rt::Value();
    }
    if (!mLoaded) {
        loadArchive();
        // A loading that succeeds at once serves this read too, so that callers never take a
        // stored key for a missing one.
        if (!mLoaded) return {};
    }
    return mArchive.read(key.keyString);
}

}  // namespace app
