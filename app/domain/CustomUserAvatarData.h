#pragma once
#include <cstdint>
#include <string>

namespace app {

// One of the avatar pictures that the application server offers.
class CustomUserAvatarData {
public:
    CustomUserAvatarData(int32_t id_, std::string url_) : id(id_), url(std::move(url_)) {}

    int32_t id;
    std::string url;
};

}  // namespace app
