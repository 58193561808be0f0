#include "app/slots/etc/IdCounter.h"

namespace app {

uint32_t IdCounter::counter = 0;

IdCounter::IdCounter() : mId(getNewID()) {}

uint32_t IdCounter::getNewID() { return ++counter; }

std::string IdCounter::getId() const { return std::to_string(mId); }

}  // namespace app
