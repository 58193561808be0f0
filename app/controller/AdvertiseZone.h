/*
 * Defines a closed set of zones with numeric ids; private construction and deleted copying leave
 * one object per zone, so comparing addresses is enough.
 */
#pragma once
#include <cstdint>

namespace app {

// Where a rewarded video is offered. Compared by identity.
class AdvertiseZone {
public:
    static const AdvertiseZone MENU;
    static const AdvertiseZone SHOP;
    static const AdvertiseZone NO_MONEY;

    AdvertiseZone(const AdvertiseZone&) = delete;
    AdvertiseZone& operator=(const AdvertiseZone&) = delete;

    constexpr int32_t getId() const { return id_; }

private:
    constexpr explicit AdvertiseZone(int32_t id) : id_(id) {}
    int32_t id_;
};

// Defined after the class, whose type is incomplete inside its own body.
inline constexpr AdvertiseZone AdvertiseZone::MENU{1};
inline constexpr AdvertiseZone AdvertiseZone::SHOP{2};
inline constexpr AdvertiseZone AdvertiseZone::NO_MONEY{3};

}  // namespace app
