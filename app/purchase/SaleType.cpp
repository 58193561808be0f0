/*
 * Maps the server's sale word to one of three shared objects by exact, case-sensitive match.
 */
#include "app/purchase/SaleType.h"

namespace app {

const SaleType& SaleType::createFromResponse(const rt::Value& value) {
    if (const auto* text = value.stringPtr()) {
        if (*text == "bonus") return SALE_BONUS;
        if (*text == "tier") return SALE_PRICE;
    }
    return NONE;
}

}  // namespace app
