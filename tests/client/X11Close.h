#pragma once
#include <string>

namespace clienttest {

// Asks the top-level window of that title owned by the process pid (its _NET_WM_PID) to close, as
// a window manager's close button does; false when no such window is on the display. Other tests'
// clients share the display and the title, so the owner decides.
bool askToClose(const std::string& title, long pid);

}  // namespace clienttest
