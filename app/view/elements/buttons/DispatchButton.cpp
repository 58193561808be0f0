/*
 * Forces bubbling on every event sent through this button: both methods end in the base dispatcher
 * with bubbles set to true, whatever the caller passed.
 */
#include "app/view/elements/buttons/DispatchButton.h"

namespace app {

bool DispatchButton::dispatchEventWith(const std::string& type, bool, std::any data) {
    return rt::EventDispatcher::dispatchEventWith(type, true, std::move(data));
}

bool DispatchButton::emit(const std::string& type, bool bubbles, std::any data) {
    return dispatchEventWith(type, bubbles, std::move(data));
}

}  // namespace app
