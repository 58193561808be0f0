#pragma once

namespace app {

// The logical screen the windows centre on: the lobby's layout once it is made, else the
// 960 by 640 design at scale 1 (tools and tests that run without a screen).
struct WindowLayout {
    static double width();
    static double height();
    static double scale();
};

}  // namespace app
