/*
 * Passes the two cross pictures and an empty label to the plain image button.
 */
#include "app/view/elements/buttons/CrossButton.h"

#include "app/Assets.h"

namespace app {

CrossButton::CrossButton()
    : rt::ImageButton(Assets::getInstance().getWindowCrossButtonUp(), "",
                      Assets::getInstance().getWindowCrossButtonDown()) {}

}  // namespace app
