#pragma once
#include <memory>

#include "app/slots/machines/pd/Pellidor.h"

namespace app {

// The registered clip class of machine PD: the machine made from its art.
class pd : public Pellidor {
public:
    pd(const SlotContext& context, std::shared_ptr<const rt::ArtSymbol> symbol)
        : Pellidor(context, std::move(symbol)) {}

    // The machine on its first frame; null (with a trace line) when its art is not loaded.
    static std::unique_ptr<pd> make(const SlotContext& context) { return makeMachine<pd>(context); }
};

}  // namespace app
