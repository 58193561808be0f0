/*
 * Gives each object the next number of one shared counter, starting at 1.
 */
#include "app/slots/etc/IdCounter.h"

#include "runtime/core/ProcessState.h"

namespace app {

uint32_t IdCounter::counter = 0;

IdCounter::IdCounter() : mId(getNewID()) {}

uint32_t IdCounter::getNewID() {
    // True for the first number and again after a reset.
    if (counter == 0) rt::ProcessState::track(&counter, &IdCounter::resetForTests);
    return ++counter;
}

std::string IdCounter::getId() const { return std::to_string(mId); }

}  // namespace app
