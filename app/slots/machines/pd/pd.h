#pragma once
#include "app/slots/frame/MachineDocument.h"
#include "app/slots/machines/pd/MainPD.h"

namespace app {

// Machine PD: its document class (version 2.12) and the clip class registered for its art.
using Pellidor = MachineDocument<MainPD, "Pellidor", 212>;
using pd = RegisteredMachine<Pellidor>;

}  // namespace app
