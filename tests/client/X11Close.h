#pragma once
#include <string>

namespace clienttest {

// Asks the top-level window of that title to close, as a window manager's close button does;
// false when no such window is on the display.
bool askToClose(const std::string& title);

}  // namespace clienttest
