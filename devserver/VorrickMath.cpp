#include "devserver/MachineDesigns.h"

namespace devserver {

SlotDesign vorrickDesign() { return reorderedOstravin(13); }

}  // namespace devserver
