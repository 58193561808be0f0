#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "runtime/value/Value.h"

namespace app {

class ShopData;

// What the shop controller uses of the lobby controller.
class IShopGameController {
public:
    // The whole parsed reply of "payment", whatever its "complete" says; null when the reply
    // is no JSON.
    using PaymentReply = std::function<void(const rt::Value& parsed)>;

    virtual ~IShopGameController() = default;

    // Posts "payment" with one receipt; onReply gets the reply, onNoReply runs when every
    // attempt has ended without one (the lobby's network-error handling runs as well).
    virtual void sendPurchase(const std::string& receipt, PaymentReply onReply, std::function<void()> onNoReply,
                              bool isRetry) = 0;
    // Keeps the text and opens the purchase error window.
    virtual void failedPurchase(const std::string& text) = 0;
    // Opens the purchase success window.
    virtual void successPurchase() = 0;
    // A slot machine is open.
    virtual bool isGameState() const = 0;
    // The catalogue of the last init reply, or null.
    virtual const ShopData* getShopData() const = 0;
    // The logged-in user's id, "" before login.
    virtual std::string getUserId() const = 0;
    // Asks for the wheel data again, without a callback.
    virtual void refreshWheelData() = 0;
    virtual bool hasOffers() const = 0;
    virtual int32_t getOffersValue() const = 0;
    virtual void showShopOfferVideo() = 0;
    virtual void showMiniShopOfferVideo() = 0;
};

}  // namespace app
