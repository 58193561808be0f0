#include <algorithm>
#include <memory>

#include "devserver/MachineDesigns.h"
#include "devserver/VorrickRules.h"

namespace devserver {

// Symbol 0 is the lock and symbol 1 the bonus symbol; neither pays on a line. Each reel holds
// one of each, so two locks in a window (the key meter's step) come about once in 15 spins and
// three of either kind about once in 140. The pays put the return near 94 %: about 63 % from the
// lines, 15 % from the bonus game and 16 % from the super game.
SlotDesign vorrickDesign() {
    SlotDesign d;
    d.strips = {{
        {6, 3, 5, 3, 6, 2, 3, 4, 0, 7, 3, 4, 8, 2, 5, 4, 7, 2, 1, 4, 6, 5, 3, 2, 5, 2, 2, 8, 4, 2, 7, 5},
        {4, 2, 3, 4, 6, 4, 8, 4, 0, 5, 6, 3, 3, 7, 5, 2, 6, 2, 1, 7, 5, 8, 6, 7, 4, 3, 2, 7, 5, 2, 3, 2},
        {8, 4, 6, 2, 0, 5, 2, 5, 7, 7, 2, 3, 4, 2, 6, 5, 4, 3, 1, 4, 8, 5, 2, 6, 6, 3, 2, 7, 3, 3, 3, 6},
        {5, 7, 4, 8, 2, 4, 2, 6, 4, 3, 0, 2, 3, 2, 6, 5, 6, 3, 2, 8, 7, 3, 6, 1, 4, 7, 5, 4, 5, 3, 6, 6},
        {6, 3, 5, 0, 6, 8, 3, 4, 7, 2, 7, 2, 2, 3, 6, 5, 5, 6, 4, 2, 8, 5, 7, 4, 1, 2, 4, 6, 4, 3, 6, 3},
    }};
    d.pays = {{{0, 0, 0},
               {0, 0, 0},
               {16, 36, 80},
               {16, 40, 120},
               {20, 60, 160},
               {28, 72, 200},
               {36, 100, 280},
               {56, 180, 560},
               {110, 360, 1440}}};
    d.rules = std::make_shared<VorrickRules>();
    return d;
}

}  // namespace devserver
