#pragma once
#include <functional>
#include <string>

namespace app {

// What the text sets take from outside: the store name and the developer line, read anew each
// time a text needs them (the platform description), and the support mail address of the
// build, written into the purchase-error and mail-failure texts. Unset readers give "".
struct TextsEnvironment {
    std::function<std::string()> appMarketName;
    std::function<std::string()> developerName;
    std::string supportMail;
};

}  // namespace app
