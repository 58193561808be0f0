#pragma once
#include <array>
#include <string>

namespace app {

// A kind of window that the server asks the lobby to open after login. The kinds are compared
// by identity.
class ShowWindowsData {
public:
    static const ShowWindowsData WHEEL_WINDOW;
    static const ShowWindowsData SHOP_WINDOW;
    // Every kind, in the order in which a "windows" entry is matched against them.
    static const std::array<const ShowWindowsData*, 2> WINDOWS;

    explicit constexpr ShowWindowsData(const char* id) : id_(id) {}
    ShowWindowsData(const ShowWindowsData&) = delete;
    ShowWindowsData& operator=(const ShowWindowsData&) = delete;

    std::string getId() const { return id_; }

private:
    const char* id_;
};

inline constexpr ShowWindowsData ShowWindowsData::WHEEL_WINDOW{"wheel"};
inline constexpr ShowWindowsData ShowWindowsData::SHOP_WINDOW{"shop"};
inline constexpr std::array<const ShowWindowsData*, 2> ShowWindowsData::WINDOWS{&WHEEL_WINDOW, &SHOP_WINDOW};

}  // namespace app
