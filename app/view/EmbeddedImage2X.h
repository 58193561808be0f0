#pragma once
#include <string_view>

namespace app {

// The loading picture's PNG bytes, built into the program (stored turned a quarter clockwise).
std::string_view embeddedImage2X();

}  // namespace app
