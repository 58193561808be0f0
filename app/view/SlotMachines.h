#pragma once
#include "app/view/zantrova/SlotModule.h"

namespace rt {
class ClipLibrary;
}

namespace app {

class AndroidZantrovaApi;

// The machines this build holds: the built-in machines started at once by id, and the five
// families whose code plays a downloaded module's machine, made of the module's art.
class SlotMachines {
public:
    static void registerBuiltIn(AndroidZantrovaApi& host);
    static void registerFamilies(AndroidZantrovaApi& host);

    // What a module's art may use of the built-in art (symbols, sounds) and what its machine
    // must hold for its family's code (the family's own machine art).
    static SlotModule::Known known(const rt::ClipLibrary& library);
};

}  // namespace app
