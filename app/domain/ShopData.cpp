/*
 * Turns the "shop" object of a reply into a catalogue of products. createFromResponse looks up
 * both product lists by dotted path, appendItems drops the entries that cannot be products, and
 * itemOf converts the rest member by member. A missing branch yields an empty list instead of an
 * error.
 */
#include "app/domain/ShopData.h"

#include "app/domain/ResponseValues.h"
#include "runtime/core/Trace.h"

namespace app {

namespace {

using RV = ResponseValues;

// A coin pack takes all fifteen members; a wheel product only the first ten.
ShopItem itemOf(const rt::Value& e, bool coins) {
    // The short constructor call passes no coin counts, sale type or mini-shop value, so a wheel
    // product never reads those members even when the server sends them.
    if (!coins) {
        return ShopItem(RV::toText(e.get("id")), RV::toBool(e.get("default")), RV::toText(e.get("description")),
                        RV::toText(e.get("item_id")), RV::toText(e.get("name")), RV::toNumber(e.get("price")),
                        RV::toText(e.get("stat_id")), RV::toText(e.get("success_message")), RV::toText(e.get("type")),
                        RV::toBool(e.get("visible")));
    }
    // The counts saturate, so a "bonus" of -5 reads as 0. "sale_type" and "mini_shop" are handed
    // over as raw values, without conversion.
    return ShopItem(RV::toText(e.get("id")), RV::toBool(e.get("default")), RV::toText(e.get("description")),
                    RV::toText(e.get("item_id")), RV::toText(e.get("name")), RV::toNumber(e.get("price")),
                    RV::toText(e.get("stat_id")), RV::toText(e.get("success_message")), RV::toText(e.get("type")),
                    RV::toBool(e.get("visible")), RV::toUInt(e.get("coins_count")), RV::toUInt(e.get("bonus")),
                    RV::toUInt(e.get("coins_total")), e.get("sale_type"), e.get("mini_shop"));
}

void appendItems(const rt::Value& list, bool coins, std::vector<ShopItem>& out) {
    // The pointer is null for anything but a list, which covers a path that was not found.
    const auto* entries = list.list();
    if (entries == nullptr) return;
    for (const auto& entry : *entries) {
        // Null entries are skipped silently; only a present entry of the wrong kind is traced
        // below.
        if (!RV::isPresent(entry)) continue;
        // A product that is not an object has no store id to buy; it is left out.
        if (!entry.isMap()) {
            rt::traceWarning("records", "shop entry that is not an object: " + entry.debugString());
            continue;
        }
        out.push_back(itemOf(entry, coins));
    }
}

}  // namespace

ShopData ShopData::createFromResponse(const rt::Value& shop) {
    ShopData data;
    if (!RV::isPresent(shop)) return data;
    appendItems(RV::path(shop, "items.coins"), true, data.coinsItems);
    appendItems(RV::path(shop, "items.wheel"), false, data.wheelItems);
    const rt::Value& sale = shop.get("sale");
    if (RV::isPresent(sale)) data.saleTimeLeft = RV::toInt(sale.get("sale_left"));
    return data;
}

}  // namespace app
