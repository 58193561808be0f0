#pragma once

namespace app {

// Where the hosted machine stands in the lobby, in logical units: the layout's game position
// and game scale.
struct GameArea {
    double x = 0;
    double y = 0;
    double scale = 1;

    // The lobby's current layout (LayoutsManager). Before the lobby has set the layouts up the
    // machine still stands somewhere sensible: the place it has on the 960 x 640 design.
    static GameArea current();
    // The slot area of a layout of the given logical size: the least of 1.5, the free width
    // (the width less the lobby's two columns, 183 and 195) / 640 and (height - 100) / 560,
    // centred in the free width, and vertically below the 100-unit top panel, 40 lower.
    static GameArea forLayout(double layoutWidth, double layoutHeight);
};

}  // namespace app
