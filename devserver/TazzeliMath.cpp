#include <memory>

#include "devserver/MachineDesigns.h"
#include "devserver/TazzeliRules.h"

namespace devserver {

// One scatter per strip; symbol 2 (the mask) pays but never shows in the bonus game. The pays
// put the return near 94 %: about 74 % from the lines and 20 % from the bonus game.
SlotDesign tazzeliDesign() {
    SlotDesign d;
    d.strips = {{
        {4, 3, 5, 2, 5, 4, 7, 6, 4, 6, 1, 6, 4, 8, 5, 1, 2, 5, 3, 1, 2, 8, 3, 0, 6, 3, 8, 3, 7, 1, 7, 1},
        {5, 3, 4, 5, 4, 3, 8, 1, 2, 6, 7, 1, 3, 5, 3, 7, 2, 1, 6, 1, 2, 7, 5, 4, 6, 4, 6, 8, 2, 1, 0, 8},
        {2, 3, 1, 7, 5, 7, 4, 6, 1, 3, 1, 4, 8, 4, 5, 3, 1, 5, 2, 7, 5, 3, 2, 7, 8, 6, 0, 3, 4, 8, 1, 6},
        {6, 1, 4, 6, 4, 6, 3, 8, 3, 4, 7, 2, 7, 1, 8, 1, 4, 3, 6, 3, 5, 7, 2, 5, 1, 2, 5, 4, 5, 8, 0, 3},
        {5, 1, 8, 2, 4, 6, 0, 8, 6, 5, 4, 5, 1, 3, 7, 3, 1, 8, 2, 7, 2, 1, 4, 3, 4, 6, 3, 5, 1, 5, 6, 7},
    }};
    d.pays = {{{0, 0, 0},
               {17, 52, 175},
               {21, 63, 210},
               {24, 78, 280},
               {31, 96, 350},
               {38, 122, 450},
               {49, 157, 660},
               {70, 226, 1040},
               {96, 330, 1740}}};
    d.rules = std::make_shared<TazzeliRules>();
    return d;
}

}  // namespace devserver
