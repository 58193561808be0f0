#pragma once

namespace app {

// The trace channel of the slot machines' loading and buttons.
inline constexpr const char* kSlotsTrace = "slots";

}  // namespace app
