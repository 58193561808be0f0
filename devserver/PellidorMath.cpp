#include "devserver/MachineDesigns.h"

namespace devserver {

SlotDesign pellidorDesign() { return reorderedOstravin(11); }

}  // namespace devserver
