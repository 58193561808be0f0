#pragma once
#include <optional>
#include <string>

#include "runtime/core/Events.h"

namespace app {

// An outcome of the store purchase interface, with an optional text payload (also in `data`
// as a std::string, for listeners that take plain events).
class PurchaseEvent : public rt::Event {
public:
    static constexpr const char* PRODUCT_DETAILS_LOADED = "papiProductDetailsLoaded";
    static constexpr const char* PURCHASE_SUCCEEDED = "papiPurchaseSucceeded";
    static constexpr const char* PURCHASE_CANCELLED = "papiPurchaseCancelled";
    static constexpr const char* TRANSACTIONS_RESTORED = "papiTransactionsRestored";
    static constexpr const char* PRODUCT_DETAILS_FAILED = "papiProductDetailsFailed";
    static constexpr const char* TRANSACTION_RESTORE_FAILED = "papiTransactionRestoreFailed";
    static constexpr const char* PURCHASE_FAILED = "papiPurchaseFailed";
    static constexpr const char* LOST_PURCHASE_CONSUMED = "papiLostPurchaseConsumed";

    explicit PurchaseEvent(std::string eventType, std::optional<std::string> textData = std::nullopt,
                           bool bubbling = false);

    const std::optional<std::string>& getTextData() const { return mTextData; }

private:
    std::optional<std::string> mTextData;
};

}  // namespace app
