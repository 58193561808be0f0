/*
 * Converts an archive entry to its typed stored form and back.
 */
#include "app/archive/Item.h"

namespace app {

rt::Value Item::toValue() const {
    rt::Value v = rt::Value::makeTyped(ALIAS);
    v.set("value", value);
    v.set("encrypted", encrypted);
    return v;
}

std::optional<Item> Item::fromValue(const rt::Value& stored) {
    if (!stored.isTyped(ALIAS)) return std::nullopt;
    const rt::Value& flag = stored.get("encrypted");
    // A missing flag passes as null and later reads as false; a flag of another type rejects the
    // entry.
    if (!flag.isNull() && !flag.isBool()) return std::nullopt;
    return Item(stored.get("value"), flag.asBool());
}

}  // namespace app
