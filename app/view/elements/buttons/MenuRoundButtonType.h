#pragma once

namespace app {

// Which side of a round menu button the icon stands on: LEFT puts the label cell to its right,
// RIGHT to its left.
enum class MenuRoundButtonType { LEFT, RIGHT };

}  // namespace app
