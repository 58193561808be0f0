#pragma once
#include <cstdint>
#include <string>

#include "app/purchase/SaleType.h"
#include "runtime/value/Value.h"

namespace app {

// One product of the shop catalogue: a coin pack or a paid wheel spin. Never changed after
// it is built.
class ShopItem {
public:
    // saleType and miniShop are the server's raw values (null when not given): "bonus" or
    // "tier" put the item on sale; the mini-shop rank orders the low-credit shop, 0 or none
    // ranking last.
    ShopItem(std::string id, bool isDefault, std::string description, std::string itemId, std::string name,
             double price, std::string statId, std::string successMessage, std::string type, bool isVisible,
             uint32_t coinsCount = 0, uint32_t bonus = 0, uint32_t coinsTotal = 0, const rt::Value& saleType = {},
             const rt::Value& miniShop = {});

    const std::string& getId() const { return mId; }
    bool isDefault() const { return mIsDefault; }
    const std::string& getDescription() const { return mDescription; }
    const std::string& getItemId() const { return mItemId; }
    const std::string& getName() const { return mName; }
    double getPrice() const { return mPrice; }
    const std::string& getStatId() const { return mStatId; }
    const std::string& getSuccessMessage() const { return mSuccessMessage; }
    const std::string& getType() const { return mType; }
    bool isVisible() const { return mIsVisible; }
    uint32_t getCoinsCount() const { return mCoinsCount; }
    uint32_t getBonus() const { return mBonus; }
    uint32_t getCoinsTotal() const { return mCoinsTotal; }
    const SaleType& getSaleType() const { return *mSaleType; }
    int32_t getMiniShopSort() const { return mMiniShopSort; }
    bool isSale() const { return mSaleType->getId() > 0; }

    // Id, default flag, store item id, name, price and type joined with ",": what the store
    // sees of the item.
    std::string uniqueId;

private:
    std::string mId;
    bool mIsDefault;
    std::string mDescription;
    std::string mItemId;
    std::string mName;
    double mPrice;
    std::string mStatId;
    std::string mSuccessMessage;
    std::string mType;
    bool mIsVisible;
    uint32_t mCoinsCount;
    uint32_t mBonus;
    uint32_t mCoinsTotal;
    const SaleType* mSaleType;
    int32_t mMiniShopSort;
};

}  // namespace app
