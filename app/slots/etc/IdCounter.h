#pragma once
#include <cstdint>
#include <string>

#include "app/slots/etc/IObjectsId.h"

namespace app {

// Numbers unique within the running application; each object takes the next one when made.
class IdCounter : public IObjectsId {
public:
    IdCounter();
    static uint32_t getNewID();
    std::string getId() const override;
    uint32_t number() const { return mId; }

    // Test support: the class value as at application start.
    static void resetForTests() { counter = 0; }

private:
    static uint32_t counter;
    uint32_t mId;
};

}  // namespace app
