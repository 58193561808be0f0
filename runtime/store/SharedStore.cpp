/*
 * Keeps the stores as one map of maps, read in full at construction and written back in full by
 * flush() after a change. From a damaged file it takes what can be salvaged, moves the file aside
 * and writes a new one with the stores kept. When the directory gives no path, path_ stays empty
 * and flush() returns false without a trace.
 */
#include "runtime/store/SharedStore.h"

#include "runtime/core/Trace.h"
#include "runtime/store/AtomicFile.h"
#include "runtime/value/BinaryCodec.h"

namespace rt {

SharedStore::SharedStore(const StorageDir& dir) {
    auto p = dir.file(kFile);
    if (!p) {
        traceWarning("store", "the shared store keeps its data in memory only");
        return;
    }
    path_ = p->string();
    auto r = AtomicFile::read(*path_);
    if (r.status == AtomicFile::ReadResult::Status::Missing) return;
    bool complete = false;
    std::optional<Value> map;
    if (r.ok()) map = BinaryCodec::salvageMap(r.bytes, &complete);
    if (map) {
        for (const auto& [name, fields] : *map->map()) {
            // An entry that is not a map cannot be a store and is left out.
            if (fields.isMap()) stores_.set(name, fields);
        }
    }
    if (!complete) {
        auto aside = AtomicFile::setAside(*path_);
        traceWarning("store", "the shared store's file is damaged" + (r.ok() ? std::string() : ": " + r.error) +
                                  "; kept " + std::to_string(stores_.size()) + " stores; " +
                                  (aside ? "set aside as " + aside->filename().string() : "cannot set it aside"));
        // Written back at once, so that the stores kept here outlive the next start.
        if (aside) flush();
    }
}

Value SharedStore::getField(std::string_view store, std::string_view field) const {
    return stores_.get(store).get(field);
}

bool SharedStore::setField(std::string_view store, const std::string& field, const Value& value) {
    Value fields = stores_.get(store);
    // A first write creates the store, even when it only clears a field. Nothing is set back into
    // stores_ after the edit below, so the code counts on fields sharing its map with stores_.
    if (!fields.isMap()) {
        fields = Value::makeMap();
        stores_.set(std::string(store), fields);
    }
    if (value.isNull()) {
        fields.erase(field);
    } else {
        fields.set(field, value);
    }
    return flush();
}

bool SharedStore::removeStore(std::string_view store) {
    if (!stores_.erase(store)) return false;
    flush();
    return true;
}

bool SharedStore::flush() {
    if (!path_) return false;
    auto bytes = BinaryCodec::encode(stores_);
    // Reported as it stands when encoding fails, since write(), which takes this string for its
    // own reason, then never runs.
    std::string error = "the value cannot be serialised";
    if (!bytes || !AtomicFile::write(*path_, *bytes, &error, 0600)) {
        traceWarning("store", "cannot write the shared store: " + error);
        return false;
    }
    return true;
}

}  // namespace rt
