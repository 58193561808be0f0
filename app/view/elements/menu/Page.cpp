/*
 * Tears down a page while leaving its child tiles undisposed.
 */
#include "app/view/elements/menu/Page.h"

namespace app {

void Page::releaseKeepingTiles() {
    while (numChildren() > 0) removeChildAt(0);
    removeFromParent();
    dispose();
}

}  // namespace app
