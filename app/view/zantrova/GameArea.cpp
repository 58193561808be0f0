#include "app/view/zantrova/GameArea.h"

#include <algorithm>

namespace app {

namespace {

std::function<GameArea()>& source() {
    static std::function<GameArea()> s;
    return s;
}

}  // namespace

GameArea GameArea::forLayout(double layoutWidth, double layoutHeight) {
    const double freeWidth = layoutWidth - 183 - 195;
    GameArea a;
    a.scale = std::min({1.5, freeWidth / 640, (layoutHeight - 100) / 560});
    a.x = 183 + (freeWidth - 640 * a.scale) / 2;
    a.y = (layoutHeight - 100 - 560 * a.scale) / 2 + 40;
    return a;
}

GameArea GameArea::current() {
    if (source()) return source()();
    return forLayout(960, 640);
}

void GameArea::setSource(std::function<GameArea()> s) {
    source() = std::move(s);
}

}  // namespace app
