#pragma once
#include "app/slots/frame/MachineDocument.h"
#include "app/slots/machines/vc/MainVC.h"

namespace app {

// Machine VC: its document class (version 2.13) and the clip class registered for its art.
using Vorrick = MachineDocument<MainVC, "Vorrick", 213>;
using vc = RegisteredMachine<Vorrick>;

}  // namespace app
