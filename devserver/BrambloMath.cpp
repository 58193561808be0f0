#include "devserver/MachineDesigns.h"

namespace devserver {

SlotDesign brambloDesign() { return reorderedOstravin(12); }

}  // namespace devserver
