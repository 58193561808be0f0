#pragma once
#include "app/slots/frame/MachineDocument.h"
#include "app/slots/machines/ot/MainOT.h"

namespace app {

// Machine OT: its document class (version 2.11) and the clip class registered for its art.
using Ostravin = MachineDocument<MainOT, "Ostravin", 211>;
using ot = RegisteredMachine<Ostravin>;

}  // namespace app
