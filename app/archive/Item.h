#pragma once
#include <optional>

#include "runtime/value/Value.h"

namespace app {

// One entry of the archive. In the store file it is a typed object with the alias "Item".
// For an encrypted item `value` holds the kind name of the stored value; its bytes live in
// the encrypted local store.
class Item {
public:
    static constexpr const char* ALIAS = "Item";

    Item() = default;
    Item(rt::Value value_, bool encrypted_) : value(std::move(value_)), encrypted(encrypted_) {}

    rt::Value value;
    bool encrypted = false;

    // The serialisable form; `value` is the same (shared) object, so in-place changes of a
    // stored map or list reach the file when the archive is saved.
    rt::Value toValue() const;
    // An "Item" typed object with a flag `encrypted` (missing reads as false); nullopt for
    // anything else.
    static std::optional<Item> fromValue(const rt::Value& stored);
};

}  // namespace app
