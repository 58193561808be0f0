#pragma once
#include "app/slots/frame/MachineDocument.h"
#include "app/slots/machines/tz/MainTZ.h"

namespace app {

// Machine TZ: its document class (version 2.18) and the clip class registered for its art.
using Tazzeli = MachineDocument<MainTZ, "Tazzeli", 218>;
using tz = RegisteredMachine<Tazzeli>;

}  // namespace app
