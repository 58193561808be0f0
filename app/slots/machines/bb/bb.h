#pragma once
#include "app/slots/frame/MachineDocument.h"
#include "app/slots/machines/bb/MainBB.h"

namespace app {

// Machine BB: its document class (version 2.13) and the clip class registered for its art.
using Bramblo = MachineDocument<MainBB, "Bramblo", 213>;
using bb = RegisteredMachine<Bramblo>;

}  // namespace app
