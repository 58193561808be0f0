#pragma once
#include <memory>

#include "app/slots/machines/bb/Bramblo.h"

namespace app {

// The registered clip class of machine BB: the machine made from its art.
class bb : public Bramblo {
public:
    bb(const SlotContext& context, std::shared_ptr<const rt::ArtSymbol> symbol) : Bramblo(context, std::move(symbol)) {}

    // The machine on its first frame; null (with a trace line) when its art is not loaded.
    static std::unique_ptr<bb> make(const SlotContext& context) { return makeMachine<bb>(context); }
};

}  // namespace app
