#pragma once
#include <optional>
#include <string>

namespace purchasetest {

// A purchase event as the listener heard it: its type and text.
struct Heard {
    std::string type;
    std::optional<std::string> text;
};

}  // namespace purchasetest
