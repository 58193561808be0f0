/*
 * Forwards everything to rt::Event, whose constructor takes the bubbling flag before the payload.
 */
#include "app/GameEvent.h"

namespace app {

GameEvent::GameEvent(std::string type_, std::any data_, bool bubbles_)
    : rt::Event(std::move(type_), bubbles_, std::move(data_)) {}

}  // namespace app
