/*
 * Fills a catalogue item from the server's values when it is built. The raw sale and mini-shop
 * values become a shared SaleType object and an integer rank, and uniqueId is joined last, from
 * the members already set.
 */
#include "app/purchase/ShopItem.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

namespace app {

namespace {

constexpr int32_t kLastRank = std::numeric_limits<int32_t>::max();

// As the server writes prices: the shortest decimal that reads back the same, no exponent.
std::string priceText(double price) {
    // The zero test also catches -0.0, which would otherwise be written as "-0".
    if (!std::isfinite(price) || price == 0.0) return "0";
    // In fixed form the largest double has 309 digits and the smallest takes 326 characters, so
    // 400 is enough.
    char buf[400];
    const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, price, std::chars_format::fixed);
    return ec == std::errc() ? std::string(buf, ptr) : "0";
}

std::optional<double> realOf(const rt::Value& value) {
    if (value.isNumeric()) return value.asNumber();
    if (const auto* text = value.stringPtr()) {
        std::string_view t = *text;
        while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
        while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
        double d = 0;
        const auto* end = t.data() + t.size();
        const auto [ptr, ec] = std::from_chars(t.data(), end, d, std::chars_format::general);
        // The number must fill the whole trimmed text: " 3 " gives 3, "3a" gives none.
        if (!t.empty() && ec == std::errc() && ptr == end) return d;
    }
    return std::nullopt;
}

// The mini-shop rank; 0, none or an unreadable value rank last.
int32_t rankOf(const rt::Value& miniShop) {
    const auto real = realOf(miniShop);
    // std::from_chars also reads "inf" and "nan", so a value that was read can still be unusable.
    if (!real || !std::isfinite(*real)) return kLastRank;
    const double whole = std::trunc(*real);
    // Tested after truncation, so 0.7 ranks last like 0, while 2.9 ranks as 2.
    if (whole == 0.0) return kLastRank;
    // Both ends are clamped before the cast, because casting a double outside the int32_t range is
    // undefined.
    if (whole <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    if (whole >= static_cast<double>(kLastRank)) return kLastRank;
    return static_cast<int32_t>(whole);
}

}  // namespace

ShopItem::ShopItem(std::string id, bool isDefault, std::string description, std::string itemId, std::string name,
                   double price, std::string statId, std::string successMessage, std::string type, bool isVisible,
                   uint32_t coinsCount, uint32_t bonus, uint32_t coinsTotal, const rt::Value& saleType,
                   const rt::Value& miniShop)
    : mId(std::move(id)),
      mIsDefault(isDefault),
      mDescription(std::move(description)),
      mItemId(std::move(itemId)),
      mName(std::move(name)),
      mPrice(price),
      mStatId(std::move(statId)),
      mSuccessMessage(std::move(successMessage)),
      mType(std::move(type)),
      mIsVisible(isVisible),
      mCoinsCount(coinsCount),
      mBonus(bonus),
      mCoinsTotal(coinsTotal),
      mSaleType(&SaleType::createFromResponse(saleType)),
      mMiniShopSort(rankOf(miniShop)) {
    // Reads the members, since the parameters have been moved from. For example "c1", false, "i1",
    // "Pack", 0.99 and "coins" give "c1,false,i1,Pack,0.99,coins".
    uniqueId = mId + "," + (mIsDefault ? "true" : "false") + "," + mItemId + "," + mName + "," + priceText(mPrice) +
               "," + mType;
}

}  // namespace app
