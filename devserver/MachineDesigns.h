#pragma once
#include <cstdint>

#include "devserver/SlotMath.h"

namespace devserver {

// Each machine's slot design, with its rules where it plays games of its own.
SlotDesign ostravinDesign();
SlotDesign pellidorDesign();
SlotDesign brambloDesign();
SlotDesign vorrickDesign();
SlotDesign tazzeliDesign();

// OT's design on reels in an order of their own (the same counts per reel, so the same return).
SlotDesign reorderedOstravin(uint64_t seed);

}  // namespace devserver
