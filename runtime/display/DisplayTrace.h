#pragma once

namespace rt {

// The trace channel of the display list's files.
inline constexpr const char* kDisplayTrace = "display";

}  // namespace rt
