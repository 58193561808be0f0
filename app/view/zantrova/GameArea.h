#pragma once
#include <functional>

namespace app {

// Where the hosted machine stands in the lobby, in logical units: the layout's game position
// and game scale.
struct GameArea {
    double x = 0;
    double y = 0;
    double scale = 1;

    // The slot area of a layout of the given logical size: the least of 1.5, the free width
    // (the width less the lobby's two columns, 183 and 195) / 640 and (height - 100) / 560,
    // centred in the free width, and vertically below the 100-unit top panel, 40 lower.
    static GameArea forLayout(double layoutWidth, double layoutHeight);

    // The lobby's current layout; until the lobby sets a source, the 960 x 640 design.
    static GameArea current();
    static void setSource(std::function<GameArea()> source);
};

}  // namespace app
