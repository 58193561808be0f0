#include "devserver/MachineDesigns.h"

namespace devserver {

SlotDesign tazzeliDesign() { return reorderedOstravin(14); }

}  // namespace devserver
