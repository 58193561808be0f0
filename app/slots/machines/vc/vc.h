#pragma once
#include <memory>

#include "app/slots/machines/vc/Vorrick.h"

namespace app {

// The registered clip class of machine VC: the machine made from its art.
class vc : public Vorrick {
public:
    vc(const SlotContext& context, std::shared_ptr<const rt::ArtSymbol> symbol) : Vorrick(context, std::move(symbol)) {}

    // The machine on its first frame; null (with a trace line) when its art is not loaded.
    static std::unique_ptr<vc> make(const SlotContext& context) { return makeMachine<vc>(context); }
};

}  // namespace app
