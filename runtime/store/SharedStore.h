#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "runtime/store/StorageDir.h"
#include "runtime/value/Value.h"

namespace rt {

// The platform's small per-key shared store: named stores, each a set of named fields.
// Every change is flushed to disk at once (file "shared_objects" in the storage directory,
// written atomically). A damaged file is set aside with a trace line, keeping the stores that
// could still be read. Without a usable storage directory it works in memory only.
class SharedStore {
public:
    static constexpr const char* kFile = "shared_objects";

    explicit SharedStore(const StorageDir& dir);

    // The field's value, or null when the store or the field does not exist.
    Value getField(std::string_view store, std::string_view field) const;
    // Stores the value (a null value clears the field) and flushes; false when the flush fails
    // (the value stays for this run).
    bool setField(std::string_view store, const std::string& field, const Value& value);
    bool removeStore(std::string_view store);

private:
    bool flush();

    std::optional<std::string> path_;
    Value stores_ = Value::makeMap();
};

}  // namespace rt
