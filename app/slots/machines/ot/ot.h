#pragma once
#include <memory>

#include "app/slots/machines/ot/Ostravin.h"

namespace app {

// The registered clip class of machine OT: the machine made from its art.
class ot : public Ostravin {
public:
    ot(const SlotContext& context, std::shared_ptr<const rt::ArtSymbol> symbol);

    // The machine on its first frame; null (with a trace line) when its art is not loaded.
    static std::unique_ptr<ot> make(const SlotContext& context);
};

}  // namespace app
