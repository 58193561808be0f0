#pragma once
#include <cstdint>

#include "runtime/value/Value.h"

namespace app {

// Whether and how a catalogue item is on sale. The three kinds are compared by identity.
class SaleType {
public:
    static const SaleType NONE;
    static const SaleType SALE_BONUS;  // the bonus is raised for the sale
    static const SaleType SALE_PRICE;  // the price is lowered for the sale

    SaleType(const SaleType&) = delete;
    SaleType& operator=(const SaleType&) = delete;

    // "bonus" gives SALE_BONUS, "tier" SALE_PRICE, anything else (a missing value too) NONE.
    static const SaleType& createFromResponse(const rt::Value& value);

    constexpr int32_t getId() const { return id_; }

private:
    explicit constexpr SaleType(int32_t id) : id_(id) {}

    int32_t id_;
};

inline constexpr SaleType SaleType::NONE{0};
inline constexpr SaleType SaleType::SALE_BONUS{1};
inline constexpr SaleType SaleType::SALE_PRICE{2};

}  // namespace app
